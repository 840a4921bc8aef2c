#include "sync/sync_coordinator.h"

#include "client/backend_client.h"
#include "client/data_api_error.h"
#include "records/json_type_error.h"
#include "services/node_write_requests.h"
#include "services/supabase_service.h"
#include "session/auth_error.h"
#include "sync/app_state_sync_host.h"
#include "sync/pending_writes_store.h"
#include "sync/persisted_write.h"

#include <QJsonArray>
#include <QPointer>
#include <QUuid>

#include <stdexcept>

namespace {

const QString kUpsertNode = QStringLiteral("upsertNode");
const QString kDeleteNode = QStringLiteral("deleteNode");
const QString kDeleteNodes = QStringLiteral("deleteNodes");
const QString kDeleteNodeComment = QStringLiteral("deleteNodeComment");

QString payloadId(const QJsonObject &payload)
{
    const QJsonValue id = payload.value(u"id");
    if (!id.isString())
        throw JsonTypeError(QStringLiteral("id"), QStringLiteral("text"));
    return id.toString();
}

QStringList payloadIds(const QJsonObject &payload)
{
    const QJsonValue ids = payload.value(u"ids");
    if (!ids.isArray())
        throw JsonTypeError(QStringLiteral("ids"), QStringLiteral("list"));
    QStringList result;
    for (const QJsonValue &id : ids.toArray()) {
        if (!id.isString())
            throw JsonTypeError(QStringLiteral("ids"), QStringLiteral("list of texts"));
        result.append(id.toString());
    }
    return result;
}

// The key a stored write is superseded by: the payload's text "id", else the write's own id.
QString storedDedupeKey(const QJsonObject &payload, const QString &writeId)
{
    const QJsonValue id = payload.value(u"id");
    return id.isString() ? id.toString() : writeId;
}

} // namespace

SyncCoordinator &SyncCoordinator::instance()
{
    static SyncCoordinator coordinator;
    return coordinator;
}

SyncCoordinator::SyncCoordinator(std::unique_ptr<SyncTimers> timers, ReplayFactory replayFactory,
                                 UserIdSource currentUserId, QObject *parent)
    : QObject(parent)
    , _timers(timers ? std::move(timers) : std::make_unique<SyncTimers>())
    , _replayFactory(replayFactory ? std::move(replayFactory) : &SyncCoordinator::_replayFor)
    , _currentUserId(currentUserId ? std::move(currentUserId) : &SyncCoordinator::_signedInUserId)
{}

SyncCoordinator::~SyncCoordinator()
{
    dispose();
}

QString SyncCoordinator::_signedInUserId()
{
    const auto user = SupabaseService::instance().currentUser();
    return user ? user->id : QString();
}

SyncCoordinator::Write SyncCoordinator::_replayFor(const QString &kind, const QJsonObject &payload)
{
    // Each run reads its payload when it is sent, so a damaged payload fails that attempt.
    if (kind == kUpsertNode)
        return [payload]() -> QCoro::Task<> {
            co_await node_write_requests::upsertNode(SupabaseService::instance().client(), payload);
        };
    if (kind == kDeleteNode)
        return [payload]() -> QCoro::Task<> {
            co_await node_write_requests::deleteNode(SupabaseService::instance().client(),
                                                     payloadId(payload));
        };
    if (kind == kDeleteNodes)
        return [payload]() -> QCoro::Task<> {
            co_await node_write_requests::deleteNodes(SupabaseService::instance().client(),
                                                      payloadIds(payload));
        };
    if (kind == kDeleteNodeComment)
        return [payload]() -> QCoro::Task<> {
            co_await node_write_requests::deleteNodeComment(SupabaseService::instance().client(),
                                                            payloadId(payload));
        };
    return {};
}

bool SyncCoordinator::isNoResponse(const std::exception_ptr &failure)
{
    // The client's requests report a missing answer as status 0; other errors with status 0
    // (no session, no client) are local and say nothing about the connection.
    try {
        std::rethrow_exception(failure);
    } catch (const DataApiError &error) {
        return error.status() == 0;
    } catch (const AuthError &error) {
        return error.status() == 0;
    } catch (...) {
        return false;
    }
}

