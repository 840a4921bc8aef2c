/*
 * Turns each node write into a callable that sends the request and options that describe it to the
 * queue, then hands both to one shared path through the coordinator's guard. The callable can run
 * more than once and long after the call that made it, so it owns copies of its data and holds the
 * client by pointer. The client must outlive every write still queued.
 */
#include "sync/guarded_node_writer.h"

#include "client/log.h"
#include "sync/node_write_requests.h"

#include <QJsonArray>
#include <QJsonObject>

GuardedNodeWriter::GuardedNodeWriter(BackendClient &client, SyncCoordinator &sync)
    : _client(client)
    , _sync(sync)
{}

QCoro::Task<Result<void>> GuardedNodeWriter::upsertNode(Node node)
{
    // Made once: the request sends this row and the queue keeps it, so a replay after a restart
    // sends the very row this write did.
    const QJsonObject row = node.toJson();
    SyncGuardOptions options;
    options.dedupeKey = node.id;
    options.persistPayload = row;
    BackendClient *client = &_client;
    SyncCoordinator::Write write = [client, row] {
        return node_write_requests::upsertNode(*client, row);
    };
    return _guarded(QStringLiteral("upsertNode"), std::move(write),
                    QStringLiteral("Error upserting node: "), std::move(options));
}

QCoro::Task<Result<void>> GuardedNodeWriter::deleteNode(QString id)
{
    SyncGuardOptions options;
    options.dedupeKey = id;
    // The replay reads the id back under this same key, so the two must change together.
    options.persistPayload = QJsonObject{{QStringLiteral("id"), id}};
    BackendClient *client = &_client;
    SyncCoordinator::Write write = [client, id] {
        return node_write_requests::deleteNode(*client, id);
    };
    return _guarded(QStringLiteral("deleteNode"), std::move(write),
                    QStringLiteral("Error deleting node: "), std::move(options));
}

namespace {

// deleteNodes() is a plain function that passes on a Task, so its empty case needs a coroutine to
// make a finished one.
QCoro::Task<Result<void>> guardedNodeWriterSendsNothing()
{
    co_return Result<void>();
}

} // namespace

QCoro::Task<Result<void>> GuardedNodeWriter::deleteNodes(QStringList ids)
{
    if (ids.isEmpty())
        return guardedNodeWriterSendsNothing();
    SyncGuardOptions options;
    // With no dedupe key and no "id" in the payload, the queue keys this write by its own
    // operation id, so two queued list deletes do not replace each other.
    options.persistPayload = QJsonObject{{QStringLiteral("ids"), QJsonArray::fromStringList(ids)}};
    BackendClient *client = &_client;
    SyncCoordinator::Write write = [client, ids] {
        return node_write_requests::deleteNodes(*client, ids);
    };
    return _guarded(QStringLiteral("deleteNodes"), std::move(write),
                    QStringLiteral("Error deleting nodes: "), std::move(options));
}

QCoro::Task<Result<void>> GuardedNodeWriter::_guarded(QString kind, SyncCoordinator::Write write,
                                                      QString failurePrefix,
                                                      SyncGuardOptions options)
{
    const Result<void> result =
        co_await _sync.guard(std::move(write), std::move(kind), std::move(options));
    // A write that went into the queue also arrives here as a failure, so the debug line does not
    // mean the edit is lost.
    if (!result)
        co_return logFailure(lcBackend(), failurePrefix, result.error());
    co_return Result<void>();
}
