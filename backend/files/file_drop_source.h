#pragma once

#include "files/drop_item.h"

#include <QList>
#include <QObject>
#include <QPointF>

// The window's drag-and-drop of files, as one process-wide source. The window that accepts drops
// feeds it (ui/shell's WindowFileDrops); file_drop_stub::listenForFileDrops listens to it.
// Locations are in the window's coordinates. Everything happens on the UI thread.
class FileDropSource : public QObject
{
    Q_OBJECT

public:
    // The source of the application; it lives as a child of the application object.
    static FileDropSource &instance();

    void dragMoved(QPointF location) { emit hovered(location); }
    void dragLeft() { emit left(); }
    void drop(QPointF location, const QList<DropItem> &items) { emit dropped(location, items); }

signals:
    void hovered(QPointF location);
    void left();
    void dropped(QPointF location, const QList<DropItem> &items);

private:
    using QObject::QObject;
};
