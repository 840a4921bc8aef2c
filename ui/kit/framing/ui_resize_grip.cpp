/*
 * Invisible drag handles for resizing, apart from the corner one, which paints an arrow. The grip
 * resizes nothing itself: a press stores the pointer's position, and each move hands the step
 * since the last event to the callback. The owner applies that step and calls place() with the new
 * box to keep the grip on its edge.
 */
#include "framing/ui_resize_grip.h"

#include "icons/icon_painter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int resizeGripStrip = 8;
constexpr int resizeGripCorner = 20;
constexpr int resizeGripInset = 2;

} // namespace

UiResizeGrip::UiResizeGrip(Edge edge, std::function<void(QPoint delta)> onDrag,
                           std::function<QColor()> arrowColour, QWidget *parent)
    : QWidget(parent)
    , _edge(edge)
    , _onDrag(std::move(onDrag))
    , _arrowColour(std::move(arrowColour))
{
    setObjectName(edge == Edge::Right    ? QStringLiteral("rightGrip")
                  : edge == Edge::Bottom ? QStringLiteral("bottomGrip")
                                         : QStringLiteral("cornerGrip"));
    setCursor(edge == Edge::Right    ? Qt::SizeHorCursor
              : edge == Edge::Bottom ? Qt::SizeVerCursor
                                     : Qt::SizeFDiagCursor);
}

void UiResizeGrip::place(const QRect &box)
{
    switch (_edge) {
    case Edge::Right:
        // QRect::right() is the last pixel inside, hence the + 1: a box at x 0 and 100 wide gives
        // a strip over 92 to 99.
        setGeometry(box.right() + 1 - resizeGripStrip, box.top(), resizeGripStrip, box.height());
        break;
    case Edge::Bottom:
        setGeometry(box.left(), box.bottom() + 1 - resizeGripStrip, box.width(), resizeGripStrip);
        break;
    case Edge::Corner:
        setGeometry(box.right() + 1 - resizeGripInset - resizeGripCorner,
                    box.bottom() + 1 - resizeGripInset - resizeGripCorner, resizeGripCorner,
                    resizeGripCorner);
        break;
    }
    // Siblings stacked above the grip would otherwise take its presses.
    raise();
}

void UiResizeGrip::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    _from = event->globalPosition().toPoint();
}

void UiResizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Global coordinates, because the grip itself may move during the drag and local positions
    // would shift with it.
    const QPoint at = event->globalPosition().toPoint();
    QPoint delta = at - _from;
    // Moving the start along makes each delta a step, not the distance from the press.
    _from = at;
    if (_edge == Edge::Right)
        delta.setY(0);
    else if (_edge == Edge::Bottom)
        delta.setX(0);
    if (_onDrag)
        _onDrag(delta);
}

void UiResizeGrip::paintEvent(QPaintEvent *)
{
    if (_edge != Edge::Corner || !_arrowColour)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.6);
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    icon_painter::paint(painter, Icon::ArrowSouthEast, box, _arrowColour());
}
