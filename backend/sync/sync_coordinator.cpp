#include "sync/sync_coordinator.h"

#include "sync/pending_writes_store.h"
#include "sync/persisted_write.h"

#include <QJsonArray>
#include <QPointer>
#include <QUuid>

namespace {

const QString kUpsertNode = QStringLiteral("upsertNode");
const QString kDeleteNode = QStringLiteral("deleteNode");
const QString kDeleteNodes = QStringLiteral("deleteNodes");
const QString kDeleteNodeComment = QStringLiteral("deleteNodeComment");

// The key a stored write is superseded by: the payload's text "id", else the write's own id.
QString storedDedupeKey(const QJsonObject &payload, const QString &writeId)
{
    const QJsonValue id = payload.value(u"id");
    return id.isString() ? id.toString() : writeId;
}

// The key a guarded write goes into the queue under: the one it names, else the stored one.
QString queuedDedupeKey(const SyncGuardOptions &options, const QString &writeId)
{
    return options.dedupeKey ? *options.dedupeKey
                             : storedDedupeKey(*options.persistPayload, writeId);
}

} // namespace

SyncCoordinator::SyncCoordinator(PendingWritesStore &store, ReplayFactory replayFactory,
                                 UserIdSource currentUserId, std::unique_ptr<SyncTimers> timers,
                                 QObject *parent)
    : QObject(parent)
    , _store(store)
    , _timers(timers ? std::move(timers) : std::make_unique<SyncTimers>())
    , _replayFactory(std::move(replayFactory))
    , _currentUserId(std::move(currentUserId))
{}

SyncCoordinator::~SyncCoordinator()
{
    dispose();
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

int SyncCoordinator::writesWaitingFor(const QString &userId) const
{
    if (userId.isEmpty())
        return 0;
    // Counted as the queue will hold them: a newer write of the same kind and key replaces one.
    QSet<QString> writes;
    for (const OpPtr &op : _queue) {
        if (_isMine(*op, userId))
            writes.insert(op->kind + u'\n' + op->dedupeKey);
    }
    for (auto flight = _inFlight.cbegin(); flight != _inFlight.cend(); ++flight) {
        // Only what a failure would queue: a kind without a replay is dropped then.
        if (flight->userId != userId || !flight->options.persistPayload ||
            !_replayFactory(flight->kind, *flight->options.persistPayload))
            continue;
        const QString key = queuedDedupeKey(flight->options, QStringLiteral("flight-") +
                                                                 QString::number(flight.key()));
        writes.insert(flight->kind + u'\n' + key);
    }
    return int(writes.size());
}

QCoro::Task<Result<void>> SyncCoordinator::guard(Write write, QString kind, GuardOptions options)
{
    QPointer<SyncCoordinator> self(this);
    // The write belongs to whoever was signed in when it began, also when the session has
    // ended by the time it fails (a flush at sign-out).
    const QString userId = _currentUserId();
    // Known while it runs, so that a quit before its answer can keep it for the next start.
    const quint64 flight = ++_flights;
    if (options.persistPayload)
        _inFlight.insert(flight, {write, kind, options, userId});
    const struct Landed
    {
        QPointer<SyncCoordinator> self;
        quint64 flight;
        ~Landed()
        {
            if (self)
                self->_inFlight.remove(flight);
        }
    } landed{self, flight};
    std::optional<BackendFailure> failure;
    for (int round = 1; round <= 2; ++round) {
        if (round == 2)
            co_await _timers->sleep(retryDelay);
        const Result<void> result = co_await write();
        failure.reset();
        if (!result)
            failure = result.error();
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
            co_return Result<void>();
        }
    }
    if (!failure) // the coordinator went away during a successful attempt
        co_return Result<void>();
    if (self) {
        if (failure->noResponse)
            _setOffline(true);
        if (options.persistPayload)
            failure->queued = _enqueue(std::move(write), kind, options, userId);
    }
    const BackendFailure last = *failure;
    co_return last;
}

void SyncCoordinator::_markOnline()
{
    _setOffline(false);
}

void SyncCoordinator::_setOffline(bool offline)
{
    if (_isOffline == offline)
        return;
    _isOffline = offline;
    emit offlineChanged(offline);
}

