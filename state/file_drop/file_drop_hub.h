#pragma once

#include "file_drop/file_drop_target.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

// The one listener for files dragged onto the main window. It tells whether a drag is in
// progress and which drop zone lies under the pointer, and hands a drop's files to the zone under
// the drop point. It knows nothing of what a zone does with them. Positions are logical
// coordinates of the main window. UI thread only.
class FileDropHub : public QObject
{
    Q_OBJECT

public:
    // The marker under a point of the main window, or nullptr; the window supplies it.
    using HitTest = std::function<FileDropTarget *(QPointF position)>;

    explicit FileDropHub(QObject *parent = nullptr);
    ~FileDropHub() override;

    // The hub of the process, made on first use; it lives as long as the application.
    static FileDropHub &instance();

    bool dragging() const { return _dragging; }
    FileDropTarget *hoveredTarget() const { return _hoveredTarget; }
    bool isListening() const { return bool(_stopListening); }

    // Subscribes to the window's drops once; a second start while listening does nothing.
    void start();
    // Ends the subscription (if any) and forgets the drag.
    void stop();

    // Without a hit test (no main window) nothing is ever hit.
    void setHitTest(HitTest hitTest) { _hitTest = std::move(hitTest); }
    FileDropTarget *targetAt(QPointF position) const;

signals:
    // Only on a change; the hovered marker is compared by identity.
    void draggingChanged(bool dragging);
    void hoveredTargetChanged(FileDropTarget *target);

private:
    bool _hover(QPointF position);
    void _leave();
    void _drop(QPointF position, const QList<DroppedFile> &files);
    void _setDragging(bool dragging);
    void _setHoveredTarget(FileDropTarget *target);

    bool _dragging = false;
    // A zone may go away while it is hovered; the pointer then reads as none.
    QPointer<FileDropTarget> _hoveredTarget;
    std::function<void()> _stopListening;
    HitTest _hitTest;
};
