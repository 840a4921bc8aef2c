#pragma once

#include "board/nodes/node_list.h"
#include "files/picked_attachment.h"
#include "records/node.h"
#include "store/load_scope.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class NotesHost;
class NotesLoad;
class Preferences;
class SettingsStore;
class StateMessages;
class SupabaseService;

// The note folders of the active workspace, the attachments that become file nodes and the images
// of notes. The nodes themselves are the board's, read and written through the host. Changes are
// noted as Notes (with the board's aspects where the board shows the change). Everything runs on
// the UI thread.
class NotesStore : public StateStore
{
    Q_OBJECT

public:
    // Without a service the folders stay on the device; without a preferences store the shared
    // one of the process is used, if any.
    NotesStore(const LoadScope &scope, NotesHost &host, SupabaseService *service,
               Preferences *preferences, SettingsStore &settings, StateMessages &messages);
    ~NotesStore() override;

    static constexpr qint64 maxUploadBytes = 10485760;

    // --- Note folders (notes_store.cpp) ----------------------------------------------------
    // Note folder names of the active workspace; "General Notes" first.
    const QStringList &customFolders() const { return _customFolders; }
    // "General Notes", the stored folders, then the folders named on nodes.
    QStringList noteFolders() const;
    // The same list for any workspace: "General Notes", the stored names, then the names
    // found on its nodes (trimmed), each once.
    static QStringList folderList(const QStringList &stored, const QStringList &nodeAreas);
    QList<NodePtr> allNotes() const;
    QCoro::Task<> addNoteFolder(QString name);
    QCoro::Task<> renameNoteFolder(QString currentName, QString newName);
    QCoro::Task<> deleteNoteFolder(QString name);
    // The device's folders of the stored workspace (start-up).
    void loadCustomFolders();
    // Replaces the folders (the preferences row, a switch, sign-out); does not notify.
    void setCustomFolders(const QStringList &folders);
    void resetFolders();
    // Starts the staged load's read of the active workspace's areas.
    NotesLoad load();
    // The areas a load read become the folders; without any, the personal workspace uploads
    // the device's folders.
    QCoro::Task<> applyLoadedFolders(std::optional<QStringList> names, QString workspaceId);

    // --- Attachments and note images (notes_files.cpp) ---------------------------------------
    // While any attachment is on its way.
    bool isUploadingFile() const { return _uploadsRunning > 0; }
    // "file_attached", "file_type_not_allowed", "file_too_large" or "file_upload_failed".
    QCoro::Task<QString> attachPickedFileToNode(QString parentId, PickedAttachment file,
                                                std::optional<QString> groupId);
    // As above; none when the dialog was cancelled.
    QCoro::Task<std::optional<QString>> attachFileToNode(QString parentId);
    // Receives the storage path and the file name of an uploaded note image.
    using NoteImageUploaded = std::function<void(const QString &path, const QString &name)>;
    // None on success, else "note_image_type_not_allowed", "file_too_large" or
    // "file_upload_failed".
    QCoro::Task<std::optional<QString>> uploadPickedNoteImage(QString noteId, PickedAttachment file,
                                                              NoteImageUploaded onUploaded);
    // As above; also none when the dialog was cancelled.
    QCoro::Task<std::optional<QString>> uploadNoteImage(QString noteId,
                                                        NoteImageUploaded onUploaded);
    QCoro::Task<std::optional<QString>> fileUrlForNode(Node node);

private:
    // The load's read; a failure is reported and answers none.
    QCoro::Task<std::optional<QStringList>> _readAreas(QString workspaceId);
    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error);
    Preferences *_prefsOrNull() const;

    void _storeFolders();
    enum class FolderChange { Add, Rename, Delete };
    // Applies the new folder list here, on the device and (with a workspace) to the areas; a
    // rename or deletion moves the nodes of `name` to `newName`.
    QCoro::Task<> _changeFolders(QStringList folders, FolderChange change, QString name,
                                 QString newName);
    QCoro::Task<> _moveFolderNodes(QString from, QString to);
    QCoro::Task<> _dropFailedFileNode(QString id, QString path);

    const LoadScope &_scope;
    NotesHost &_host;
    SupabaseService *_service;
    Preferences *_preferences;
    SettingsStore &_settings;
    StateMessages &_messages;
    QStringList _customFolders{QStringLiteral("General Notes")};
    int _uploadsRunning = 0;
};
