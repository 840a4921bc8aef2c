// Note folders, attachments (file nodes) and the images of notes.
#include "app_state/app_state.h"
#include "settings/settings_store.h"

#include "files/file_pick_stub.h"
#include "files/node_file_service.h"
#include "records/client_id.h"
#include "records/node_changes.h"
#include "rules/file_utils.h"
#include "services/supabase_service.h"
#include "settings/preferences.h"
#include "time/domain_clock.h"

#include <QPointer>

namespace {

// The built-in folder: noteFolders() puts it first, it cannot be deleted, and it takes in the
// nodes of a deleted folder. The text is written into those nodes as their area, so changing it
// would cut them off from the folder.
const QString kGeneralNotes = QStringLiteral("General Notes");
// Used with a workspace prefix for that workspace's folders, and bare as the fallback when
// reading.
const QString kFolderKey = QStringLiteral("note_folders");
// Only narrows the file picker; uploadPickedNoteImage checks the chosen file's name again.
const QString kImageAccept = QStringLiteral(".png,.jpg,.jpeg,.webp,.gif");

} // namespace

// Merges the built-in folder, the user's own and the areas found on nodes, in that order and
// without duplicates. With the custom folder "Ideas" and nodes in " Ideas ", "" and "Work", the
// result is "General Notes", "Ideas", "Work": the first area is trimmed and already there, the
// empty one is skipped.
QStringList AppState::noteFolders() const
{
    QStringList folders{kGeneralNotes};
    for (const QString &name : _customFolders) {
        if (!folders.contains(name))
            folders.append(name);
    }
    for (const NodePtr &node : _nodeList) {
        const QString name = node->area.value_or(QString()).trimmed();
        if (!name.isEmpty() && !folders.contains(name))
            folders.append(name);
    }
    return folders;
}

// A node counts as a note by its kind or by a "note" facet, so nodes of another kind can be in the
// list.
QList<NodePtr> AppState::allNotes() const
{
    QList<NodePtr> notes;
    for (const NodePtr &node : _nodeList) {
        if (node->kind == QLatin1String("note") || node->facets.contains(QStringLiteral("note")))
            notes.append(node);
    }
    return notes;
}

// Restores the folders from the device alone, without a request. Even the workspace id is the
// stored one and not the one held by the state.
void AppState::_loadCustomFolders()
{
    try {
        Preferences *prefs = _prefsOrNull();
        if (!prefs)
            return;
        const std::optional<QString> workspace =
            prefs->getString(QStringLiteral("active_workspace_id"));
        // With "abc" stored as the active workspace the key is "ws_abc_note_folders", without one
        // it is "note_folders".
        const QString key =
            workspace ? QStringLiteral("ws_") + *workspace + u'_' + kFolderKey : kFolderKey;
        std::optional<QStringList> stored = prefs->getStringList(key);
        // The plain key is tried only when the workspace has no entry at all. An entry that is an
        // empty list does not fall through to it, and leaves the held folders unchanged.
        if (!stored)
            stored = prefs->getStringList(kFolderKey);
        if (stored && !stored->isEmpty()) {
            _customFolders = *stored;
            _notify(StateAspect::Notes);
        }
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("loading custom folders"), error);
    }
}

// Writes the whole list under the current workspace's key. An exception is reported and goes no
// further, so trouble on the device does not keep the change from the server.
void AppState::_storeFolders(const QString &context)
{
    try {
        if (Preferences *prefs = _prefsOrNull())
            prefs->setStringList(_wsPrefix() + kFolderKey, _customFolders);
    } catch (const std::exception &error) {
        _reportError(context, error);
    }
}

// A blank name or one already held is ignored without a message. The comparison is case-sensitive,
// so "ideas" can stand beside "Ideas".
QCoro::Task<> AppState::addNoteFolder(QString name)
{
    name = name.trimmed();
    if (name.isEmpty() || _customFolders.contains(name))
        co_return;
    QStringList folders = _customFolders;
    folders.append(name);
    co_await _changeFolders(folders, FolderChange::Add, name, name);
}

QCoro::Task<> AppState::renameNoteFolder(QString currentName, QString newName)
{
    newName = newName.trimmed();
    if (newName.isEmpty() || newName == currentName || _customFolders.contains(newName))
        co_return;
    QStringList folders = _customFolders;
    // The folder may be known only as the area of some nodes and so be absent from the custom
    // list. The new name is then appended; otherwise it takes the old one's place and the order
    // stays.
    const qsizetype at = folders.indexOf(currentName);
    if (at >= 0)
        folders[at] = newName;
    else
        folders.append(newName);
    co_await _changeFolders(folders, FolderChange::Rename, currentName, newName);
}

QCoro::Task<> AppState::deleteNoteFolder(QString name)
{
    // The built-in folder has to stay, because the nodes of deleted folders are moved into it.
    if (name == kGeneralNotes)
        co_return;
    QStringList folders = _customFolders;
    folders.removeAll(name);
    co_await _changeFolders(folders, FolderChange::Delete, name, kGeneralNotes);
}

