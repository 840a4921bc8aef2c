#pragma once

#include "file_drop/file_drop_target.h"
#include "look/kit_colors.h"

#include <QWidget>

class FileDropHub;

// Makes the wrapped view accept files dragged from the desktop. While enabled the zone carries
// one drop marker for its whole life; the hub finds it under the pointer (file_drop_hit_test),
// lights its highlight and hands it the dropped files. The highlight never takes the mouse and
// does not touch the wrapped child. Radius in logical pixels.
class FileDropZone : public QWidget
{
    Q_OBJECT

public:
    FileDropZone(QWidget *child, FileDropTarget::OnDrop onDrop, QString label, bool enabled = true,
                 qreal radius = 12, FileDropHub *hub = nullptr, QWidget *parent = nullptr);

    // The marker while the zone accepts drops, else nullptr: a disabled zone is invisible to the
    // hub, so a drop there goes to an enabled zone around it.
    FileDropTarget *target() const { return _dropEnabled ? _target : nullptr; }
    QWidget *child() const { return _child; }

    void setOnDrop(FileDropTarget::OnDrop onDrop);
    void setLabel(const QString &label);
    QString label() const { return _label; }
    void setDropEnabled(bool enabled);
    bool dropEnabled() const { return _dropEnabled; }
    void setRadius(qreal radius);

    // True while the hub's hovered marker is this zone's.
    bool highlighted() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _refresh();

    QWidget *_child;
    QWidget *_overlay;
    FileDropTarget *_target;
    FileDropHub &_hub;
    QString _label;
    bool _dropEnabled;
    qreal _radius;
    KitColors _colors;
};
