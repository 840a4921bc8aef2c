// The notes' stage of the staged load: the areas of the active workspace become its folders.
#include "notes/notes_load.h"

#include "notes/notes_store.h"
#include "services/supabase_service.h"

#include <QPointer>

#include <utility>

// The areas read is started here, before the shell awaits folders(). The workspace id goes into
// the coroutine by value.
NotesLoad NotesStore::load()
{
    return NotesLoad(*this, _scope, _readAreas(_scope.workspaceId()));
}

// No value means the read failed, while an empty list means the workspace has no areas;
// applyLoadedFolders treats the two differently.
QCoro::Task<std::optional<QStringList>> NotesStore::_readAreas(QString workspaceId)
{
    std::optional<QStringList> names;
    QPointer<NotesStore> self(this);
    const Result<QStringList> loaded = co_await _service->loadAreas(workspaceId);
    if (loaded)
        names = loaded.value();
    else if (self)
        _reportError(QStringLiteral("loading areas"), loaded.error().text);
    co_return names;
}

NotesLoad::NotesLoad(NotesStore &notes, const LoadScope &scope,
                     QCoro::Task<std::optional<QStringList>> areasRead)
    : _notes(&notes)
    , _ticket(notes, scope)
    , _areasRead(std::move(areasRead))
{}

// Can be awaited once, because the read task is moved out. The ticket is checked again at the end
// since uploading folders may suspend.
QCoro::Task<bool> NotesLoad::folders()
{
    const std::optional<QStringList> areas = co_await std::move(_areasRead);
    if (_ticket.overtaken())
        co_return false;
    co_await _notes->applyLoadedFolders(areas, _ticket.workspaceId());
    co_return !_ticket.overtaken();
}
