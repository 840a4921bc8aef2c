// The sign-in listener and the clearing at sign-out.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "settings/store/settings_store.h"

#include "accounts/accounts_store.h"
#include "capacity/capacity_store.h"
#include "notes/notes_store.h"
#include "session/session_store.h"
#include "workspaces/workspaces_store.h"

#include "app_translations.h"
#include "client/backend_client.h"
#include "preferences/preferences.h"
#include "services/supabase_service.h"
#include "sign_in/auth_state.h"
#include "sync/sync_coordinator.h"

namespace {

// The removed guests whose writes wait for the next guest the program starts.
const QString guestWritesKey = QStringLiteral("guest_writes_waiting_v1");

} // namespace

void AppState::_initSupabaseAuth()
{
    SupabaseService *service = _service();
    if (!service)
        return;
    const std::optional<AuthSession> session = service->client().currentSession();
    if (session) {
        _session->setSessionUserId(session->user.id);
        // The board is asked for before the workspace and preferences stages answer, so the
        // backend ranks it while they run and the window is built.
        _readBoardAhead = true;
        loadUserData();
    }
    _authSubscription =
        service->client().listen(this, [this](const AuthState &state) { _onAuthState(state); });
}

void AppState::_onAuthState(const AuthState &state)
{
    if (_isDisposed || state.event == AuthState::Event::Error)
        return;
    if (!state.session) {
        // Also when the refusal came before this state listened (a stored session renewed at
        // start): the user is told and what waits for them is kept.
        if (state.refusedUser) {
            _endRefusedSession(state.error, *state.refusedUser);
            return;
        }
        _session->setSessionUserId({});
        clearLocalData();
        return;
    }
    if (state.event == AuthState::Event::TokenRefreshed)
        return;
    if (state.event == AuthState::Event::UserUpdated ||
        state.session->user.id == _session->sessionUserId()) {
        // The same user with new facts (a guest's confirmed address, new metadata): what shows
        // the account follows, nothing is loaded again.
        _session->notify(StateAspect::Session);
        return;
    }
    _session->setSessionUserId(state.session->user.id);
    loadUserData();
}

void AppState::clearLocalData()
{
    _scope.advance();
    _session->setSessionUserId({});
    _isLoadingUserData = false;
    _isLoading = false;
    settings().setPreferencesRowUser({});

    board().clearWorkspaceData(true);
    _capacity->clearCapacityAndMeetings();
    _capacity->clearSignedOutExtras();
    _accounts->clearSignedOut();

    _notes->resetFolders();
    _workspacesStore->setWorkspaceId({});
    _session->clearSignedOut();
    _lastError(std::nullopt);
    notify(state_aspects::all);
}

void AppState::_endRefusedSession(const std::optional<AuthError> &refusal, const AuthUser &refused)
{
    // Counted before the clear: the edits it flushes and the writes still under way join the
    // queue of this user when they fail.
    SyncCoordinator *sync = _options.syncCoordinator;
    const int waiting = sync ? sync->writesWaitingFor(refused.id) : 0;
    clearLocalData();
    if (refusal)
        reportError(QStringLiteral("session refused by the backend"), refusal->text());
    const bool german = settings().isGerman();
    // A guest cannot sign in again: what it left waiting goes to the next guest's board.
    const bool guest = refused.isAnonymous;
    QString text = AppTranslations::t(guest ? QStringLiteral("app_state_guest_session_ended")
                                            : QStringLiteral("app_state_session_ended"),
                                      german);
    if (waiting > 0) {
        QString key = guest ? QStringLiteral("app_state_guest_session_ended_pending")
                            : QStringLiteral("app_state_session_ended_pending");
        if (waiting == 1)
            key += QStringLiteral("_one");
        text += u' ' + AppTranslations::t(key, german, {{QStringLiteral("count"), waiting}});
        if (Preferences *prefs = guest ? prefsOrNull() : nullptr) {
            QStringList left = prefs->getStringList(guestWritesKey).value_or(QStringList());
            if (!left.contains(refused.id))
                prefs->setStringList(guestWritesKey, left << refused.id);
        }
    }
    messages().show(text, SnackTone::Danger, SnackIcon::ErrorOutline, sessionEndedNoticeMs);
}

void AppState::_takeOverGuestWrites(const QString &userId, const QString &workspaceId)
{
    Preferences *prefs = prefsOrNull();
    SyncCoordinator *sync = _options.syncCoordinator;
    if (!prefs || !sync || workspaceId.isEmpty())
        return;
    const QStringList left = prefs->getStringList(guestWritesKey).value_or(QStringList());
    if (left.isEmpty())
        return;
    // The nodes the removed guests made offline land on this board; references to rows of their
    // boards, which went with them, are dropped, those among the nodes themselves kept.
    QSet<QString> carried;
    for (const QJsonObject &node : sync->pendingNodeUpsertsOf(left))
        carried.insert(node.value(QStringLiteral("id")).toString());
    sync->handOver(left, userId, [&](const QString &kind, QJsonObject payload) {
        if (kind != QLatin1String("upsertNode"))
            return std::optional<QJsonObject>();
        payload.insert(QStringLiteral("workspace_id"), workspaceId);
        for (const char *key : {"parent_id", "group_id", "goal_id"}) {
            const QString reference = payload.value(QLatin1String(key)).toString();
            if (!reference.isEmpty() && !carried.contains(reference))
                payload.insert(QLatin1String(key), QJsonValue::Null);
        }
        for (const char *key : {"project_id", "area_id", "meeting_id"})
            if (payload.contains(QLatin1String(key)))
                payload.insert(QLatin1String(key), QJsonValue::Null);
        return std::optional<QJsonObject>(payload);
    });
    prefs->remove(guestWritesKey);
}
