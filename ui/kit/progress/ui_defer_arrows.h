#pragma once

#include "look/kit_widget.h"

// One to three overlapping play arrows that tell how often an item was postponed.
class UiDeferArrows : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal defaultSize = 12.5;

    struct Parts
    {
        int arrows = 1;
        QColor colour;
        QSizeF size;
        QList<qreal> lefts; // each arrow's left edge
    };
    static Parts partsFor(qint64 deferCount, const QColor &colour, const QColor &warning,
                          qreal size = defaultSize);
    // Draws the arrows with their top left at the point (not clipped).
    static void paintInto(QPainter &painter, const QPointF &topLeft, qint64 deferCount,
                          const QColor &colour, const QColor &warning, qreal size = defaultSize);

    UiDeferArrows(qint64 deferCount, const QColor &colour, qreal size = defaultSize,
                  QWidget *parent = nullptr);

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 _deferCount;
    QColor _colour;
    qreal _size;
};
