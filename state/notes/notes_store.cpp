// The store's frame and the note folders: on the device, in the workspace's areas and on nodes.
#include "notes/notes_store.h"

#include "messages/state_messages.h"
#include "notes/notes_host.h"
#include "preferences/preferences.h"
#include "preferences/shared_prefs.h"
#include "services/supabase_service.h"
#include "settings/store/settings_store.h"
#include "store/state_log.h"
#include "time/domain_clock.h"

#include <QPointer>

namespace {

// First entry of each list built here and the folder that takes the nodes of a deleted one. The
// header repeats this text as the initial value of _customFolders, so the two must stay equal.
const QString kGeneralNotes = QStringLiteral("General Notes");
const QString kFolderKey = QStringLiteral("note_folders");

} // namespace

NotesStore::NotesStore(const LoadScope &scope, NotesHost &host, SupabaseService *service,
                       Preferences *preferences, SettingsStore &settings, StateMessages &messages)
    : _scope(scope)
    , _host(host)
    , _service(service)
    , _preferences(preferences)
    , _settings(settings)
    , _messages(messages)
{}

NotesStore::~NotesStore() = default;

void NotesStore::_reportError(const QString &context, const QString &error,
                              const std::optional<QString> &userKey)
{
    _messages.reportError(lcStateNotes(), context, error, userKey);
}

void NotesStore::_reportError(const QString &context, const std::exception &error)
{
    _messages.reportError(lcStateNotes(), context, error);
}

Preferences *NotesStore::_prefsOrNull() const
{
    return _preferences ? _preferences : app_main::sharedPrefsOrNull();
}

void NotesStore::setCustomFolders(const QStringList &folders)
{
    _customFolders = folders;
}

void NotesStore::resetFolders()
{
    _customFolders = QStringList{kGeneralNotes};
}

// A node without an area contributes an empty name, which folderList drops.
QStringList NotesStore::noteFolders() const
{
    QStringList areas;
    for (const NodePtr &node : _host.heldNodes())
        areas.append(node->area.value_or(QString()));
    return folderList(_customFolders, areas);
}

// Stored names are taken as they are; only node areas are trimmed and skipped when blank. Stored
// "Work" and "General Notes" with the areas " Work ", "" and "Home" give "General Notes", "Work",
// "Home". Comparison is case-sensitive.
QStringList NotesStore::folderList(const QStringList &stored, const QStringList &nodeAreas)
{
    QStringList folders{kGeneralNotes};
    for (const QString &name : stored) {
        if (!folders.contains(name))
            folders.append(name);
    }
    for (const QString &area : nodeAreas) {
        const QString name = area.trimmed();
        if (!name.isEmpty() && !folders.contains(name))
            folders.append(name);
    }
    return folders;
}

QList<NodePtr> NotesStore::allNotes() const
{
    QList<NodePtr> notes;
    for (const NodePtr &node : _host.heldNodes()) {
        if (node->kind == QLatin1String("note") || node->facets.contains(QStringLiteral("note")))
            notes.append(node);
    }
    return notes;
}

// With the stored workspace id "abc" the key is "ws_abc_note_folders"; if that key holds nothing,
// the plain "note_folders" is tried. An empty list stored under the workspace key counts as found,
// so it stops the fallback and leaves the current folders unchanged.
void NotesStore::loadCustomFolders()
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        return;
    const std::optional<QString> workspace =
        prefs->getString(QStringLiteral("active_workspace_id"));
    const QString key =
        workspace ? QStringLiteral("ws_") + *workspace + u'_' + kFolderKey : kFolderKey;
    std::optional<QStringList> stored = prefs->getStringList(key);
    if (!stored)
        stored = prefs->getStringList(kFolderKey);
    if (stored && !stored->isEmpty()) {
        _customFolders = *stored;
        notify(StateAspect::Notes);
    }
}

// Has to build the same key that loadCustomFolders reads, or the folders are not found at the next
// start. The id comes from the load scope here, not from the preferences.
void NotesStore::_storeFolders()
{
    // The folders of each workspace sit under its prefix.
    const QString workspaceId = _scope.workspaceId();
    const QString prefix =
        workspaceId.isEmpty() ? QString() : QStringLiteral("ws_") + workspaceId + QLatin1Char('_');
    if (Preferences *prefs = _prefsOrNull())
        prefs->setStringList(prefix + kFolderKey, _customFolders);
}

// The duplicate check looks only at _customFolders, so a folder known just from a node's area can
// still be added and becomes a stored one. The name is passed twice because an addition has no
// second name.
QCoro::Task<> NotesStore::addNoteFolder(QString name)
{
    name = name.trimmed();
    if (name.isEmpty() || _customFolders.contains(name))
        co_return;
    QStringList folders = _customFolders;
    folders.append(name);
    co_await _changeFolders(folders, FolderChange::Add, name, name);
}

