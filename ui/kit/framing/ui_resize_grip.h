#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <functional>

class QRect;

// A strip along a window's right or bottom edge, or the square in its corner: dragging it hands
// on the pointer's movement along the edges it resizes. The corner shows the resize arrow in the
// colour asked for when it paints.
class UiResizeGrip : public QWidget
{
public:
    enum class Edge { Right, Bottom, Corner };

    UiResizeGrip(Edge edge, std::function<void(QPoint delta)> onDrag,
                 std::function<QColor()> arrowColour, QWidget *parent);

    Edge edge() const { return _edge; }
    // Lays the grip along its edge of the box (in the parent's coordinates) and raises it.
    void place(const QRect &box);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Edge _edge;
    std::function<void(QPoint)> _onDrag;
    std::function<QColor()> _arrowColour;
    QPoint _from;
};