// The shared path of adding, renaming and deleting: first the held list and the device, then the
// area on the server, then the nodes. For a deletion newName is the folder that takes over the
// nodes; for an addition it is not used.
QCoro::Task<> AppState::_changeFolders(QStringList folders, FolderChange change, QString name,
                                       QString newName)
{
    _customFolders = folders;
    _storeFolders(QStringLiteral("saving note_folders to prefs"));
    QPointer<AppState> self(this);
    const QString workspaceId = activeWorkspaceId();
    SupabaseService *service = _service();
    // Read before the first await, so the write goes to the workspace the change was made in.
    // Without a workspace only the server write is left out; nodes are still moved below.
    if (workspaceId.isEmpty()) {
        // The change stays here and on the device.
        _lastError(QStringLiteral("app_state_no_workspace_not_saved"));
        _notify(state_aspects::board | StateAspect::Notes);
    } else {
        Result<void> written;
        QString context, key;
        if (change == FolderChange::Add) {
            written = co_await service->insertArea(workspaceId, name);
            context = QStringLiteral("inserting area to Supabase");
            key = QStringLiteral("app_state_error_create_folder");
        } else if (change == FolderChange::Rename) {
            // Takes the new name first, then the old one, and the workspace last, unlike the two
            // other area calls.
            written = co_await service->updateArea(newName, name, workspaceId);
            context = QStringLiteral("updating area in Supabase");
            key = QStringLiteral("app_state_error_rename_folder");
        } else {
            written = co_await service->deleteArea(workspaceId, name);
            context = QStringLiteral("deleting area from Supabase");
            key = QStringLiteral("app_state_error_delete_folder");
        }
        if (!self)
            co_return;
        // The local change stays; the next full load reconciles it with the areas.
        if (!written)
            _reportError(context, written.error().text, key);
    }
    // A new folder has no nodes to move. Renaming and deleting move them even when the server
    // refused the change, to match the local list, which also stays changed.
    if (change != FolderChange::Add) {
        co_await _moveFolderNodes(name, newName);
        if (!self)
            co_return;
    }
    settings()._saveThemePreferences();
    _notify(state_aspects::board | StateAspect::Notes);
}

QCoro::Task<> AppState::_moveFolderNodes(QString from, QString to)
{
    // The ids are collected first because updateNode changes the node list, which must not happen
    // while it is being walked. A node without an area never matches.
    QStringList ids;
    for (const NodePtr &node : _nodeList) {
        if (node->area == from)
            ids.append(node->id);
    }
    for (const QString &id : ids) {
        // The node may have gone meanwhile; updateNode then changes nothing.
        if (const NodePtr node = _nodeList.find(id))
            updateNode(node->copyWith({.area = to, .updatedAt = DomainClock::now()}));
    }
    co_return;
}

