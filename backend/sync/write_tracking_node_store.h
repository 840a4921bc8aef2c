#pragma once

#include "sync/node_store.h"
#include "sync/node_writer.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <type_traits>

// The application state's node store: forwards the reads, the relation writes and the
// procedures to the backend service and the node writes to the node writer, and counts, per node
// id, the writes that have begun and not yet ended. A node reload opens a recording around
// itself; the recording collects every id in flight at its start and every id whose write begins
// while it is open, so that the reload keeps the local version of exactly those nodes. Counted:
// upsertNode (the record's id, unless empty), deleteNode, deleteNodes (each listed id, repeats
// included), completeNode and reopenNode. Results reach the caller unchanged.
class WriteTrackingNodeStore : public NodeStore, public NodeWriter
{
public:
    // An open recording; it stops when it is destroyed (or by stop()), also when the reload
    // around it fails, and keeps its ids for the caller to read. Movable, not copyable; it must
    // not outlive its store.
    class [[nodiscard]] Recording
    {
    public:
        Recording(Recording &&other) noexcept;
        Recording &operator=(Recording &&other) noexcept;
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;
        ~Recording();

        const QSet<QString> &ids() const { return *_ids; }
        bool contains(const QString &id) const { return _ids->contains(id); }
        bool isOpen() const { return _store != nullptr; }
        // Stops collecting now; a second call does nothing.
        void stop();

    private:
        friend class WriteTrackingNodeStore;
        Recording(WriteTrackingNodeStore *store, std::shared_ptr<QSet<QString>> ids);

        WriteTrackingNodeStore *_store;
        std::shared_ptr<QSet<QString>> _ids;
    };

    // The service and the writer stay the store's targets for its whole life.
    WriteTrackingNodeStore(NodeStore &service, NodeWriter &writer);

    QCoro::Task<Result<QList<Node>>> loadNodes(QString workspaceId) override;
    QCoro::Task<Result<QList<Node>>> loadChangedNodes(QString workspaceId, QDateTime since,
                                                      QDateTime until, QStringList ids) override;
    QCoro::Task<Result<QList<Edge>>> loadEdges(QString workspaceId) override;
    QCoro::Task<Result<void>> insertEdge(QJsonObject edge) override;
    QCoro::Task<Result<void>> deleteEdge(QString fromNodeId, QString toNodeId, QString type,
                                         QString workspaceId) override;
    QCoro::Task<Result<void>> upsertNode(Node node) override;
    QCoro::Task<Result<void>> deleteNode(QString id) override;
    QCoro::Task<Result<void>> deleteNodes(QStringList ids) override;
    // Always asks the service for the cascade, whatever the flag says.
    QCoro::Task<Result<std::optional<QJsonObject>>> completeNode(QString id, bool cascadeChildren,
                                                                 QString timeZone) override;
    QCoro::Task<Result<void>> reopenNode(QString id) override;

    // A new recording holding every id now in flight.
    Recording record();

    // The writes of a node now in flight; 0 when none.
    int inFlightCount(const QString &id) const { return _inFlight.value(id); }
    bool anyInFlight() const { return !_inFlight.isEmpty(); }

private:
    template<typename T>
    QCoro::Task<Result<T>>
    _tracked(QStringList ids, std::type_identity_t<std::function<QCoro::Task<Result<T>>()>> write);
    void _begin(const QStringList &ids);
    void _end(const QStringList &ids);
    void _stop(const std::shared_ptr<QSet<QString>> &ids);

    NodeStore &_service;
    NodeWriter &_writer;
    // Never holds 0 or less: an id without a write in flight is absent.
    QHash<QString, int> _inFlight;
    // Open recordings, identified by their set, never by its contents.
    QList<std::shared_ptr<QSet<QString>>> _recordings;
};
