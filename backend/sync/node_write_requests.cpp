/*
 * Builds the delete and upsert requests and maps a stored kind and payload back onto the same
 * functions. The factory chooses a callable by kind alone; the callable looks into the payload
 * only when it runs, so a kind is accepted even if its payload later proves unreadable.
 */
#include "sync/node_write_requests.h"

#include "client/query_builder.h"
#include "sync/persisted_write.h"

#include <QJsonArray>

namespace node_write_requests {

QCoro::Task<Result<void>> upsertNode(BackendClient &client, QJsonObject row)
{
    return QueryBuilder::from(QStringLiteral("nodes")).upsert(row).send(client);
}

QCoro::Task<Result<void>> deleteNode(BackendClient &client, QString id)
{
    return QueryBuilder::from(QStringLiteral("nodes"))
        .remove()
        .eq(QStringLiteral("id"), id)
        .send(client);
}

QCoro::Task<Result<void>> deleteNodes(BackendClient &client, QStringList ids)
{
    // With 200 ids the slices start at 0, 80 and 160 and hold 80, 80 and 40 ids; mid() stops at
    // the end of the list.
    for (qsizetype start = 0; start < ids.size(); start += deleteSliceSize) {
        const QJsonArray slice = QJsonArray::fromStringList(ids.mid(start, deleteSliceSize));
        const Result<void> done = co_await QueryBuilder::from(QStringLiteral("nodes"))
                                      .remove()
                                      .in(QStringLiteral("id"), slice)
                                      .send(client);
        // The first failed slice ends the walk. Slices sent before it stay deleted, and a retry
        // begins again at the first id because no progress is kept.
        if (!done)
            co_return done;
    }
    co_return Result<void>();
}

QCoro::Task<Result<void>> deleteNodeComment(BackendClient &client, QString id)
{
    return QueryBuilder::from(QStringLiteral("node_comments"))
        .remove()
        .eq(QStringLiteral("id"), id)
        .send(client);
}

namespace {

// Gives the failure as a Task, so it can stand beside a real request in the replays' conditionals.
// The coordinator counts it as a failed attempt, so a damaged write is given up after the usual
// number of replays instead of staying queued.
QCoro::Task<Result<void>> damaged(QString what)
{
    co_return BackendFailure::local(QStringLiteral("The queued write names no ") + what);
}

} // namespace

SyncCoordinator::ReplayFactory replays(BackendClient &client)
{
    // The returned factory and its callables outlive this call. They capture a pointer because a
    // by-value capture of the reference would copy the client itself.
    BackendClient *target = &client;
    return [target](const QString &kind, const QJsonObject &payload) -> SyncCoordinator::Write {
        // The stored row goes out as it was kept, also one an earlier version kept: reading it
        // back into a record first would change what the user's edit sent.
        if (kind == QLatin1String("upsertNode"))
            return [target, payload] { return upsertNode(*target, payload); };
        if (kind == QLatin1String("deleteNode"))
            return [target, payload] {
                const std::optional<QString> id = PersistedWrite::payloadId(payload);
                return id ? deleteNode(*target, *id) : damaged(QStringLiteral("text id"));
            };
        if (kind == QLatin1String("deleteNodes"))
            return [target, payload] {
                const std::optional<QStringList> ids = PersistedWrite::payloadIds(payload);
                return ids ? deleteNodes(*target, *ids) : damaged(QStringLiteral("text ids"));
            };
        if (kind == QLatin1String("deleteNodeComment"))
            return [target, payload] {
                const std::optional<QString> id = PersistedWrite::payloadId(payload);
                return id ? deleteNodeComment(*target, *id) : damaged(QStringLiteral("text id"));
            };
        // An empty Write means the kind has no replay: the coordinator then refuses to queue such
        // a write and passes over a stored one when it restores the queue.
        return {};
    };
}

} // namespace node_write_requests
