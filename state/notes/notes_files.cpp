// Attachments (file nodes) and the images of notes.
#include "notes/notes_store.h"

#include "files/file_pick_stub.h"
#include "files/node_file_service.h"
#include "notes/notes_host.h"
#include "records/client_id.h"
#include "rules/file_utils.h"

#include <QPointer>

namespace {

// Only narrows the choice in the file picker; uploadPickedNoteImage() checks the name itself,
// since it also takes files directly.
const QString kImageAccept = QStringLiteral(".png,.jpg,.jpeg,.webp,.gif");

} // namespace

// Returns a message key on every path, "file_attached" on success. The upload comes first because
// the node needs the stored path. Parameters are taken by value, since the coroutine may outlive
// the caller's own objects.
QCoro::Task<QString> NotesStore::attachPickedFileToNode(QString parentId, PickedAttachment file,
                                                        std::optional<QString> groupId)
{
    const QString failed = QStringLiteral("file_upload_failed");
    // Remembered before the first wait, so that a change of workspace during the upload can be
    // noticed afterwards.
    const QString workspaceId = _scope.workspaceId();
    NodeFileService *files = _host.noteFiles();
    if (workspaceId.isEmpty() || !files)
        co_return failed;
    // The type is checked before the size, so a large file of a forbidden type reports the type. A
    // file of exactly maxUploadBytes is accepted; an empty text means nothing was refused.
    const QString refused = !file_utils::isAllowedAttachment(file.name)
                                ? QStringLiteral("file_type_not_allowed")
                            : file.bytes.size() > maxUploadBytes ? QStringLiteral("file_too_large")
                                                                 : QString();
    if (!refused.isEmpty())
        co_return refused;

    // The running count keeps two attachments of one millisecond apart.
    const QString id = client_id::next(QStringLiteral("node-"));
    // From here on, each exit on which the store still exists must lower the count and notify
    // again, or the upload would seem to run forever.
    ++_uploadsRunning;
    notify(state_aspects::board | StateAspect::Notes);
    // The store may be destroyed during a wait. After each co_await this pointer is checked before
    // any member is touched.
    QPointer<NotesStore> self(this);
    const Result<QString> path = co_await files->upload(file, id, workspaceId);
    if (!self)
        co_return failed;
    if (!path) {
        _reportError(QStringLiteral("uploading node file"), path.error().text);
        --_uploadsRunning;
        notify(state_aspects::board | StateAspect::Notes);
        co_return failed;
    }
    if (_scope.workspaceId() != workspaceId) {
        // The board has moved on to another workspace; the file would land in the wrong one.
        const QStringList stored(path.value());
        // No node will refer to the uploaded file, so it is removed again instead of being left in
        // storage.
        co_await files->remove(stored);
        if (self) {
            --_uploadsRunning;
            notify(state_aspects::board | StateAspect::Notes);
        }
        co_return failed;
    }

    Node node(id, file.name, QStringLiteral("file"));
    node.workspaceId = workspaceId;
    node.parentId = parentId;
    node.groupId = groupId;
    node.filePath = path.value();
    node.fileName = file.name;
    const QString mime = file.mimeType.trimmed();
    // A missing or blank type is worked out from the file name.
    node.fileMime = mime.isEmpty() ? file_utils::attachmentMimeFor(file.name) : mime;
    node.fileSize = file.bytes.size();
    QString result = QStringLiteral("file_attached");
    const Result<void> created = co_await _host.addFileNode(node);
    if (!self)
        co_return failed;
    if (!created) {
        _reportError(QStringLiteral("creating file node"), created.error().message);
        // Undoes both halves, the node and the stored file. The upload still counts as running
        // until this is done.
        co_await _dropFailedFileNode(id, path.value());
        if (!self)
            co_return failed;
        result = failed;
    }
    // Shared by success and failed creation, so the count falls once in either case.
    --_uploadsRunning;
    notify(state_aspects::board | StateAspect::Notes);
    co_return result;
}

