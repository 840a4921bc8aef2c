/*
 * Draws a selectable pill whose colours, border width and font weight come from one function,
 * partsFor. Painting calls it afresh with the current selection, while the dark flag and the
 * optional colour stay as given at construction.
 */
#include "selection/ui_pill_button.h"

#include <QPainter>

using kit_look::argb;
using kit_look::withAlpha;

UiPillButton::Parts UiPillButton::partsFor(PillButtonInputs options,
                                           const std::optional<QColor> &colour, const KitLook &look)
{
    const bool isDark = options.isDark;
    const QColor c = colour.value_or(look.accent);
    // The given colour matters only when selected: on a light look it fills at 0.15 and draws
    // border and text at full strength. Unselected pills share one neutral set.
    if (options.selected)
        return {withAlpha(c, isDark ? 0.25 : 0.15), c, 1.2, c, 700};
    return {isDark ? withAlpha(argb(0xFF1E202C), 0.5) : withAlpha(argb(0xFFF8FAFC), 0.6),
            isDark ? withAlpha(Qt::white, 0.15) : withAlpha(Qt::black, 0.1), 1,
            argb(isDark ? 0xFFF8FAFC : 0xFF334155), 500};
}

UiPillButton::UiPillButton(const QString &label, PillButtonInputs options,
                           std::function<void()> onTap, std::optional<QColor> colour,
                           QWidget *parent)
    : UiSelectableButton(label, options.selected, std::move(onTap), parent)
    , _isDark(options.isDark)
    , _colour(colour)
{
    // The owner rebuilds the pill; it keeps the look it was made with.
    setLook(look());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

QSize UiPillButton::sizeHint() const
{
    // Measured at the selected weight, 700, although unselected text is drawn at 500, so selecting
    // a pill does not change its size.
    return labelSize(look().font(11, 700), 20, 12);
}

void UiPillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Parts parts = partsFor({.selected = isSelected(), .isDark = _isDark}, _colour, look());
    paintLabelled(painter, QRectF(rect()), 8, parts.fill, parts.border, parts.borderWidth,
                  look().font(11, parts.weight), parts.text);
}

KitAccessibility UiPillButton::accessibility() const
{
    // Exposed as a radio button, whose checked state mirrors the selection.
    KitAccessibility facts = labelFacts(QAccessible::RadioButton);
    facts.checked = isSelected();
    return facts;
}
