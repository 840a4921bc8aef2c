#include "selection/ui_segment_tab.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using kit_look::argb;

UiSegmentTab::Parts UiSegmentTab::partsFor(SegmentTabOptions options, const KitLook &look)
{
    const bool isDark = options.isDark;
    if (!options.selected)
        return {Qt::transparent, Qt::transparent, argb(isDark ? 0xFF94A3B8 : 0xFF64748B)};
    return {isDark ? argb(0xFF282A3A) : QColor(Qt::white), isDark ? look.accent : argb(0xFFCBD5E1),
            look.accent};
}

UiSegmentTab::UiSegmentTab(const QString &label, SegmentTabOptions options,
                           std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _selected(options.selected)
    , _onTap(std::move(onTap))
    , _isDark(options.isDark)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

void UiSegmentTab::setSelected(bool selected)
{
    _selected = selected;
    update();
}

QSize UiSegmentTab::sizeHint() const
{
    const QFontMetricsF metrics(look().font(12, 600));
    return QSize(int(std::ceil(28 + metrics.horizontalAdvance(_label))),
                 int(std::ceil(12 + metrics.height())));
}

void UiSegmentTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Parts parts = partsFor({.selected = _selected, .isDark = _isDark}, look());
    const QRectF box(rect());
    paintFrame(painter, box, 8, parts.fill, parts.border);
    paintFocusFrame(painter, box, 8);
    painter.setFont(look().font(12, 600));
    painter.setPen(parts.text);
    painter.drawText(box, Qt::AlignCenter, _label);
}

void UiSegmentTab::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}

KitAccessibility UiSegmentTab::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::PageTab;
    facts.name = _label;
    facts.selected = _selected;
    facts.pressable = true;
    return facts;
}
