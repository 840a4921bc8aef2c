/*
 * Forwards calls to the service or the writer, and sends the five node writes through _tracked(),
 * which counts their ids in _inFlight until the answer arrives. record() starts a shared set from
 * the ids then in flight, and _begin() adds those of later writes to it. _end() lowers the counts
 * but takes nothing out of a recording, so a write that finishes during a reload stays recorded.
 */
#include "sync/write_tracking_node_store.h"

#include <type_traits>

WriteTrackingNodeStore::WriteTrackingNodeStore(NodeStore &service, NodeWriter &writer)
    : _service(service)
    , _writer(writer)
{}

QCoro::Task<Result<QList<Node>>> WriteTrackingNodeStore::loadNodes(QString workspaceId)
{
    return _service.loadNodes(std::move(workspaceId));
}

QCoro::Task<Result<QList<Node>>> WriteTrackingNodeStore::loadChangedNodes(QString workspaceId,
                                                                          QDateTime since,
                                                                          QDateTime until,
                                                                          QStringList ids)
{
    return _service.loadChangedNodes(std::move(workspaceId), std::move(since), std::move(until),
                                     std::move(ids));
}

QCoro::Task<Result<QList<Edge>>> WriteTrackingNodeStore::loadEdges(QString workspaceId)
{
    return _service.loadEdges(std::move(workspaceId));
}

QCoro::Task<Result<void>> WriteTrackingNodeStore::insertEdge(QJsonObject edge)
{
    return _service.insertEdge(std::move(edge));
}

QCoro::Task<Result<void>> WriteTrackingNodeStore::deleteEdge(QString fromNodeId, QString toNodeId,
                                                             QString type, QString workspaceId)
{
    return _service.deleteEdge(std::move(fromNodeId), std::move(toNodeId), std::move(type),
                               std::move(workspaceId));
}

QCoro::Task<Result<void>> WriteTrackingNodeStore::upsertNode(Node node)
{
    // Not a coroutine itself: the compiler mishandles closures made inside one.
    QStringList ids;
    // A node without an id is still written through _tracked(), with an empty list, so nothing is
    // counted or recorded for it.
    if (!node.id.isEmpty())
        ids.append(node.id);
    return _tracked<void>(ids, [this, node] { return _writer.upsertNode(node); });
}

QCoro::Task<Result<void>> WriteTrackingNodeStore::deleteNode(QString id)
{
    return _tracked<void>({id}, [this, id] { return _writer.deleteNode(id); });
}

QCoro::Task<Result<void>> WriteTrackingNodeStore::deleteNodes(QStringList ids)
{
    return _tracked<void>(ids, [this, ids] { return _writer.deleteNodes(ids); });
}

QCoro::Task<Result<std::optional<QJsonObject>>>
WriteTrackingNodeStore::completeNode(QString id, bool cascadeChildren, QString timeZone)
{
    Q_UNUSED(cascadeChildren) // every caller wants the children completed too
    return _tracked<std::optional<QJsonObject>>(
        {id}, [this, id, timeZone] { return _service.completeNode(id, true, timeZone); });
}

QCoro::Task<Result<void>> WriteTrackingNodeStore::reopenNode(QString id)
{
    return _tracked<void>({id}, [this, id] { return _service.reopenNode(id); });
}

// std::type_identity_t keeps the closure out of template deduction, so callers name T and the
// closure converts to std::function. Both parameters are taken by value because they must live in
// the coroutine's frame across the await.
template<typename T>
QCoro::Task<Result<T>> WriteTrackingNodeStore::_tracked(
    QStringList ids, std::type_identity_t<std::function<QCoro::Task<Result<T>>()>> write)
{
    // Counting comes before write() is called, so a recording opened while the write waits already
    // finds its ids.
    _begin(ids);
    Result<T> result = co_await write();
    _end(ids);
    co_return result;
}

void WriteTrackingNodeStore::_begin(const QStringList &ids)
{
    // A missing id starts at 0. Repeats count separately: deleteNodes({"a", "a"}) raises "a" to 2,
    // and _end(), given the same list, lowers it twice and removes it.
    for (const QString &id : ids)
        _inFlight[id] += 1;
    for (const auto &recording : std::as_const(_recordings)) {
        for (const QString &id : ids)
            recording->insert(id);
    }
}

void WriteTrackingNodeStore::_end(const QStringList &ids)
{
    for (const QString &id : ids) {
        const int left = _inFlight.value(id, 1) - 1;
        // The entry must go at zero because record() copies every key and anyInFlight() only asks
        // whether the hash is empty.
        if (left <= 0)
            _inFlight.remove(id);
        else
            _inFlight[id] = left;
    }
}

WriteTrackingNodeStore::Recording WriteTrackingNodeStore::record()
{
    auto ids = std::make_shared<QSet<QString>>();
    for (auto it = _inFlight.cbegin(); it != _inFlight.cend(); ++it)
        ids->insert(it.key());
    // The list and the returned Recording share one set, so ids that _begin() inserts later show
    // up in the caller's ids().
    _recordings.append(ids);
    return Recording(this, ids);
}

void WriteTrackingNodeStore::_stop(const std::shared_ptr<QSet<QString>> &ids)
{
    _recordings.removeOne(ids);
}

WriteTrackingNodeStore::Recording::Recording(WriteTrackingNodeStore *store,
                                             std::shared_ptr<QSet<QString>> ids)
    : _store(store)
    , _ids(std::move(ids))
{}

WriteTrackingNodeStore::Recording::Recording(Recording &&other) noexcept
    : _store(std::exchange(other._store, nullptr))
    , _ids(other._ids) // the moved-from recording keeps its (stopped) ids readable
{}

WriteTrackingNodeStore::Recording &
WriteTrackingNodeStore::Recording::operator=(Recording &&other) noexcept
{
    if (this != &other) {
        // The recording held so far must be closed first; once _store and _ids are overwritten,
        // nothing could take its set out of _recordings.
        stop();
        _store = std::exchange(other._store, nullptr);
        _ids = other._ids;
    }
    return *this;
}

WriteTrackingNodeStore::Recording::~Recording()
{
    stop();
}

void WriteTrackingNodeStore::Recording::stop()
{
    // Clearing _store first makes a later stop(), such as the destructor's, do nothing, while _ids
    // stays readable.
    if (_store)
        std::exchange(_store, nullptr)->_stop(_ids);
}
