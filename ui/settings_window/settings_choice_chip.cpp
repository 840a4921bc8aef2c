/*
 * Paints a one-line chip whose two colours are fixed at construction, while the label and the
 * selected, hovered and focused states are read from the base classes at each paint.
 */
#include "settings_window/settings_choice_chip.h"

#include <QFontMetrics>
#include <QPainter>

SettingsChoiceChip::SettingsChoiceChip(const QString &label, bool selected, const QColor &colour,
                                       const QColor &neutralFill, std::function<void()> onTap,
                                       QWidget *parent)
    : UiSelectableButton(label, selected, std::move(onTap), parent)
    , _colour(colour)
    , _neutralFill(neutralFill)
{
    // A chip without an action is not tappable, which also keeps the hover fill out of
    // paintEvent().
    setTappable(hasAction());
    setAccessibleName(label);
}

QSize SettingsChoiceChip::sizeHint() const
{
    // Measured in the 700 weight of a selected chip, so selecting it needs no more room. Of the 20
    // px added, painting takes 13: half a pixel and a 6 px inset on both sides.
    const QFontMetrics metrics(look().font(12, 700));
    return {metrics.horizontalAdvance(label()) + 20, 32};
}

void SettingsChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &l = look();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isSelected())
        paintFrame(painter, box, 9, kit_look::withAlpha(_colour, l.dark ? 0.15 : 0.10), _colour,
                   1.4);
    else
        paintFrame(painter, box, 9, isHovered() && isTappable() ? l.track() : _neutralFill,
                   l.divider, 1);
    const QFont font = l.font(12, isSelected() ? 700 : 500);
    painter.setFont(font);
    painter.setPen(isSelected() ? _colour : l.muted);
    const QRectF text = box.adjusted(6, 0, -6, 0);
    painter.drawText(text, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(label(), Qt::ElideRight, int(text.width())));
    if (hasFocus())
        paintFocusFrame(painter, box, 9);
}