QCoro::Task<> NotesStore::renameNoteFolder(QString currentName, QString newName)
{
    newName = newName.trimmed();
    if (newName.isEmpty() || newName == currentName || _customFolders.contains(newName))
        co_return;
    // Works on a copy so that the list changes in one step inside _changeFolders. A renamed folder
    // keeps its position; one that was named only on nodes has no position, so its new name is
    // appended.
    QStringList folders = _customFolders;
    const qsizetype at = folders.indexOf(currentName);
    if (at >= 0)
        folders[at] = newName;
    else
        folders.append(newName);
    co_await _changeFolders(folders, FolderChange::Rename, currentName, newName);
}

// "General Notes" cannot be deleted because the nodes of deleted folders move there. A folder
// named only on nodes removes nothing from the list, yet its nodes are still moved.
QCoro::Task<> NotesStore::deleteNoteFolder(QString name)
{
    if (name == kGeneralNotes)
        co_return;
    QStringList folders = _customFolders;
    folders.removeAll(name);
    co_await _changeFolders(folders, FolderChange::Delete, name, kGeneralNotes);
}

// Memory and device change first, then the area row, then the nodes of a renamed or deleted
// folder. A failed area write is reported but does not stop the node move, so the folders and the
// nodes stay in step locally.
QCoro::Task<> NotesStore::_changeFolders(QStringList folders, FolderChange change, QString name,
                                         QString newName)
{
    _customFolders = folders;
    _storeFolders();
    // The store may be destroyed during an await, so members are touched afterwards only once this
    // pointer has been checked. The workspace id is copied so that the write goes to the workspace
    // in which the change began.
    QPointer<NotesStore> self(this);
    const QString workspaceId = _scope.workspaceId();
    SupabaseService *service = _service;
    if (workspaceId.isEmpty()) {
        // The change stays here and on the device.
        _messages.setLastError(QStringLiteral("app_state_no_workspace_not_saved"));
        notify(state_aspects::board | StateAspect::Notes);
    } else {
        Result<void> written;
        QString context, key;
        if (change == FolderChange::Add) {
            written = co_await service->insertArea(workspaceId, name);
            context = QStringLiteral("inserting area to Supabase");
            key = QStringLiteral("app_state_error_create_folder");
        } else if (change == FolderChange::Rename) {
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
    if (change != FolderChange::Add) {
        co_await _moveFolderNodes(name, newName);
        if (!self)
            co_return;
    }
    _settings.saveThemePreferences();
    notify(state_aspects::board | StateAspect::Notes);
}

QCoro::Task<> NotesStore::_moveFolderNodes(QString from, QString to)
{
    // The ids are collected first because updateNoteNode may change the held list, which must not
    // happen while it is being iterated. Each node is then looked up again to edit its current
    // state.
    QStringList ids;
    for (const NodePtr &node : _host.heldNodes()) {
        if (node->area == from)
            ids.append(node->id);
    }
    for (const QString &id : ids) {
        // The node may have gone meanwhile; updateNode then changes nothing.
        if (const NodePtr node = _host.heldNodes().find(id))
            _host.updateNoteNode(node->copyWith({.area = to, .updatedAt = DomainClock::now()}));
    }
    co_return;
}

// No value keeps the current folders, since a failed read says nothing about the areas. A
// non-empty answer replaces the list, without duplicates and with "General Notes" in front. Only
// _customFolders changes here; the device's copy is not written and no listener is notified.
QCoro::Task<> NotesStore::applyLoadedFolders(std::optional<QStringList> names, QString workspaceId)
{
    if (!names)
        co_return;
    if (!names->isEmpty()) {
        QStringList folders{kGeneralNotes};
        for (const QString &name : *names) {
            if (!folders.contains(name))
                folders.append(name);
        }
        _customFolders = folders;
        co_return;
    }
    // An empty answer for a workspace other than the personal one resets the list, so the device's
    // folders are not uploaded into it.
    if (_host.personalWorkspaceId() != workspaceId) {
        _customFolders = QStringList{kGeneralNotes};
        co_return;
    }
    // Iterates over a copy because _customFolders can change while an insert is awaited.
    const QStringList local = _customFolders;
    QPointer<NotesStore> self(this);
    // Starting with "General Notes" keeps that name from being sent as an area. A local list of
    // "General Notes", "Work", "Work", "Home" inserts "Work" and "Home". A failed insert is
    // reported and the loop goes on with the next name.
    QStringList sent{kGeneralNotes};
    for (const QString &name : local) {
        // A name the device list holds twice would become two rows of one folder.
        if (sent.contains(name))
            continue;
        sent.append(name);
        const Result<void> written = co_await _service->insertArea(workspaceId, name);
        if (!self)
            co_return;
        if (!written)
            _reportError(QStringLiteral("_loadUserData"), written.error().text);
    }
}
