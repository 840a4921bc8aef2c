#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The named extras of a guarded write (SyncCoordinator::guard).
struct SyncGuardOptions
{
    // A successful write removes the queued writes of the same kind and key (the node id, the
    // comment id, "prefs").
    std::optional<QString> dedupeKey = std::nullopt;
    // What a replay of this kind reads: the node map, {"id"}, {"ids"}. Only a write that
    // carries one can wait in the queue.
    std::optional<QJsonObject> persistPayload = std::nullopt;
};
