#pragma once

#include <QPointF>

class FileDropHub;
class FileDropTarget;
class QWidget;

namespace file_drop_hit_test {

// The marker of the innermost enabled drop zone at the point (window coordinates): the widget
// there, then up its parents. A zone counts over its transparent gaps too; the highlight
// overlay is never hit.
FileDropTarget *targetAt(QWidget *window, QPointF position);

// Lets the hub hit-test the window for as long as it lives.
void install(FileDropHub &hub, QWidget *window);

} // namespace file_drop_hit_test
