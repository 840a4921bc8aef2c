#pragma once

#include "files/dropped_file.h"

#include <QList>
#include <QPointF>

#include <functional>

// Files dragged onto the window, as three callbacks.
namespace file_drop_stub {

using DropCallback = std::function<void(QPointF location, const QList<DroppedFile> &files)>;
using HoverCallback = std::function<void(QPointF location)>;
using LeaveCallback = std::function<void()>;

// A drag entering or moving over the window calls onHover, one leaving it calls onLeave. A drop
// calls onLeave and then onDrop with its files in order (folders skipped; also when none is
// left). Gives the operation that ends the subscription.
std::function<void()> listenForFileDrops(DropCallback onDrop, HoverCallback onHover,
                                         LeaveCallback onLeave);

} // namespace file_drop_stub
