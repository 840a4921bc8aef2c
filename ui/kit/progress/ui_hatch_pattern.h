#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QSizeF>
#include <QWidget>

class QPainter;

// Diagonal lines rising at 45° to the right, `spacing` apart along the bottom edge, clipped to a
// rounded rectangle (tentative meetings on the time rail).
struct HatchPainter
{
    QColor color;
    qreal spacing = 5;
    qreal strokeWidth = 1.2;
    qreal radius = 4;

    // The lines of an area; none when it has no width or no height.
    static QList<QLineF> lines(const QSizeF &size, qreal spacing);
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const HatchPainter &old) const { return color != old.color; }
};

// Fills all the room its parent gives it with the hatch.
class UiHatchPattern : public QWidget
{
    Q_OBJECT

public:
    explicit UiHatchPattern(const QColor &color, qreal spacing = 5, qreal strokeWidth = 1.2,
                            qreal radius = 4, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    const HatchPainter &painter() const { return _painter; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HatchPainter _painter;
};