bool SyncCoordinator::_isMine(const PendingOp &op, const QString &userId) const
{
    return !userId.isEmpty() && op.userId == userId;
}

int SyncCoordinator::_mineCount() const
{
    const QString userId = _currentUserId();
    int count = 0;
    for (const OpPtr &op : _queue) {
        if (_isMine(*op, userId))
            ++count;
    }
    return count;
}

QCoro::Task<> SyncCoordinator::guard(Write write, QString kind, GuardOptions options)
{
    QPointer<SyncCoordinator> self(this);
    std::exception_ptr failure;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (attempt == 2)
            co_await _timers->sleep(retryDelay);
        failure = nullptr;
        try {
            co_await write();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            break;
        if (!failure) {
            _markOnline();
            if (options.dedupeKey) {
                _drop(kind, *options.dedupeKey);
                // The node's latest write decides: a queued write of the other single-node kind
                // would, on replay, delete a node the user brought back or revive one just deleted.
                if (kind == QLatin1String("upsertNode"))
                    _drop(QStringLiteral("deleteNode"), *options.dedupeKey);
                else if (kind == QLatin1String("deleteNode"))
                    _drop(QStringLiteral("upsertNode"), *options.dedupeKey);
            }
            co_return;
        }
    }
    if (self) {
        if (isNoResponse(failure))
            _isOffline.setValue(true);
        if (options.persistPayload)
            _enqueue(std::move(write), kind, options);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void SyncCoordinator::_markOnline()
{
    _isOffline.setValue(false);
}

void SyncCoordinator::_drop(const QString &kind, const QString &dedupeKey)
{
    const qsizetype removed = _queue.removeIf(
        [&](const OpPtr &op) { return op->kind == kind && op->dedupeKey == dedupeKey; });
    if (removed == 0)
        return;
    // A queued write overtaken by a successful newer one counts as sent.
    _replayedCount += int(removed);
    _publish();
}

void SyncCoordinator::_enqueue(Write write, const QString &kind, const GuardOptions &options)
{
    const QString userId = _currentUserId();
    const QJsonObject &payload = *options.persistPayload;
    // Without a session the write could never be sent again; a kind without a replay could not
    // come back after a restart.
    if (userId.isEmpty() || !_replayFactory(kind, payload))
        return;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString dedupeKey = options.dedupeKey ? *options.dedupeKey : storedDedupeKey(payload, id);
    // The new write carries the latest state; an older queued one of the same key would only
    // be overwritten by it.
    _queue.removeIf(
        [&](const OpPtr &op) { return op->kind == kind && op->dedupeKey == dedupeKey; });
    _queue.append(std::make_shared<PendingOp>(
        PendingOp{id, kind, std::move(write), dedupeKey, payload, userId, 0}));
    _publish();
    _ensureRetryTimer();
}

void SyncCoordinator::_publish()
{
    const int mine = _mineCount();
    _pendingCount.setValue(mine);
    _persistPersistable();
    _cancelRetryTimerIfIdle();
    if (mine > 0) {
        _draining = true;
        return;
    }
    if (!_draining || _currentUserId().isEmpty())
        return;
    _draining = false;
    const int count = _replayedCount;
    _replayedCount = 0;
    if (count > 0 && onDrained)
        onDrained(count);
}

void SyncCoordinator::_persistPersistable()
{
    QList<PersistedWrite> writes;
    for (const OpPtr &op : _queue) {
        if (op->payload)
            writes.append(PersistedWrite(op->id, op->kind, *op->payload, op->userId));
    }
    PendingWritesStore::instance().saveAll(writes);
}

void SyncCoordinator::_cancelRetryTimerIfIdle()
{
    if (_mineCount() == 0)
        _timers->stopPeriodic();
}

void SyncCoordinator::_ensureRetryTimer()
{
    if (_timers->periodicActive())
        return;
    _timers->startPeriodic(replayInterval, [this] { _tick(); });
}

QCoro::Task<> SyncCoordinator::_tick()
{
    try {
        co_await _retryAll();
    } catch (...) {
        // The next tick tries again; nothing of a replay may reach the event loop.
    }
}

QCoro::Task<> SyncCoordinator::_retryAll()
{
    if (_replayRunning || _queue.isEmpty())
        co_return;
    _replayRunning = true;
    QPointer<SyncCoordinator> self(this);
    const QList<OpPtr> snapshot = _queue;
    std::exception_ptr escaped;
    try {
        for (const OpPtr &op : snapshot) {
            // A guarded write may have superseded it, or the user changed, while a run awaited.
            if (!_queue.contains(op) || !_isMine(*op, _currentUserId()))
                continue;
            std::exception_ptr failure;
            try {
                co_await op->run();
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return;
            if (!failure) {
                _markOnline();
                // A write superseded while it ran was counted by _drop already, or was replaced
                // by a newer queued one that counts when it is sent: count each write once.
                if (_queue.removeOne(op))
                    ++_replayedCount;
                continue;
            }
            if (isNoResponse(failure))
                _isOffline.setValue(true);
            if (++op->attempts < maxReplays)
                continue;
            // Superseded during its last run: a newer write already succeeded.
            if (_queue.removeOne(op))
                _reportPermanentFailure(op->kind, failure);
        }
    } catch (...) {
        escaped = std::current_exception();
    }
    _replayRunning = false;
    _publish();
    if (escaped)
        std::rethrow_exception(escaped);
}

void SyncCoordinator::_reportPermanentFailure(const QString &kind,
                                              const std::exception_ptr &failure)
{
    if (!onPermanentFailure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        onPermanentFailure(kind, error);
    } catch (...) {
        onPermanentFailure(kind, std::runtime_error("The write failed"));
    }
}

void SyncCoordinator::start()
{
    if (_started)
        return;
    _started = true;
    try {
        _markOnline();
        _restorePersisted();
        if (_mineCount() > 0)
            _ensureRetryTimer();
    } catch (...) {
        // The program goes on with whatever was restored.
    }
    if (BackendClient *client = BackendClient::shared())
        connect(client, &BackendClient::authStateChanged, this, [this] { currentUserChanged(); });
}

void SyncCoordinator::_restorePersisted()
{
    for (const PersistedWrite &write : PendingWritesStore::instance().loadAll()) {
        Write run = _replayFactory(write.kind(), write.payload());
        if (!run)
            continue;
        _queue.append(std::make_shared<PendingOp>(PendingOp{
            write.id(), write.kind(), std::move(run), storedDedupeKey(write.payload(), write.id()),
            write.payload(), write.userId(), 0}));
    }
    const int mine = _mineCount();
    _pendingCount.setValue(mine);
    _draining = mine > 0;
}

void SyncCoordinator::dispose()
{
    _timers->stopPeriodic();
}

void SyncCoordinator::currentUserChanged()
{
    const int mine = _mineCount();
    _pendingCount.setValue(mine);
    if (mine > 0) {
        _draining = true;
        _ensureRetryTimer();
    } else {
        _timers->stopPeriodic();
    }
}

QList<QJsonObject> SyncCoordinator::pendingNodeUpserts() const
{
    const QString userId = _currentUserId();
    QList<QJsonObject> maps;
    for (const OpPtr &op : _queue) {
        if (op->kind == kUpsertNode && op->payload && _isMine(*op, userId))
            maps.append(*op->payload);
    }
    return maps;
}

QSet<QString> SyncCoordinator::pendingNodeDeletes() const
{
    const QString userId = _currentUserId();
    QSet<QString> ids;
    for (const OpPtr &op : _queue) {
        if (!op->payload || !_isMine(*op, userId))
            continue;
        if (op->kind == kDeleteNode && op->payload->contains(u"id"))
            ids.insert(payloadId(*op->payload));
        else if (op->kind == kDeleteNodes && op->payload->value(u"ids").isArray()) {
            const QStringList listed = payloadIds(*op->payload);
            ids.unite(QSet<QString>(listed.begin(), listed.end()));
        }
    }
    return ids;
}

void SyncCoordinator::reportTo(AppStateSyncHost &host)
{
    onPermanentFailure = [&host](const QString &kind, const std::exception &error) {
        host.handlePermanentSyncFailure(kind, error);
    };
    onDrained = [&host](int count) { host._showSyncedConfirmation(count); };
}
