/*
 * Finds the drop target under a point by taking the deepest child widget there and climbing its
 * parents to the first zone that offers one.
 */
#include "attachments/file_drop_hit_test.h"

#include "attachments/file_drop_zone.h"
#include "file_drop/file_drop_hub.h"

#include <QPointer>
#include <QWidget>

namespace file_drop_hit_test {

FileDropTarget *targetAt(QWidget *window, QPointF position)
{
    if (!window)
        return nullptr;
    QWidget *widget = window->childAt(position.toPoint());
    // childAt() finds children only, so a point on the window's own bare area needs this check.
    if (!widget)
        widget = window->rect().contains(position.toPoint()) ? window : nullptr;
    for (; widget; widget = widget->parentWidget()) {
        if (const auto *zone = qobject_cast<FileDropZone *>(widget); zone && zone->target())
            return zone->target();
        if (widget == window)
            break;
    }
    return nullptr;
}

void install(FileDropHub &hub, QWidget *window)
{
    // The guard turns null when the window is destroyed, and targetAt() then answers null.
    const QPointer<QWidget> guarded(window);
    hub.setHitTest([guarded](QPointF position) { return targetAt(guarded.data(), position); });
}

} // namespace file_drop_hit_test
