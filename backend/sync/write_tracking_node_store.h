#pragma once

#include "services/node_store.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <type_traits>

// The application state's node store: forwards every operation to the backend service and
// counts, per node id, the writes that have begun and not yet ended. A node reload opens a
// recording around itself; the recording collects every id in flight at its start and every id
// whose write begins while it is open, so that the reload keeps the local version of exactly
// those nodes. Counted: upsertNode (the map's text "id"), deleteNode, deleteNodes (each listed
// id, repeats included), completeNode and reopenNode. Failures reach the caller unchanged.
class WriteTrackingNodeStore : public NodeStore
{
public:
    // A recording is identified by the object itself, never by its contents.
    using Recording = std::shared_ptr<QSet<QString>>;

    // The service stays the store's target for its whole life.
    explicit WriteTrackingNodeStore(NodeStore &service);

    QCoro::Task<QList<QJsonObject>> loadNodes(QString workspaceId) override;
    QCoro::Task<LoadResult<QList<QJsonObject>>> loadNodesResult(QString workspaceId) override;
    QCoro::Task<QList<QJsonObject>> loadEdges(QString workspaceId) override;
    QCoro::Task<> insertEdge(QJsonObject edge) override;
    QCoro::Task<> deleteEdge(QString fromNodeId, QString toNodeId, QString workspaceId) override;
    // Throws JsonTypeError, before counting or sending, when "id" is present but not text.
    QCoro::Task<> upsertNode(QJsonObject node) override;
    QCoro::Task<> deleteNode(QString id) override;
    QCoro::Task<> deleteNodes(QStringList ids) override;
    // Always asks the service for the cascade, whatever the flag says.
    QCoro::Task<std::optional<QJsonObject>> completeNode(QString id, bool cascadeChildren,
                                                         QString timeZone) override;
    QCoro::Task<> reopenNode(QString id) override;

    // A new recording holding every id now in flight. The caller must stop it, also when its
    // reload fails, or it keeps growing with every later write.
    Recording startRecording();
    // Stops exactly this recording; one that is not open changes nothing. The set stays as it
    // is for the caller to read.
    void stopRecording(const Recording &recording);

    // The writes of a node now in flight; 0 when none.
    int inFlightCount(const QString &id) const { return _inFlight.value(id); }
    bool anyInFlight() const { return !_inFlight.isEmpty(); }

private:
    template<typename T = void>
    QCoro::Task<T> _tracked(QStringList ids,
                            std::type_identity_t<std::function<QCoro::Task<T>()>> write);
    void _begin(const QStringList &ids);
    void _end(const QStringList &ids);

    NodeStore &_service;
    // Never holds 0 or less: an id without a write in flight is absent.
    QHash<QString, int> _inFlight;
    QList<Recording> _recordings;
};
