#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPainter;

// The contour around the grid cells of the tiles that fit into today.
namespace today_capacity_hull {

struct HullPath
{
    QPainterPath path;
    QList<QList<QPointF>> loops; // each drawn loop's corners, in walking order
};

// One rounded loop per boundary of the cell set ("row|column" strings), through the middle of
// the gaps; none when nothing can be drawn.
std::optional<HullPath> buildTodayCapacityHullPath(const QStringList &cells, qreal rowHeight);
// Keeps the corners of a closed polygon; every inner point of a straight run goes.
QList<QPointF> dropCollinearPoints(const QList<QPointF> &points);
void addRoundedPolygon(QPainterPath &path, const QList<QPointF> &points);

} // namespace today_capacity_hull

struct TodayCapacityHullPainter
{
    QStringList cells;
    qreal rowHeight = 0;
    QColor color;
    bool dark = false;

    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const TodayCapacityHullPainter &old) const;
};

// Lies over the whole board, draws the outline and lets every pointer event through. The board
// positions it; its origin is the board's origin.
class TodayCapacityHull : public QWidget
{
    Q_OBJECT

public:
    explicit TodayCapacityHull(QWidget *parent = nullptr);

    // Repaints only when the painter says the picture changed.
    void setInputs(const QStringList &cells, qreal rowHeight, const QColor &color, bool dark);
    const TodayCapacityHullPainter &painter() const { return _painter; }
    // Board coordinates are drawn this far into the widget (the outline reaches outside).
    void setOrigin(const QPointF &origin);
    int paintCount() const { return _paintCount; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TodayCapacityHullPainter _painter;
    QPointF _origin;
    int _paintCount = 0;
};
