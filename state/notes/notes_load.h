#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class NotesStore;

// The notes' part of one staged load: the active workspace's areas are read when the store makes
// it (NotesStore::load) and become the folders at the stage the shell awaits.
class NotesLoad
{
public:
    explicit NotesLoad(NotesStore &notes);

    // False when the load has been overtaken meanwhile.
    QCoro::Task<bool> folders();

private:
    QCoro::Task<std::optional<QStringList>> _readAreas();

    QPointer<NotesStore> _notes;
    int _epoch;
    QString _workspaceId;
    QCoro::Task<std::optional<QStringList>> _areasRead;
};