// Undoes a failed attachment from the outside in: first the node in memory, so that it disappears
// at once, then its row, and last the file both referred to.
QCoro::Task<> NotesStore::_dropFailedFileNode(QString id, QString path)
{
    // Its creation is already the undo step; taking it out again adds none.
    if (_host.heldNodes().contains(id)) {
        // Done before the first wait, while the store is sure to exist.
        _host.takeOutNode(id);
        notify(StateAspect::Notes);
    }
    QPointer<NotesStore> self(this);
    // The row was most likely never written; a refusal here changes nothing.
    const Result<void> deleted = co_await _host.deleteNodeRow(id);
    Q_UNUSED(deleted)
    if (!self)
        co_return;
    // The service is asked for again below, because the host may no longer have one after the
    // wait.
    const QStringList stored(path);
    if (NodeFileService *files = _host.noteFiles())
        co_await files->remove(stored);
}

// Returns nothing when the user picks no file; otherwise a message key, for success as well as for
// failure.
QCoro::Task<std::optional<QString>> NotesStore::attachFileToNode(QString parentId)
{
    std::optional<QString> result;
    const Result<std::optional<PickedAttachment>> chosen =
        co_await file_pick_stub::pickFile(file_utils::attachmentAcceptAttribute());
    // A picker that failed is reported, while one closed without a choice is a normal result
    // holding no file and ends quietly below.
    if (!chosen) {
        _reportError(QStringLiteral("picking a file"), chosen.error().text);
        result = QStringLiteral("file_upload_failed");
        co_return result;
    }
    const std::optional<PickedAttachment> &picked = chosen.value();
    if (!picked)
        co_return result;
    QPointer<NotesStore> self(this);
    const QString key = co_await attachPickedFileToNode(parentId, *picked, std::nullopt);
    result = key;
    co_return result;
}

// Returns nothing on success and a message key on failure, unlike attachPickedFileToNode(), which
// names its success too.
QCoro::Task<std::optional<QString>> NotesStore::uploadPickedNoteImage(QString noteId,
                                                                      PickedAttachment file,
                                                                      NoteImageUploaded onUploaded)
{
    // Starts out as the failure, so early exits can return it as it is; only the end of the method
    // clears it.
    std::optional<QString> result = QStringLiteral("file_upload_failed");
    const QString workspaceId = _scope.workspaceId();
    NodeFileService *files = _host.noteFiles();
    if (workspaceId.isEmpty() || !files)
        co_return result;
    if (!file_utils::isPreviewableImage(file.name)) {
        result = QStringLiteral("note_image_type_not_allowed");
        co_return result;
    }
    if (file.bytes.size() > maxUploadBytes) {
        result = QStringLiteral("file_too_large");
        co_return result;
    }
    QPointer<NotesStore> self(this);
    // Stored under the note's own id, as no new node is made for an image.
    const Result<QString> path = co_await files->upload(file, noteId, workspaceId);
    if (!self)
        co_return result;
    if (!path) {
        _reportError(QStringLiteral("uploading note image"), path.error().text);
        co_return result;
    }
    // The new path is handed only to this callback; the method itself changes no note.
    if (onUploaded)
        onUploaded(path.value(), file.name);
    result.reset();
    co_return result;
}

// Returns nothing both after a successful upload and when no file was picked; only the call to
// onUploaded tells the two apart.
QCoro::Task<std::optional<QString>> NotesStore::uploadNoteImage(QString noteId,
                                                                NoteImageUploaded onUploaded)
{
    std::optional<QString> result;
    const Result<std::optional<PickedAttachment>> chosen =
        co_await file_pick_stub::pickFile(kImageAccept);
    if (!chosen) {
        _reportError(QStringLiteral("picking a file"), chosen.error().text);
        result = QStringLiteral("file_upload_failed");
        co_return result;
    }
    // Refers into chosen, which stays alive in the coroutine across the wait below.
    const std::optional<PickedAttachment> &picked = chosen.value();
    if (!picked)
        co_return result;
    result = co_await uploadPickedNoteImage(noteId, *picked, onUploaded);
    co_return result;
}

QCoro::Task<std::optional<QString>> NotesStore::fileUrlForNode(Node node)
{
    std::optional<QString> address;
    // A missing path and one of blanks only are treated alike: the result is empty and the service
    // is not asked.
    const QString path = node.filePath.value_or(QString()).trimmed();
    NodeFileService *files = _host.noteFiles();
    if (path.isEmpty() || !files)
        co_return address;
    address = co_await files->signedUrl(path);
    co_return address;
}
