#pragma once

#include "store/load_ticket.h"

#include <QCoro/QCoroTask>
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
    // Reached while the ticket is not overtaken.
    NotesStore *_notes;
    LoadTicket _ticket;
    QCoro::Task<std::optional<QStringList>> _areasRead;
};
