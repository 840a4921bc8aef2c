/*
 * Holds the label, the selected flag and the action its subclasses share, and helps them measure,
 * paint and describe themselves. A tap runs the action and leaves the flag alone; the flag changes
 * through setSelected.
 */
#include "selection/ui_selectable_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

UiSelectableButton::UiSelectableButton(const QString &label, bool selected,
                                       std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _selected(selected)
    , _onTap(std::move(onTap))
{}

void UiSelectableButton::setSelected(bool selected)
{
    // No new layout is asked for, as labelSize does not depend on the selection.
    _selected = selected;
    update();
}

void UiSelectableButton::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}

KitAccessibility UiSelectableButton::labelFacts(QAccessible::Role role) const
{
    KitAccessibility facts;
    facts.role = role;
    facts.name = _label;
    facts.pressable = true;
    return facts;
}

QSize UiSelectableButton::labelSize(const QFont &font, qreal padX, qreal padY) const
{
    const QFontMetricsF metrics(font);
    // The paddings are added once, so they are totals for both sides: 28 leaves 14 on each side of
    // the centred label.
    return QSize(int(std::ceil(padX + metrics.horizontalAdvance(_label))),
                 int(std::ceil(padY + metrics.height())));
}

void UiSelectableButton::paintLabelled(QPainter &painter, const QRectF &box, qreal radius,
                                       const QColor &fill, const QColor &border, qreal borderWidth,
                                       const QFont &font, const QColor &text) const
{
    paintFrame(painter, box, radius, fill, border, borderWidth);
    // Comes after the frame, so the fill cannot cover it; the label goes on top of both.
    paintFocusFrame(painter, box, radius);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(box, Qt::AlignCenter, _label);
}
