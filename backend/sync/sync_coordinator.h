#pragma once

#include "sync/listenable_value.h"
#include "sync/sync_guard_options.h"
#include "sync/sync_timers.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppStateSyncHost;

// The one coordinator of the program's backend writes.
//
// guard() runs a write, retries it once after 400 ms and lets a second failure through to the
// caller. A write that fails twice and carries a payload of a kind the queue can replay
// ("upsertNode", "deleteNode", "deleteNodes", "deleteNodeComment") also joins the queue of
// pending writes, under the signed-in user, so that an edit made offline is not lost. The queue
// is kept in PendingWritesStore, restored by start(), and replayed every 25 s while the
// signed-in user has writes in it; a write is given up after its sixth failed replay and
// reported to onPermanentFailure. onDrained hears how many writes were sent (or superseded by a
// newer successful write of the same kind and key) once the user's queue is empty again.
//
// Only the signed-in user's writes are replayed, counted and overlaid; the writes of other users
// wait in storage for their own session, and nothing is replayed without a session.
//
// Everything runs on the UI thread; guarded writes and a replay interleave only at awaits.
class SyncCoordinator : public QObject
{
    Q_OBJECT

public:
    using Write = std::function<QCoro::Task<>()>;
    // The function that sends a stored write of this kind, or an empty one when the kind cannot
    // be replayed. The function fails when the payload lacks what its kind reads.
    using ReplayFactory = std::function<Write(const QString &kind, const QJsonObject &payload)>;
    // The signed-in user's id, or an empty text when nobody is signed in.
    using UserIdSource = std::function<QString()>;
    using PermanentFailureCallback =
        std::function<void(const QString &kind, const std::exception &error)>;
    using DrainedCallback = std::function<void(int count)>;

    static constexpr std::chrono::milliseconds retryDelay{400};
    static constexpr std::chrono::milliseconds replayInterval{25000};
    static constexpr int maxReplays = 6;

    using GuardOptions = SyncGuardOptions;

    // The coordinator of the program, over the real timers, the shared backend client and its
    // signed-in user.
    static SyncCoordinator &instance();

    // Empty arguments take the program's own: real timers, replays through the shared backend
    // client, the user signed in at the backend service.
    explicit SyncCoordinator(std::unique_ptr<SyncTimers> timers = {},
                             ReplayFactory replayFactory = {}, UserIdSource currentUserId = {},
                             QObject *parent = nullptr);
    ~SyncCoordinator() override;

    // Completes when an attempt succeeded; otherwise throws the second attempt's failure. The
    // write may be run again later from the queue, so it must own everything it uses.
    QCoro::Task<> guard(Write write, QString kind, GuardOptions options = {});

    // Restores the stored queue and arms the replay when the signed-in user has writes waiting.
    // Only the first call does anything; a failure here is swallowed.
    void start();
    // Stops the replay timer.
    void dispose();
    // The signed-in user changed: republishes the count and arms or stops the replay. Called by
    // the backend client's sign-in events once started; tests call it directly.
    void currentUserChanged();

    // The node maps of the user's queued "upsertNode" writes, in queue order.
    QList<QJsonObject> pendingNodeUpserts() const;
    // The node ids of the user's queued "deleteNode" and "deleteNodes" writes. Throws
    // JsonTypeError when a stored id is not text.
    QSet<QString> pendingNodeDeletes() const;

    // The number of the signed-in user's queued writes as last published.
    ListenableValue<int> &pendingCount() { return _pendingCount; }
    // True after a write found no backend to answer it; false after any successful write.
    ListenableValue<bool> &isOffline() { return _isOffline; }

    // Set before start().
    PermanentFailureCallback onPermanentFailure;
    DrainedCallback onDrained;
    // Sends both reports to the application state.
    void reportTo(AppStateSyncHost &host);

    // True when the failure means no answer arrived (the backend is out of reach).
    static bool isNoResponse(const std::exception_ptr &failure);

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

    static Write _replayFor(const QString &kind, const QJsonObject &payload);
    static QString _signedInUserId();

    bool _isMine(const PendingOp &op, const QString &userId) const;
    int _mineCount() const;
    void _markOnline();
    void _drop(const QString &kind, const QString &dedupeKey);
    void _enqueue(Write write, const QString &kind, const GuardOptions &options);
    void _publish();
    void _persistPersistable();
    void _cancelRetryTimerIfIdle();
    void _ensureRetryTimer();
    QCoro::Task<> _tick();
    QCoro::Task<> _retryAll();
    void _restorePersisted();
    void _reportPermanentFailure(const QString &kind, const std::exception_ptr &failure);

    std::unique_ptr<SyncTimers> _timers;
    ReplayFactory _replayFactory;
    UserIdSource _currentUserId;
    QList<OpPtr> _queue;
    bool _replayRunning = false;
    bool _started = false;
    // Some of the user's writes have waited since the last drain.
    bool _draining = false;
    int _replayedCount = 0;
    ListenableValue<int> _pendingCount{0};
    ListenableValue<bool> _isOffline{false};
};
