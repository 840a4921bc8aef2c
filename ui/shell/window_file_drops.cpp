#include "shell/window_file_drops.h"

#include "files/file_drop_source.h"
#include "look/ui_log.h"

#include <QDebug>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace {

QList<DropItem> localItems(const QMimeData *data)
{
    QList<DropItem> items;
    if (!data)
        return items;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        DropItem item;
        item.path = url.toLocalFile();
        // The toolkit reports neither a type nor a size per file: both come from the name and
        // the file system later.
        item.isDirectory = QFileInfo(item.path).isDir();
        items.append(item);
    }
    return items;
}

} // namespace

WindowFileDrops::WindowFileDrops(QWidget *window)
    : QObject(window)
{}

WindowFileDrops *WindowFileDrops::install(QWidget *window)
{
    auto *filter = new WindowFileDrops(window);
    window->setAcceptDrops(true);
    window->installEventFilter(filter);
    return filter;
}

bool WindowFileDrops::eventFilter(QObject *watched, QEvent *event)
{
    FileDropSource &source = FileDropSource::instance();
    // The listeners' failures must not reach the event loop.
    try {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (localItems(drag->mimeData()).isEmpty())
                return false;
            _dragging = true;
            drag->acceptProposedAction();
            source.dragMoved(drag->position());
            return true;
        }
        case QEvent::DragLeave:
            // The toolkit also sends a leave for drags the window did not take.
            if (!_dragging)
                return false;
            _dragging = false;
            source.dragLeft();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QList<DropItem> items = localItems(drop->mimeData());
            _dragging = false;
            if (items.isEmpty())
                return false;
            drop->acceptProposedAction();
            source.drop(drop->position(), items);
            return true;
        }
        default:
            break;
        }
    } catch (const std::exception &error) {
        qCWarning(lcUi).noquote() << "Error handling a file drop:" << error.what();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
