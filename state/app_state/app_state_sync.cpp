// Write failures, the node reload and its merge with writes under way, and the resume rule.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "settings/store/settings_store.h"

#include "app_translations.h"
#include "board/nodes/node_reload_merge.h"
#include "sync/sync_coordinator.h"
#include "sync/write_tracking_node_store.h"
#include "time/domain_clock.h"
#include "workspaces/workspaces_store.h"

#include <QPointer>

namespace {

// Connects the sync queue and the app's lifecycle to the board. A permanently failed write is
// either reported or, for node writes, handed to the board's recovery; a drained queue is
// confirmed to the user. Reloads run through the board store, and the node generation tells
// whether whole-state listeners need to hear of them. Returning to the foreground starts such a
// reload at most once per period.
constexpr qint64 kResumeReloadPeriodMs = 10'000;

// These kinds take the recovery path in handlePermanentSyncFailure; a new kind of node write must
// be added here and to the table of error keys.
bool isNodeWriteKind(const QString &kind)
{
    return kind == QLatin1String("upsertNode") || kind == QLatin1String("deleteNode") ||
           kind == QLatin1String("deleteNodes");
}

} // namespace

void AppState::_initOfflineSync()
{
    SyncCoordinator *sync = _options.syncCoordinator;
    if (!sync)
        return;
    // Both signals are connected before start(), so a failure or drain signalled during the start
    // is not missed. With this as context, Qt drops the connections when the state is destroyed.
    connect(sync, &SyncCoordinator::permanentFailure, this,
            [this](const QString &kind, const BackendFailure &failure) {
                handlePermanentSyncFailure(kind, failure.text);
            });
    connect(sync, &SyncCoordinator::drained, this,
            [this](int count) { showSyncedConfirmation(count); });
    sync->start();
}

QString AppState::errorKeyForSyncKind(const QString &kind)
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("upsertNode"), QStringLiteral("app_state_error_update_item")},
        {QStringLiteral("deleteNode"), QStringLiteral("app_state_error_update_item")},
        {QStringLiteral("deleteNodes"), QStringLiteral("app_state_error_update_item")},
        {QStringLiteral("deleteNodeComment"), QStringLiteral("app_state_error_delete_comment")},
        {QStringLiteral("insertArea"), QStringLiteral("app_state_error_create_folder")},
        {QStringLiteral("updateArea"), QStringLiteral("app_state_error_rename_folder")},
        {QStringLiteral("deleteArea"), QStringLiteral("app_state_error_delete_folder")},
        {QStringLiteral("deleteProject"), QStringLiteral("app_state_error_delete_project")},
        {QStringLiteral("saveUserPreferences"), QStringLiteral("app_state_error_saving_settings")},
    };
    // A kind missing from the table gets the general text for permanent failures, so the user
    // still sees a message.
    return keys.value(kind, QStringLiteral("sync_error_permanent"));
}

void AppState::handlePermanentSyncFailure(const QString &kind, const QString &error)
{
    const QString key = errorKeyForSyncKind(kind);
    const QString context = QStringLiteral("queued ") + kind;
    if (isNodeWriteKind(kind))
        recoverFromFailedNodeWrite(context, error, key);
    else
        reportError(context, error, key);
}

void AppState::showSyncedConfirmation(int count)
{
    const AppTranslations::Args args{{QStringLiteral("count"), count}};
    const QString key = count == 1 ? QStringLiteral("sync_queue_drained_one")
                                   : QStringLiteral("sync_queue_drained");
    _showInfo(AppTranslations::t(key, settings().isGerman(), args));
}

bool AppState::isReloadingNodes() const
{
    return _board->isReloadingAfterFailedWrite();
}

void AppState::recoverFromFailedNodeWrite(const QString &context, const QString &error,
                                          const QString &key)
{
    board().recoverFromFailedWrite(context, error, key);
}

QCoro::Task<Result<void>> AppState::reloadNodesFromServer()
{
    QPointer<AppState> self(this);
    // Taken before the await: a different number afterwards shows that nodes were installed, which
    // the outcome alone does not tell.
    const quint64 generation = board().nodeGeneration();
    Result<void> outcome = co_await board().reloadNodes();
    // Whole-state listeners hear of a reload that installed nodes.
    if (self && self->board().nodeGeneration() != generation)
        self->notify(StateAspect::Sync);
    co_return outcome;
}

QCoro::Task<Result<void>> AppState::reloadChangedNodesFromServer(QString completedId,
                                                                 QStringList ids)
{
    // The state may be gone when the reload finishes, so self is checked before the board is read
    // again.
    QPointer<AppState> self(this);
    const quint64 generation = board().nodeGeneration();
    Result<void> outcome =
        co_await board().reloadChangedNodes(std::move(completedId), std::move(ids));
    if (self && self->board().nodeGeneration() != generation)
        self->notify(StateAspect::Sync);
    co_return outcome;
}

void AppState::didChangeAppLifecycleState(AppLifecycleState state)
{
    // Skips the reload when there is no workspace to read, or when a load or workspace switch is
    // already under way.
    if (state != AppLifecycleState::Resumed || workspaces().workspaceId().isEmpty() ||
        _isLoadingUserData || _isLoading || workspaces().isSwitchingWorkspace())
        return;
    const QDateTime now = DomainClock::now();
    // With a reload at 0 s, a resume at 6 s is skipped and one at 12 s reloads. The skipped one
    // does not move the stored time, so frequent switching cannot postpone the reload.
    if (_lastResumeReloadAt && _lastResumeReloadAt->msecsTo(now) < kResumeReloadPeriodMs)
        return;
    // Stamped before the outcome is known, so a failed reload also waits out the period.
    _lastResumeReloadAt = now;
    _reloadOnResume();
}

QCoro::Task<> AppState::_reloadOnResume()
{
    QPointer<AppState> self(this);
    const Result<void> reloaded = co_await reloadNodesFromServer();
    if (self && !reloaded)
        self->reportError(QStringLiteral("refreshing nodes on resume"), reloaded.error().text);
}
