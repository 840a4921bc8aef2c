#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

// The header of a movable window card: a press on its free space starts a drag, and each move
// of the pointer is reported as the distance moved since the last one. Shows the move cursor.
class UiDragHeader : public QWidget
{
    Q_OBJECT

public:
    explicit UiDragHeader(std::function<void(QPointF delta)> onDrag, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(QPointF)> _onDrag;
    QPointF _last;
    bool _dragging = false;
};