void SyncCoordinator::_setPendingCount(int count)
{
    if (_pendingCount == count)
        return;
    _pendingCount = count;
    emit pendingCountChanged(count);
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

bool SyncCoordinator::_enqueue(Write write, const QString &kind, const GuardOptions &options,
                               const QString &userId)
{
    const QJsonObject &payload = *options.persistPayload;
    // Without a session the write could never be sent again; a kind without a replay could not
    // come back after a restart.
    if (userId.isEmpty() || !_replayFactory(kind, payload))
        return false;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString dedupeKey = queuedDedupeKey(options, id);
    // The new write carries the latest state; an older queued one of the same key would only
    // be overwritten by it.
    _queue.removeIf(
        [&](const OpPtr &op) { return op->kind == kind && op->dedupeKey == dedupeKey; });
    _queue.append(std::make_shared<PendingOp>(
        PendingOp{id, kind, std::move(write), dedupeKey, payload, userId, 0}));
    _publish();
    if (_mineCount() > 0)
        _ensureRetryTimer();
    return true;
}

void SyncCoordinator::_publish()
{
    const int mine = _mineCount();
    _setPendingCount(mine);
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
    if (count > 0)
        emit drained(count);
}

void SyncCoordinator::forgetWritesOf(const QString &userId)
{
    if (userId.isEmpty())
        return;
    if (_queue.removeIf([&](const OpPtr &op) { return op->userId == userId; }) == 0)
        return;
    _persistPersistable();
    _setPendingCount(_mineCount());
    _cancelRetryTimerIfIdle();
}

int SyncCoordinator::handOver(const QStringList &from, const QString &to, const Carry &carry)
{
    if (to.isEmpty())
        return 0;
    int given = 0;
    const qsizetype before = _queue.size();
    _queue.removeIf([&](const OpPtr &op) {
        if (!from.contains(op->userId))
            return false;
        std::optional<QJsonObject> payload;
        if (op->payload)
            payload = carry(op->kind, *op->payload);
        Write run = payload ? _replayFactory(op->kind, *payload) : Write{};
        if (!run)
            return true;
        // Sent from the new payload: the write it was queued with names the old one.
        op->run = std::move(run);
        op->payload = std::move(payload);
        op->userId = to;
        op->attempts = 0;
        ++given;
        return false;
    });
    if (given == 0 && _queue.size() == before)
        return 0;
    _persistPersistable();
    currentUserChanged();
    return given;
}

void SyncCoordinator::_persistPersistable()
{
    QList<PersistedWrite> writes;
    for (const OpPtr &op : _queue) {
        if (op->payload)
            writes.append(PersistedWrite(op->id, op->kind, *op->payload, op->userId));
    }
    _store.saveAll(writes);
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
    co_await _retryAll();
}

QCoro::Task<> SyncCoordinator::_retryAll()
{
    if (_replayRunning || _queue.isEmpty())
        co_return;
    _replayRunning = true;
    QPointer<SyncCoordinator> self(this);
    const QList<OpPtr> snapshot = _queue;
    for (const OpPtr &op : snapshot) {
        // A guarded write may have superseded it, or the user changed, while a run awaited.
        if (!_queue.contains(op) || !_isMine(*op, _currentUserId()))
            continue;
        const Result<void> result = co_await op->run();
        if (!self)
            co_return;
        if (result) {
            _markOnline();
            // A write superseded while it ran was counted by _drop already, or was replaced
            // by a newer queued one that counts when it is sent: count each write once.
            if (_queue.removeOne(op))
                ++_replayedCount;
            continue;
        }
        if (result.error().noResponse)
            _setOffline(true);
        if (++op->attempts < maxReplays)
            continue;
        // Superseded during its last run: a newer write already succeeded.
        if (_queue.removeOne(op))
            emit permanentFailure(op->kind, result.error());
    }
    _replayRunning = false;
    _publish();
}

void SyncCoordinator::start()
{
    if (_started)
        return;
    _started = true;
    _markOnline();
    _restorePersisted();
    if (_mineCount() > 0)
        _ensureRetryTimer();
}

void SyncCoordinator::_restorePersisted()
{
    for (const PersistedWrite &write : _store.loadAll()) {
        Write run = _replayFactory(write.kind(), write.payload());
        if (!run)
            continue;
        _queue.append(std::make_shared<PendingOp>(PendingOp{
            write.id(), write.kind(), std::move(run), storedDedupeKey(write.payload(), write.id()),
            write.payload(), write.userId(), 0}));
    }
    const int mine = _mineCount();
    _setPendingCount(mine);
    _draining = mine > 0;
}

void SyncCoordinator::persistUnconfirmed()
{
    const QList<InFlight> flying = _inFlight.values();
    for (const InFlight &write : flying)
        _enqueue(write.run, write.kind, write.options, write.userId);
}

void SyncCoordinator::dispose()
{
    _timers->stopPeriodic();
}

void SyncCoordinator::currentUserChanged()
{
    const int mine = _mineCount();
    _setPendingCount(mine);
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
    return userId.isEmpty() ? QList<QJsonObject>() : pendingNodeUpsertsOf({userId});
}

QList<QJsonObject> SyncCoordinator::pendingNodeUpsertsOf(const QStringList &userIds) const
{
    QList<QJsonObject> maps;
    for (const OpPtr &op : _queue) {
        if (op->kind == kUpsertNode && op->payload && !op->userId.isEmpty() &&
            userIds.contains(op->userId))
            maps.append(*op->payload);
    }
    return maps;
}

Result<QSet<QString>> SyncCoordinator::pendingNodeDeletes() const
{
    const QString userId = _currentUserId();
    QSet<QString> ids;
    for (const OpPtr &op : _queue) {
        if (!op->payload || !_isMine(*op, userId))
            continue;
        if (op->kind == kDeleteNode && op->payload->contains(u"id")) {
            const std::optional<QString> id = PersistedWrite::payloadId(*op->payload);
            if (!id)
                return BackendFailure::local(QStringLiteral("A queued delete names no text id"));
            ids.insert(*id);
        } else if (op->kind == kDeleteNodes && op->payload->value(u"ids").isArray()) {
            const std::optional<QStringList> listed = PersistedWrite::payloadIds(*op->payload);
            if (!listed)
                return BackendFailure::local(QStringLiteral("A queued delete names no text ids"));
            ids.unite(QSet<QString>(listed->begin(), listed->end()));
        }
    }
    return ids;
}
