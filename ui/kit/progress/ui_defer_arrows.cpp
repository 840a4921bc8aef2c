/*
 * Turns a postponement count into a row of overlapping icons. partsFor() alone decides number,
 * colour and positions; sizeHint() and paintInto() both use it, so the room asked for fits what is
 * drawn. The static functions need no widget.
 */
#include "progress/ui_defer_arrows.h"

#include "icons/icon_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

UiDeferArrows::Parts UiDeferArrows::partsFor(qint64 deferCount, const QColor &colour,
                                             const QColor &warning, qreal size)
{
    Parts parts;
    // A count of 0 gives one arrow, 1 gives two, and 2 or more give three; a negative count is
    // treated as 0.
    parts.arrows = int(std::min<qint64>(std::max<qint64>(deferCount, 0) + 1, 3));
    // Counts 2 and 3 both show three arrows, so from 3 on the colour carries the difference.
    parts.colour = deferCount < 3 ? colour : warning;
    const qreal step = size / 2;
    for (int i = 0; i < parts.arrows; ++i)
        parts.lefts.append(step * i);
    // Each arrow is offset by half its size: three at 12.5 start at 0, 6.25 and 12.5 and take a
    // width of 25.
    parts.size = QSizeF((parts.arrows - 1) * step + size, size);
    return parts;
}

void UiDeferArrows::paintInto(QPainter &painter, const QPointF &topLeft, qint64 deferCount,
                              const QColor &colour, const QColor &warning, qreal size)
{
    const Parts parts = partsFor(deferCount, colour, warning, size);
    for (qreal left : parts.lefts)
        icon_painter::paint(painter, Icon::Play,
                            QRectF(topLeft.x() + left, topLeft.y(), size, size), parts.colour);
}

UiDeferArrows::UiDeferArrows(qint64 deferCount, const QColor &colour, qreal size, QWidget *parent)
    : KitWidget(parent)
    , _deferCount(deferCount)
    , _colour(colour)
    , _size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize UiDeferArrows::sizeHint() const
{
    const QSizeF size = partsFor(_deferCount, _colour, look().warning, _size).size;
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void UiDeferArrows::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintInto(painter, QPointF(0, (height() - _size) / 2), _deferCount, _colour, look().warning,
              _size);
}

KitAccessibility UiDeferArrows::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::Graphic;
    return facts;
}
