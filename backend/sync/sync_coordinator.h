#pragma once

#include "client/result.h"
#include "sync/sync_guard_options.h"
#include "sync/sync_timers.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PendingWritesStore;

// The one coordinator of the program's backend writes.
//
// guard() runs a write, retries it once after 400 ms and lets a second failure through to the
// caller. A write that fails twice and carries a payload of a kind the queue can replay
// ("upsertNode", "deleteNode", "deleteNodes", "deleteNodeComment") also joins the queue of
// pending writes, under the user signed in when it began, so that an edit made offline is not
// lost. The queue is kept in PendingWritesStore, restored by start(), and replayed every 25 s
// while the signed-in user has writes in it; a write is given up after its sixth failed replay
// and reported by permanentFailure(). drained() tells how many writes were sent (or superseded
// by a newer successful write of the same kind and key) once the user's queue is empty again.
//
// Only the signed-in user's writes are replayed, counted and overlaid; the writes of other users
// wait in storage for their own session, and nothing is replayed without a session.
//
// Everything runs on the UI thread; guarded writes and a replay interleave only at awaits.
class SyncCoordinator : public QObject
{
    Q_OBJECT
    // The number of the signed-in user's queued writes as last published.
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    // True after a write found no backend to answer it; false after any successful write.
    Q_PROPERTY(bool offline READ isOffline NOTIFY offlineChanged)

public:
    // Sends one write; fails when the backend refuses or does not answer.
    using Write = std::function<QCoro::Task<Result<void>>()>;
    // The function that sends a stored write of this kind, or an empty one when the kind cannot
    // be replayed. The function fails when the payload lacks what its kind reads.
    using ReplayFactory = std::function<Write(const QString &kind, const QJsonObject &payload)>;
    // The signed-in user's id, or an empty text when nobody is signed in.
    using UserIdSource = std::function<QString()>;

    static constexpr std::chrono::milliseconds retryDelay{400};
    static constexpr std::chrono::milliseconds replayInterval{25000};
    static constexpr int maxReplays = 6;

    using GuardOptions = SyncGuardOptions;

    // The program's coordinator (Backend::instance()->sync()); nothing in the backend calls it.
    static SyncCoordinator &instance();

    // Empty timers take real ones.
    SyncCoordinator(PendingWritesStore &store, ReplayFactory replayFactory,
                    UserIdSource currentUserId, std::unique_ptr<SyncTimers> timers = {},
                    QObject *parent = nullptr);
    ~SyncCoordinator() override;

    // Succeeds when an attempt succeeded; otherwise answers the second attempt's failure. The
    // write may be run again later from the queue, so it must own everything it uses; it waits
    // there for the user signed in when it began.
    QCoro::Task<Result<void>> guard(Write write, QString kind, GuardOptions options = {});

    // Restores the stored queue and arms the replay when the signed-in user has writes waiting.
    // Only the first call does anything; an unreadable stored write is skipped.
    void start();
    // Stops the replay timer.
    void dispose();
    // The writes still waiting for an answer join the stored queue under their users, to be
    // sent again at the next start unless an answer arrives first (the program is quitting).
    void persistUnconfirmed();
    // The signed-in user changed: republishes the count and arms or stops the replay. The
    // Backend calls it on every sign-in event; tests call it directly.
    void currentUserChanged();

    // Drops every queued write of the user, in memory and in storage (the account is gone).
    void forgetWritesOf(const QString &userId);

    // How a write handed to another user is carried over: its new payload, or none to drop it.
    using Carry =
        std::function<std::optional<QJsonObject>(const QString &kind, const QJsonObject &payload)>;
    // Gives the queued writes of the users in `from`, whose accounts are gone for good (guests
    // the backend removed), to the user `to`, each payload as `carry` makes it; answers how many
    // were given.
    int handOver(const QStringList &from, const QString &to, const Carry &carry);

    // The node maps of the user's queued "upsertNode" writes, in queue order.
    QList<QJsonObject> pendingNodeUpserts() const;
    // The same of the users given.
    QList<QJsonObject> pendingNodeUpsertsOf(const QStringList &userIds) const;
    // The node ids of the user's queued "deleteNode" and "deleteNodes" writes; fails when a
    // stored id is not text.
    Result<QSet<QString>> pendingNodeDeletes() const;

    // The user's queued writes and those under way that join the queue should they fail; for a
    // user whose session has just ended.
    int writesWaitingFor(const QString &userId) const;

    int pendingCount() const { return _pendingCount; }
    bool isOffline() const { return _isOffline; }

signals:
    // A queued write was given up after its last replay; failure is that replay's.
    void permanentFailure(const QString &kind, const BackendFailure &failure);
    // The user's queue has emptied after count (at least 1) writes were sent or superseded.
    void drained(int count);
    void pendingCountChanged(int count);
    void offlineChanged(bool offline);

private:
    struct PendingOp
    {
        QString id;
        QString kind;
        Write run;
        QString dedupeKey;
        std::optional<QJsonObject> payload;
        QString userId;
        int attempts = 0;
    };
    using OpPtr = std::shared_ptr<PendingOp>;

    bool _isMine(const PendingOp &op, const QString &userId) const;
    int _mineCount() const;
    void _markOnline();
    void _setOffline(bool offline);
    void _setPendingCount(int count);
    void _drop(const QString &kind, const QString &dedupeKey);
    // False when the write cannot wait (no session, no replay of its kind).
    bool _enqueue(Write write, const QString &kind, const GuardOptions &options,
                  const QString &userId);
    void _publish();
    void _persistPersistable();
    void _cancelRetryTimerIfIdle();
    void _ensureRetryTimer();
    QCoro::Task<> _tick();
    QCoro::Task<> _retryAll();
    void _restorePersisted();

    struct InFlight
    {
        Write run;
        QString kind;
        GuardOptions options;
        QString userId;
    };
    // Guarded writes with a replayable payload whose answer has not come yet.
    QHash<quint64, InFlight> _inFlight;
    quint64 _flights = 0;

    PendingWritesStore &_store;
    std::unique_ptr<SyncTimers> _timers;
    ReplayFactory _replayFactory;
    UserIdSource _currentUserId;
    QList<OpPtr> _queue;
    bool _replayRunning = false;
    bool _started = false;
    // Some of the user's writes have waited since the last drain.
    bool _draining = false;
    int _replayedCount = 0;
    int _pendingCount = 0;
    bool _isOffline = false;
};
