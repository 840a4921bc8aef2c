/*
 * Paints one of three looks: a tinted square with the icon inset, the bare icon, or an empty
 * circle when there is neither tint nor icon.
 */
#include "icons/ui_icon_mark.h"

#include "icons/icon_painter.h"
#include "look/kit_look.h"

#include <QPainter>

UiIconMark::UiIconMark(int size, QWidget *parent, std::optional<Tint> tint)
    : QWidget(parent)
    , _tint(tint)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UiIconMark::setIcon(Icon icon, const QColor &colour)
{
    // Setting the same icon and colour again costs no repaint.
    if (icon == _icon && colour == _colour)
        return;
    _icon = icon;
    _colour = colour;
    update();
}

void UiIconMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_tint) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(_colour, _tint->alpha));
        painter.drawRoundedRect(QRectF(rect()), _tint->radius, _tint->radius);
        // With the default inset of 9, a mark of 40 leaves a square of 22 for the icon.
        const qreal inset = _tint->inset;
        icon_painter::paint(painter, _icon, QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                            _colour);
        return;
    }
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (_icon != Icon::None) {
        icon_painter::paint(painter, _icon, box, _colour);
        return;
    }
    painter.setPen(QPen(_colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    // In all the circle lies 2.5 inside the widget, which leaves room for half of its 1.6 pen.
    painter.drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5));
}
