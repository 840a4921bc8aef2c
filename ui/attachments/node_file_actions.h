#pragma once

#include "files/dropped_file.h"
#include "files/picked_attachment.h"
#include "records/node.h"
#include "translator.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class FileAddresses;
class QWidget;
class UrlOpener;

// What the file actions need of the application state: its file calls answer a message key or
// none (a cancelled pick, a missing address), never a failure.
class NodeFileHost
{
public:
    virtual ~NodeFileHost() = default;

    // The language of the messages.
    virtual Translator texts() const = 0;
    // "file_attached" or a failure key; none when nothing was created.
    virtual QCoro::Task<std::optional<QString>>
    attachPickedFileToNode(QString nodeId, PickedAttachment file,
                           std::optional<QString> groupId) = 0;
    // Opens the file dialog first; none when it was cancelled.
    virtual QCoro::Task<std::optional<QString>> attachFileToNode(QString nodeId) = 0;
    // The signed address of the node's file, or none.
    virtual QCoro::Task<std::optional<QString>> fileUrlForNode(Node node) = 0;
};

// One message of the file actions on the window's snack-bar overlay.
struct FileMessage
{
    QString text;
    bool success = false;
    int durationMs = 0;

    bool operator==(const FileMessage &) const = default;
};

// The window's snack-bar overlay as the file actions see it.
class FileMessageHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void showFileMessage(const FileMessage &message) = 0;
};

// Where an action runs: the state's calls, the snack-bar overlay, the window (the preview's size
// and parent), the signed addresses and the URL opener (external applications).
struct NodeFileCalls
{
    NodeFileHost *host = nullptr;
    FileMessageHost *messages = nullptr;
    QWidget *window = nullptr;
    FileAddresses *addresses = nullptr;
    UrlOpener *urlOpener = nullptr;
};

// The same behaviour around files on nodes for every screen, one translated message each.
namespace node_file_actions {

// Uploads a drop's files one after another; one message for the whole drop. groupId goes to
// each new file node.
QCoro::Task<> dropFilesOnNodeWithFeedback(NodeFileCalls context, QList<DroppedFile> files,
                                          QString nodeId,
                                          std::optional<QString> groupId = std::nullopt);
QCoro::Task<> attachFileToNodeWithFeedback(NodeFileCalls context, QString nodeId);
// Pictures and PDFs open in the preview, other files in their external application.
QCoro::Task<> openNodeFile(NodeFileCalls context, Node node);
// Completes when the preview dialog closes.
QCoro::Task<> showFilePreview(NodeFileCalls context, Node node);

// The preview's content box in a window of this size.
QSize previewSize(QSize window);

} // namespace node_file_actions
