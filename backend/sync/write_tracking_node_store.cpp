#include "sync/write_tracking_node_store.h"

#include "records/json_read.h"

#include <exception>
#include <type_traits>

WriteTrackingNodeStore::WriteTrackingNodeStore(NodeStore &service)
    : _service(service)
{}

QCoro::Task<QList<QJsonObject>> WriteTrackingNodeStore::loadNodes(QString workspaceId)
{
    return _service.loadNodes(std::move(workspaceId));
}

QCoro::Task<LoadResult<QList<QJsonObject>>>
WriteTrackingNodeStore::loadNodesResult(QString workspaceId)
{
    return _service.loadNodesResult(std::move(workspaceId));
}

QCoro::Task<QList<QJsonObject>> WriteTrackingNodeStore::loadEdges(QString workspaceId)
{
    return _service.loadEdges(std::move(workspaceId));
}

QCoro::Task<> WriteTrackingNodeStore::insertEdge(QJsonObject edge)
{
    return _service.insertEdge(std::move(edge));
}

QCoro::Task<> WriteTrackingNodeStore::deleteEdge(QString fromNodeId, QString toNodeId,
                                                 QString workspaceId)
{
    return _service.deleteEdge(std::move(fromNodeId), std::move(toNodeId), std::move(workspaceId));
}

namespace {

// A failure found before anything was counted, handed over the way a failed write is.
QCoro::Task<> failedBeforeSending(std::exception_ptr failure)
{
    std::rethrow_exception(failure);
    co_return;
}

} // namespace

QCoro::Task<> WriteTrackingNodeStore::upsertNode(QJsonObject node)
{
    // Not a coroutine itself: the compiler mishandles closures made inside one.
    QStringList ids;
    try {
        const std::optional<QString> id = json_read::text(node, QLatin1String("id"));
        if (id && !id->isEmpty())
            ids.append(*id);
    } catch (...) {
        return failedBeforeSending(std::current_exception());
    }
    return _tracked(ids, [this, node] { return _service.upsertNode(node); });
}

QCoro::Task<> WriteTrackingNodeStore::deleteNode(QString id)
{
    return _tracked({id}, [this, id] { return _service.deleteNode(id); });
}

QCoro::Task<> WriteTrackingNodeStore::deleteNodes(QStringList ids)
{
    return _tracked(ids, [this, ids] { return _service.deleteNodes(ids); });
}

QCoro::Task<std::optional<QJsonObject>>
WriteTrackingNodeStore::completeNode(QString id, bool cascadeChildren, QString timeZone)
{
    Q_UNUSED(cascadeChildren) // every caller wants the children completed too
    return _tracked<std::optional<QJsonObject>>(
        {id}, [this, id, timeZone] { return _service.completeNode(id, true, timeZone); });
}

QCoro::Task<> WriteTrackingNodeStore::reopenNode(QString id)
{
    return _tracked({id}, [this, id] { return _service.reopenNode(id); });
}

template<typename T>
QCoro::Task<T>
WriteTrackingNodeStore::_tracked(QStringList ids,
                                 std::type_identity_t<std::function<QCoro::Task<T>()>> write)
{
    _begin(ids);
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    try {
        if constexpr (std::is_void_v<T>)
            co_await write();
        else
            result = co_await write();
    } catch (...) {
        failure = std::current_exception();
    }
    _end(ids);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}

void WriteTrackingNodeStore::_begin(const QStringList &ids)
{
    for (const QString &id : ids)
        _inFlight[id] += 1;
    for (const Recording &recording : std::as_const(_recordings)) {
        for (const QString &id : ids)
            recording->insert(id);
    }
}

void WriteTrackingNodeStore::_end(const QStringList &ids)
{
    for (const QString &id : ids) {
        const int left = _inFlight.value(id, 1) - 1;
        if (left <= 0)
            _inFlight.remove(id);
        else
            _inFlight[id] = left;
    }
}

WriteTrackingNodeStore::Recording WriteTrackingNodeStore::startRecording()
{
    auto recording = std::make_shared<QSet<QString>>();
    for (auto it = _inFlight.cbegin(); it != _inFlight.cend(); ++it)
        recording->insert(it.key());
    _recordings.append(recording);
    return recording;
}

void WriteTrackingNodeStore::stopRecording(const Recording &recording)
{
    _recordings.removeOne(recording);
}
