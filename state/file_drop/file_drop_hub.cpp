/*
 * Turns the callbacks of the file drop subscription into a drag state, a hovered zone and a call
 * to the zone a drop lands on. Every position goes through the hit test set by the window. Both
 * state setters emit only on a change and store the new value first, so a slot that asks the hub
 * already sees it.
 */
#include "file_drop/file_drop_hub.h"

#include "files/file_drop_stub.h"

#include <QCoreApplication>

FileDropHub::FileDropHub(QObject *parent)
    : QObject(parent)
{}

// The subscription's callbacks point at this hub.
FileDropHub::~FileDropHub()
{
    if (_stopListening)
        _stopListening();
}

FileDropHub &FileDropHub::instance()
{
    // The hub is a child of the application and is deleted with it; the QPointer then reads as
    // null, and a later call makes a new hub instead of returning a dangling one.
    static QPointer<FileDropHub> hub;
    if (!hub)
        hub = new FileDropHub(QCoreApplication::instance());
    return *hub;
}

void FileDropHub::start()
{
    if (_stopListening)
        return;
    _stopListening = file_drop_stub::listenForFileDrops(
        [this](QPointF position, const QList<DroppedFile> &files) { _drop(position, files); },
        [this](QPointF position) { _hover(position); }, [this] { _leave(); });
}

void FileDropHub::stop()
{
    // Emptied before the call, so the hub already counts as not listening while the subscription
    // ends, and a nested stop() does not end it twice.
    const std::function<void()> stopListening = std::exchange(_stopListening, {});
    if (stopListening)
        stopListening();
    _setDragging(false);
    _setHoveredTarget(nullptr);
}

FileDropTarget *FileDropHub::targetAt(QPointF position) const
{
    return _hitTest ? _hitTest(position) : nullptr;
}

bool FileDropHub::_hover(QPointF position)
{
    FileDropTarget *target = targetAt(position);
    _setDragging(true);
    _setHoveredTarget(target);
    return target != nullptr;
}

void FileDropHub::_leave()
{
    _setDragging(false);
    _setHoveredTarget(nullptr);
}

void FileDropHub::_drop(QPointF position, const QList<DroppedFile> &files)
{
    // The zone under the drop point decides, whatever the last hover said.
    FileDropTarget *target = targetAt(position);
    if (!target || files.isEmpty() || !target->onDrop)
        return;
    // A copy: the callback may rebuild the zone and replace its own callback.
    const FileDropTarget::OnDrop onDrop = target->onDrop;
    onDrop(files);
}

void FileDropHub::_setDragging(bool dragging)
{
    if (dragging == _dragging)
        return;
    _dragging = dragging;
    emit draggingChanged(dragging);
}

void FileDropHub::_setHoveredTarget(FileDropTarget *target)
{
    if (target == _hoveredTarget.data())
        return;
    _hoveredTarget = target;
    emit hoveredTargetChanged(target);
}
