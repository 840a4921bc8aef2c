/*
 * Paints one tab whose colours partsFor derives from the selected flag, the dark flag and the
 * look; the label, the selection and the tap come from UiSelectableButton. The dark flag is fixed
 * at construction, while the selection is read at each paint.
 */
#include "selection/ui_segment_tab.h"

#include <QPainter>

using kit_look::argb;

UiSegmentTab::Parts UiSegmentTab::partsFor(SegmentTabInputs options, const KitLook &look)
{
    // Taken from the options, not from look.dark, so the caller has to pass a flag that fits the
    // look.
    const bool isDark = options.isDark;
    if (!options.selected)
        return {Qt::transparent, Qt::transparent, argb(isDark ? 0xFF94A3B8 : 0xFF64748B)};
    return {isDark ? argb(0xFF282A3A) : QColor(Qt::white), isDark ? look.accent : argb(0xFFCBD5E1),
            look.accent};
}

UiSegmentTab::UiSegmentTab(const QString &label, SegmentTabInputs options,
                           std::function<void()> onTap, QWidget *parent)
    : UiSelectableButton(label, options.selected, std::move(onTap), parent)
    , _isDark(options.isDark)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

QSize UiSegmentTab::sizeHint() const
{
    // The paddings are totals for both sides: a label 60 px wide gives 88, which leaves 14 on the
    // left and right.
    return labelSize(look().font(12, 600), 28, 12);
}

void UiSegmentTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Parts parts = partsFor({.selected = isSelected(), .isDark = _isDark}, look());
    paintLabelled(painter, QRectF(rect()), 8, parts.fill, parts.border, 1, look().font(12, 600),
                  parts.text);
}

KitAccessibility UiSegmentTab::accessibility() const
{
    KitAccessibility facts = labelFacts(QAccessible::PageTab);
    facts.selected = isSelected();
    return facts;
}