// Uploads the file and then adds a node that points to it. The answer is a text key:
// "file_attached" on success, otherwise the reason for the failure. If adding the node fails, the
// upload is taken back.
QCoro::Task<QString> AppState::attachPickedFileToNode(QString parentId, PickedAttachment file,
                                                      std::optional<QString> groupId)
{
    const QString failed = QStringLiteral("file_upload_failed");
    const QString workspaceId = activeWorkspaceId();
    NodeFileService *files = _files();
    if (workspaceId.isEmpty() || !files)
        co_return failed;
    // The type is checked before the size, so a file that fails both is reported for its type. A
    // file of exactly maxUploadBytes is still accepted.
    const QString refused = !file_utils::isAllowedAttachment(file.name)
                                ? QStringLiteral("file_type_not_allowed")
                            : file.bytes.size() > maxUploadBytes ? QStringLiteral("file_too_large")
                                                                 : QString();
    if (!refused.isEmpty())
        co_return refused;

    // The running count keeps two attachments of one millisecond apart.
    const QString id = client_id::next(QStringLiteral("node-"));
    // From here on, a way out with the state still alive has to lower the count again and send the
    // notice. A new early return must do the same, or an upload would seem to run on.
    ++_uploadsRunning;
    _notify(state_aspects::board | StateAspect::Notes);
    QPointer<AppState> self(this);
    const Result<QString> path = co_await files->upload(file, id, workspaceId);
    if (!self)
        co_return failed;
    if (!path) {
        _reportError(QStringLiteral("uploading node file"), path.error().text);
        --_uploadsRunning;
        _notify(state_aspects::board | StateAspect::Notes);
        co_return failed;
    }
    if (activeWorkspaceId() != workspaceId) {
        // The board has moved on to another workspace; the file would land in the wrong one.
        const QStringList stored(path.value());
        // No node will ever point to this file, so it is removed from storage again.
        co_await files->remove(stored);
        if (self) {
            --_uploadsRunning;
            _notify(state_aspects::board | StateAspect::Notes);
        }
        co_return failed;
    }

    // The node takes the id that the file was uploaded under.
    Node node(id, file.name, QStringLiteral("file"));
    node.workspaceId = workspaceId;
    node.parentId = parentId;
    node.groupId = groupId;
    node.filePath = path.value();
    node.fileName = file.name;
    // A picked file may come without a type; it is then worked out from the file's name.
    const QString mime = file.mimeType.trimmed();
    node.fileMime = mime.isEmpty() ? file_utils::attachmentMimeFor(file.name) : mime;
    node.fileSize = file.bytes.size();
    QString result = QStringLiteral("file_attached");
    // Carries the error out of the catch block, because C++ does not allow co_await inside a
    // handler and the clean-up has to await.
    std::optional<QString> creationError;
    try {
        // A failed save must throw here, since the exception is the only sign by which this method
        // learns of it.
        co_await addNode(node, {.rethrowOnError = true, .selectAfterAdd = false});
    } catch (const std::exception &error) {
        creationError = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return failed;
    if (creationError) {
        _reportError(QStringLiteral("creating file node"), *creationError);
        co_await _dropFailedFileNode(id, path.value());
        if (!self)
            co_return failed;
        result = failed;
    }
    --_uploadsRunning;
    _notify(state_aspects::board | StateAspect::Notes);
    co_return result;
}

// Takes back a failed attachment in three steps: the node on the board, its row, and the stored
// file.
QCoro::Task<> AppState::_dropFailedFileNode(QString id, QString path)
{
    // Its creation is already the undo step; taking it out again adds none.
    if (_nodeList.contains(id)) {
        QList<NodePtr> items = _nodeList.items();
        items.removeIf([&id](const NodePtr &node) { return node->id == id; });
        _nodes(NodeList(items));
        _notify(state_aspects::board | StateAspect::Notes);
    }
    QPointer<AppState> self(this);
    // The row was most likely never written; a refusal here changes nothing.
    const Result<void> deleted = co_await _deleteNodeRow(id);
    Q_UNUSED(deleted)
    if (!self)
        co_return;
    const QStringList stored(path);
    // The file goes last, so that a row which did get written is not left pointing to a removed
    // file while its deletion is under way.
    if (NodeFileService *files = _files())
        co_await files->remove(stored);
}

// No value means that the user closed the picker without choosing. Otherwise the answer is a text
// key, also on success, unlike the note image methods, where no value stands for success.
QCoro::Task<std::optional<QString>> AppState::attachFileToNode(QString parentId)
{
    std::optional<QString> result;
    std::optional<PickedAttachment> picked;
    try {
        picked = co_await file_pick_stub::pickFile(file_utils::attachmentAcceptAttribute());
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("picking a file"), error);
        result = QStringLiteral("file_upload_failed");
        co_return result;
    }
    if (!picked)
        co_return result;
    QPointer<AppState> self(this);
    const QString key = co_await attachPickedFileToNode(parentId, *picked, std::nullopt);
    result = key;
    co_return result;
}

// No value means success, and a text key names the failure. The result starts out as a failure and
// is cleared only at the end, so an early return cannot pass for a success.
QCoro::Task<std::optional<QString>>
AppState::uploadPickedNoteImage(QString noteId, PickedAttachment file, NoteImageUploaded onUploaded)
{
    std::optional<QString> result = QStringLiteral("file_upload_failed");
    const QString workspaceId = activeWorkspaceId();
    NodeFileService *files = _files();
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
    QPointer<AppState> self(this);
    // Stored under the note's id. No node is created for an image; the callback receives the path
    // so that the caller can place it in the note.
    const Result<QString> path = co_await files->upload(file, noteId, workspaceId);
    if (!self)
        co_return result;
    if (!path) {
        _reportError(QStringLiteral("uploading note image"), path.error().text);
        co_return result;
    }
    try {
        // The callback may be empty. It runs before the result is cleared, so one that throws
        // turns the answer into a failure.
        if (onUploaded)
            onUploaded(path.value(), file.name);
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("uploading note image"), error);
        co_return result;
    }
    result.reset();
    co_return result;
}

// No value covers two cases here: the image was uploaded, or the user closed the picker.
QCoro::Task<std::optional<QString>> AppState::uploadNoteImage(QString noteId,
                                                              NoteImageUploaded onUploaded)
{
    std::optional<QString> result;
    std::optional<PickedAttachment> picked;
    try {
        picked = co_await file_pick_stub::pickFile(kImageAccept);
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("picking a file"), error);
        result = QStringLiteral("file_upload_failed");
        co_return result;
    }
    if (!picked)
        co_return result;
    result = co_await uploadPickedNoteImage(noteId, *picked, onUploaded);
    co_return result;
}

// A node without a path, or with a blank one, gives no value and causes no request. The address is
// requested anew on each call and not kept here.
QCoro::Task<std::optional<QString>> AppState::fileUrlForNode(Node node)
{
    std::optional<QString> address;
    const QString path = node.filePath.value_or(QString()).trimmed();
    NodeFileService *files = _files();
    if (path.isEmpty() || !files)
        co_return address;
    address = co_await files->signedUrl(path);
    co_return address;
}
