// The notes' stage of the staged load: the areas of the active workspace become its folders.
#include "notes/notes_load.h"

#include "notes/notes_store.h"
#include "services/supabase_service.h"

NotesLoad NotesStore::load()
{
    return NotesLoad(*this);
}

NotesLoad::NotesLoad(NotesStore &notes)
    : _notes(&notes)
    , _epoch(notes._scope.epoch())
    , _workspaceId(notes._scope.workspaceId())
    , _areasRead(_readAreas())
{}

QCoro::Task<std::optional<QStringList>> NotesLoad::_readAreas()
{
    std::optional<QStringList> names;
    const QString workspaceId = _workspaceId;
    QPointer<NotesStore> notes = _notes;
    const Result<QStringList> loaded = co_await notes->_service->loadAreas(workspaceId);
    if (loaded)
        names = loaded.value();
    else if (notes)
        notes->_reportError(QStringLiteral("loading areas"), loaded.error().text);
    co_return names;
}

QCoro::Task<bool> NotesLoad::folders()
{
    const std::optional<QStringList> areas = co_await std::move(_areasRead);
    if (!_notes || _notes->_scope.overtaken(_epoch, _workspaceId))
        co_return false;
    co_await _notes->_applyLoadedFolders(areas, _workspaceId);
    co_return _notes && !_notes->_scope.overtaken(_epoch, _workspaceId);
}
