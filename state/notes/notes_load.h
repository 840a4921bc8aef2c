#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class LoadScope;
class NotesStore;

// The notes' part of one staged load: the active workspace's areas are read when the store makes
// it (NotesStore::load) and become the folders at the stage the shell awaits.
class NotesLoad
{
public:
    // `areasRead` reads the areas of the scope's active workspace, started by the store.
    NotesLoad(NotesStore &notes, const LoadScope &scope,
              QCoro::Task<std::optional<QStringList>> areasRead);

    // False when the load has been overtaken meanwhile.
    QCoro::Task<bool> folders();

private:
    QPointer<NotesStore> _notes;
    const LoadScope *_scope;
    int _epoch;
    QString _workspaceId;
    QCoro::Task<std::optional<QStringList>> _areasRead;
};
