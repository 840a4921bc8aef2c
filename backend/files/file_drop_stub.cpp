#include "files/file_drop_stub.h"

#include "files/file_drop_source.h"
#include "files/local_files.h"
#include "rules/file_utils.h"

#include <QFileInfo>

namespace file_drop_stub {

namespace {

// Directories skipped; the MIME type from the name when the platform reports none; the size from
// the file system when the platform reports none, 0 when that fails too.
QList<DroppedFile> droppedFiles(const QList<DropItem> &items)
{
    QList<DroppedFile> files;
    for (const DropItem &item : items) {
        if (item.isDirectory)
            continue;
        const QString name = local_files::nameOf(item.path);
        const QString mimeType =
            item.mimeType.isEmpty() ? file_utils::attachmentMimeFor(name) : item.mimeType;
        // Desktop files need no scoped access here; a file that is gone shows as 0 bytes.
        qint64 size = 0;
        if (item.size)
            size = *item.size;
        else if (const QFileInfo info(item.path); info.exists())
            size = info.size();
        files.append(DroppedFile(name, size, mimeType, item.path));
    }
    return files;
}

} // namespace

std::function<void()> listenForFileDrops(DropCallback onDrop, HoverCallback onHover,
                                         LeaveCallback onLeave)
{
    FileDropSource &source = FileDropSource::instance();
    const QList<QMetaObject::Connection> connections{
        QObject::connect(&source, &FileDropSource::hovered, &source, onHover),
        QObject::connect(&source, &FileDropSource::left, &source, onLeave),
        QObject::connect(&source, &FileDropSource::dropped, &source,
                         [onDrop, onLeave](QPointF location, const QList<DropItem> &items) {
                             const QList<DroppedFile> files = droppedFiles(items);
                             onLeave();
                             onDrop(location, files);
                         }),
    };
    return [connections] {
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    };
}

} // namespace file_drop_stub
