/*
 * Sends the requests that store nodes and delete nodes or node comments, and rebuilds the same
 * requests from a stored kind and payload. replays() turns a kind into a deferred write; the
 * delete kinds pass through small coroutines that take the id or ids out of the payload and then
 * call the function a direct delete uses. The client is held by reference or pointer throughout,
 * so it must outlive the writes made here.
 */
#include "services/node_write_requests.h"

#include "client/query_builder.h"
#include "sync/persisted_write.h"

#include <QJsonArray>

namespace node_write_requests {

QCoro::Task<> upsertNode(BackendClient &client, QJsonObject node)
{
    co_await QueryBuilder::from(QStringLiteral("nodes")).upsert(node).execute(client);
}

QCoro::Task<> deleteNode(BackendClient &client, QString id)
{
    co_await QueryBuilder::from(QStringLiteral("nodes"))
        .remove()
        .eq(QStringLiteral("id"), id)
        .execute(client);
}

QCoro::Task<> deleteNodes(BackendClient &client, QStringList ids)
{
    // Slices go out one after another as separate requests, so when a later one throws, the
    // earlier deletes stand. mid() cuts the last slice short, and an empty list sends nothing.
    for (qsizetype start = 0; start < ids.size(); start += deleteSliceSize) {
        const QJsonArray slice = QJsonArray::fromStringList(ids.mid(start, deleteSliceSize));
        co_await QueryBuilder::from(QStringLiteral("nodes"))
            .remove()
            .in(QStringLiteral("id"), slice)
            .execute(client);
    }
}

QCoro::Task<> deleteNodeComment(BackendClient &client, QString id)
{
    co_await QueryBuilder::from(QStringLiteral("node_comments"))
        .remove()
        .eq(QStringLiteral("id"), id)
        .execute(client);
}

namespace {

// The payload is taken by value so that the coroutine's frame keeps it alive across the wait, even
// when the calling lambda is gone.
QCoro::Task<> replayDeleteNode(BackendClient *client, QJsonObject payload)
{
    co_await deleteNode(*client, PersistedWrite::payloadId(payload));
}

QCoro::Task<> replayDeleteNodes(BackendClient *client, QJsonObject payload)
{
    co_await deleteNodes(*client, PersistedWrite::payloadIds(payload));
}

QCoro::Task<> replayDeleteNodeComment(BackendClient *client, QJsonObject payload)
{
    co_await deleteNodeComment(*client, PersistedWrite::payloadId(payload));
}

} // namespace

SyncCoordinator::ReplayFactory replays(BackendClient &client)
{
    BackendClient *target = &client;
    return [target](const QString &kind, const QJsonObject &payload) -> SyncCoordinator::Write {
        if (kind == QLatin1String("upsertNode"))
            return [target, payload] { return upsertNode(*target, payload); };
        if (kind == QLatin1String("deleteNode"))
            return [target, payload] { return replayDeleteNode(target, payload); };
        if (kind == QLatin1String("deleteNodes"))
            return [target, payload] { return replayDeleteNodes(target, payload); };
        if (kind == QLatin1String("deleteNodeComment"))
            return [target, payload] { return replayDeleteNodeComment(target, payload); };
        // An unknown kind gives an empty Write, so the caller has to test the result before
        // calling it.
        return {};
    };
}

} // namespace node_write_requests
