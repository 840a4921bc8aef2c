#include "selection/ui_pill_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using kit_look::argb;
using kit_look::withAlpha;

UiPillButton::Parts UiPillButton::partsFor(PillButtonOptions options,
                                           const std::optional<QColor> &colour, const KitLook &look)
{
    const bool isDark = options.isDark;
    const QColor c = colour.value_or(look.accent);
    if (options.selected)
        return {withAlpha(c, isDark ? 0.25 : 0.15), c, 1.2, c, 700};
    return {isDark ? withAlpha(argb(0xFF1E202C), 0.5) : withAlpha(argb(0xFFF8FAFC), 0.6),
            isDark ? withAlpha(Qt::white, 0.15) : withAlpha(Qt::black, 0.1), 1,
            argb(isDark ? 0xFFF8FAFC : 0xFF334155), 500};
}

UiPillButton::UiPillButton(const QString &label, PillButtonOptions options,
                           std::function<void()> onTap, std::optional<QColor> colour,
                           QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _selected(options.selected)
    , _onTap(std::move(onTap))
    , _isDark(options.isDark)
    , _colour(colour)
{
    // The owner rebuilds the pill; it keeps the look it was made with.
    setLook(look());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

void UiPillButton::setSelected(bool selected)
{
    _selected = selected;
    update();
}

QSize UiPillButton::sizeHint() const
{
    const QFontMetricsF metrics(look().font(11, 700));
    return QSize(int(std::ceil(20 + metrics.horizontalAdvance(_label))),
                 int(std::ceil(12 + metrics.height())));
}

void UiPillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Parts parts = partsFor({.selected = _selected, .isDark = _isDark}, _colour, look());
    const QRectF box(rect());
    paintFrame(painter, box, 8, parts.fill, parts.border, parts.borderWidth);
    paintFocusFrame(painter, box, 8);
    painter.setFont(look().font(11, parts.weight));
    painter.setPen(parts.text);
    painter.drawText(box, Qt::AlignCenter, _label);
}

void UiPillButton::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}

KitAccessibility UiPillButton::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::RadioButton;
    facts.name = _label;
    facts.checked = _selected;
    facts.pressable = true;
    return facts;
}
