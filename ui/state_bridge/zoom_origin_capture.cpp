#include "state_bridge/zoom_origin_capture.h"

#include "app_state/zoom_origin.h"

#include <QWidget>

void captureZoomOrigin(const QWidget *widget)
{
    if (!widget || widget->size().isEmpty()) {
        ZoomOrigin::capture(std::nullopt);
        return;
    }
    ZoomOrigin::capture(QRectF(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}
