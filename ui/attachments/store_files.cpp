/*
 * Adapts a notes store and its snack bar to the two interfaces that the file actions call, with
 * one adapter per store found again through the QObject tree. context() hands out the same object
 * twice, as host and as message target. Attach and address calls go on to the notes store, and
 * showFileMessage() turns a finished message into a snack bar.
 */
#include "attachments/store_files.h"

#include "attachments/file_addresses.h"
#include "look/kit_look_provider.h"
#include "messages/state_messages.h"
#include "notes/notes_store.h"

StoreFiles::StoreFiles(NotesStore &notes, StateMessages &messages, UrlOpener *urlOpener,
                       NodeFileService *files)
    : FileMessageHost(&notes)
    , _notes(notes)
    , _messages(messages)
    , _urlOpener(urlOpener)
{
    // Without a file service _addresses stays null, and context() then passes on a null address
    // pointer.
    if (files)
        _addresses = FileAddresses::over(*files);
}

StoreFiles::~StoreFiles() = default;

StoreFiles &StoreFiles::of(NotesStore &notes, StateMessages &messages, UrlOpener *urlOpener,
                           NodeFileService *files)
{
    // A StoreFiles already under this store wins, and the other arguments of this call are then
    // ignored.
    if (auto *existing = notes.findChild<StoreFiles *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new StoreFiles(notes, messages, urlOpener, files);
}

NodeFileCalls StoreFiles::context(QWidget *window)
{
    return NodeFileCalls{this, this, window, _addresses.get(), _urlOpener};
}

Translator StoreFiles::texts() const
{
    return kit_look::current().translator();
}

QCoro::Task<std::optional<QString>>
StoreFiles::attachPickedFileToNode(QString nodeId, PickedAttachment file,
                                   std::optional<QString> groupId)
{
    // Awaiting here keeps the parameters alive in this coroutine's frame until the store has
    // finished.
    std::optional<QString> key = co_await _notes.attachPickedFileToNode(nodeId, file, groupId);
    co_return key;
}

QCoro::Task<std::optional<QString>> StoreFiles::attachFileToNode(QString nodeId)
{
    return _notes.attachFileToNode(nodeId);
}

QCoro::Task<std::optional<QString>> StoreFiles::fileUrlForNode(Node node)
{
    return _notes.fileUrlForNode(node);
}

void StoreFiles::showFileMessage(const FileMessage &message)
{
    _messages.show(message.text, message.success ? SnackTone::Success : SnackTone::Danger,
                   message.success ? SnackIcon::CheckCircle : SnackIcon::ErrorOutline,
                   message.durationMs);
}
