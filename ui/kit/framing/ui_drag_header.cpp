/*
 * Turns a left-button drag into steps measured in global coordinates, which stay right even when
 * the callback moves the window under the pointer. Pressing another button ends the drag, as does
 * any release.
 */
#include "framing/ui_drag_header.h"

#include <QMouseEvent>

UiDragHeader::UiDragHeader(std::function<void(QPointF delta)> onDrag, QWidget *parent)
    : QWidget(parent)
    , _onDrag(std::move(onDrag))
{
    setCursor(Qt::SizeAllCursor);
}

void UiDragHeader::mousePressEvent(QMouseEvent *event)
{
    _last = event->globalPosition();
    _dragging = event->button() == Qt::LeftButton;
    event->accept();
}

void UiDragHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragging)
        return;
    const QPointF delta = event->globalPosition() - _last;
    _last = event->globalPosition();
    _onDrag(delta);
}

void UiDragHeader::mouseReleaseEvent(QMouseEvent *)
{
    _dragging = false;
}
