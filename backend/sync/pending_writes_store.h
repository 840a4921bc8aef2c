#pragma once

#include "sync/persisted_write.h"

#include <QList>

class Preferences;

// Keeps the queue of unsent writes across program runs, as one JSON array under one key of the
// preferences store it is given. It holds no state of its own and never fails toward its caller.
class PendingWritesStore
{
public:
    static constexpr const char *storageKey = "offline_pending_writes_v1";

    // The program's store (Backend::instance()->pendingWrites()); nothing in the backend calls it.
    static PendingWritesStore &instance();

    explicit PendingWritesStore(Preferences &prefs);

    // Replaces the stored queue with these writes, in order; an empty list stores "[]". Returns
    // at once (the store writes to disk later).
    void saveAll(const QList<PersistedWrite> &writes);

    // The stored queue, in order. Nothing stored, an empty text or a text that is not a JSON
    // array gives an empty list; an element that cannot be read is skipped with a debug line,
    // so one damaged entry does not cost the others.
    QList<PersistedWrite> loadAll() const;

private:
    Preferences &_prefs;
};
