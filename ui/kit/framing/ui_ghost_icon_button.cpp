/*
 * Paints an icon with an optional count from a prepared set of colours and texts. That set,
 * _parts, is derived from the action, colour, count and look by partsFor; measuring, painting and
 * accessibility read it instead of deriving it again. Whatever changes one of those inputs must
 * therefore call lookChanged() before asking for a new layout or repaint.
 */
#include "framing/ui_ghost_icon_button.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal ghostBoxHeight = 34;
constexpr qreal ghostPadX = 8;
constexpr qreal ghostIconPx = 18;
constexpr qreal ghostCountGap = 5;
} // namespace

UiGhostIconButton::Parts UiGhostIconButton::partsFor(bool hasAction,
                                                     const std::optional<QColor> &colour, int count,
                                                     const KitLook &look)
{
    Parts parts;
    parts.reacts = hasAction;
    // A missing action outranks a given colour: the icon then turns faint whatever the owner
    // chose, whereas the count keeps its colour.
    parts.icon =
        !hasAction ? kit_look::withAlpha(look.muted, 0.35) : colour.value_or(look.onSurface);
    parts.showCount = count > 0;
    if (parts.showCount)
        parts.countText = QString::number(count);
    parts.count = colour.value_or(look.accent);
    parts.hover = kit_look::withAlpha(look.muted, 0.1);
    return parts;
}

UiGhostIconButton::UiGhostIconButton(Icon icon, const QString &tooltip,
                                     std::function<void()> onPressed, std::optional<QColor> colour,
                                     int count, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _onPressed(std::move(onPressed))
    , _colour(colour)
    , _count(count)
{
    setToolTip(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(bool(_onPressed));
    // Fills _parts before the first size hint or paint. Called from a constructor, this runs the
    // version of this class, not one from a subclass.
    lookChanged();
}

void UiGhostIconButton::setCount(int count)
{
    _count = count;
    // Has to precede updateGeometry(), as sizeHint() takes the count's text from _parts.
    lookChanged();
    updateGeometry();
    update();
}

void UiGhostIconButton::setOnPressed(std::function<void()> onPressed)
{
    const bool had = bool(_onPressed);
    _onPressed = std::move(onPressed);
    // Swapping one action for another changes nothing visible, so only gaining or losing the
    // action goes on to the refresh.
    if (had == bool(_onPressed))
        return;
    setTappable(bool(_onPressed));
    lookChanged();
    update();
}

void UiGhostIconButton::lookChanged()
{
    _parts = partsFor(bool(_onPressed), _colour, _count, look());
}

QSize UiGhostIconButton::sizeHint() const
{
    qreal content = ghostIconPx;
    if (_parts.showCount)
        content +=
            ghostCountGap + QFontMetricsF(look().font(11, 700)).horizontalAdvance(_parts.countText);
    // Without a count the content takes 18 + 2 * 8 = 34 px, which makes the button square. A count
    // 13 px wide gives 18 + 5 + 13 + 16 = 52 px.
    return QSize(int(std::ceil(std::max(ghostBoxHeight, content + 2 * ghostPadX))),
                 int(ghostBoxHeight));
}

void UiGhostIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (_parts.reacts && isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(_parts.hover);
        painter.drawRoundedRect(box, 8, 8);
    }
    paintFocusFrame(painter, box, 8);
    const QFont font = look().font(11, 700);
    const qreal countWidth =
        _parts.showCount ? ghostCountGap + QFontMetricsF(font).horizontalAdvance(_parts.countText)
                         : 0;
    // Icon, gap and count are centred as one group. In a 52 px button with a 13 px count,
    // countWidth is 18 and x is (52 - 18 - 18) / 2 = 8.
    qreal x = (width() - ghostIconPx - countWidth) / 2;
    icon_painter::paint(painter, _icon,
                        QRectF(x, (height() - ghostIconPx) / 2, ghostIconPx, ghostIconPx),
                        _parts.icon);
    if (_parts.showCount) {
        x += ghostIconPx + ghostCountGap;
        painter.setFont(font);
        painter.setPen(_parts.count);
        // countWidth still includes the gap, which leaves the left-aligned text 5 px of spare room
        // on its right.
        painter.drawText(QRectF(x, 0, countWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         _parts.countText);
    }
}

void UiGhostIconButton::tapped(const QPointF &)
{
    if (_onPressed)
        _onPressed();
}

KitAccessibility UiGhostIconButton::accessibility() const
{
    // Named by its tooltip; the count it shows describes it.
    KitAccessibility facts;
    facts.role = QAccessible::Button;
    facts.description = _parts.showCount ? _parts.countText : QString();
    facts.unavailable = !_onPressed;
    facts.pressable = true;
    return facts;
}
