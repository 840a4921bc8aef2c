/*
 * Sizes and paints a filled button whose whole behaviour hangs on whether it has an action. The
 * action is kept by the base class; setOnPressed stores it there and derives the tappable and
 * enabled states from it, while painting and accessibility ask hasAction() afresh.
 */
#include "framing/ui_compact_button.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal compactButtonHeight = 28;
constexpr qreal compactPadX = 10;
constexpr qreal compactIconPx = 14;
constexpr qreal compactIconGap = 6;
} // namespace

UiCompactButton::Colours UiCompactButton::coloursFor(const KitLook &look)
{
    return {look.primary, look.grayscale && look.dark ? look.scaffold : QColor(Qt::white)};
}

UiCompactButton::UiCompactButton(const QString &label, Icon icon, std::function<void()> onPressed,
                                 QWidget *parent)
    : UiSelectableButton(label, false, nullptr, parent)
    , _icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The base got no action above, so that this one call sets the action and the states that
    // depend on it together.
    setOnPressed(std::move(onPressed));
}

void UiCompactButton::setOnPressed(std::function<void()> onPressed)
{
    // Must come first: the calls below read hasAction(), which would otherwise still answer for
    // the previous action.
    setAction(std::move(onPressed));
    setTappable(hasAction());
    setEnabled(hasAction());
    update();
}

QSize UiCompactButton::sizeHint() const
{
    const qreal text = QFontMetricsF(look().font(11, 600)).horizontalAdvance(label());
    // The gap counts only between an icon and a text: an icon alone gives 2 * 10 + 14 = 34 px,
    // with a label it is 40 px plus the text.
    const qreal icon =
        _icon == Icon::None ? 0 : compactIconPx + (label().isEmpty() ? 0 : compactIconGap);
    return QSize(int(std::ceil(2 * compactPadX + icon + text)), int(compactButtonHeight));
}

void UiCompactButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Colours colours = coloursFor(look());
    if (!hasAction()) {
        // The disabled look: the control's colours faded onto its surroundings.
        colours.background = kit_look::withAlpha(look().onSurface, 0.12);
        colours.foreground = kit_look::withAlpha(look().onSurface, 0.38);
    }
    const QRectF box(0, (height() - compactButtonHeight) / 2, width(), compactButtonHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.background);
    painter.drawRoundedRect(box, 8, 8);
    paintFocusFrame(painter, box, 8);
    qreal x = compactPadX;
    if (_icon != Icon::None) {
        icon_painter::paint(
            painter, _icon,
            QRectF(x, box.center().y() - compactIconPx / 2, compactIconPx, compactIconPx),
            colours.foreground);
        x += compactIconPx + compactIconGap;
    }
    painter.setFont(look().font(11, 600));
    painter.setPen(colours.foreground);
    // A button squeezed below its hint would give a negative width: at 30 px with an icon, x is 30
    // and 30 - 30 - 10 = -10, which becomes 0.
    painter.drawText(
        QRectF(x, box.top(), std::max<qreal>(0, width() - x - compactPadX), box.height()),
        Qt::AlignLeft | Qt::AlignVCenter, label());
}

KitAccessibility UiCompactButton::accessibility() const
{
    KitAccessibility facts = labelFacts(QAccessible::Button);
    facts.unavailable = !hasAction();
    return facts;
}
