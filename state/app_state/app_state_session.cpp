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
#include "services/supabase_service.h"
#include "sign_in/auth_state.h"
#include "sync/sync_coordinator.h"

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
        if (state.error && !_session->sessionUserId().isEmpty()) {
            _endRefusedSession(*state.error);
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

void AppState::_endRefusedSession(const AuthError &refusal)
{
    // Counted before the clear: the edits it flushes and the writes still under way join the
    // queue of this user when they fail, and wait there for the next sign-in.
    const QString userId = _session->sessionUserId();
    SyncCoordinator *sync = _options.syncCoordinator;
    const int waiting = sync ? sync->writesWaitingFor(userId) : 0;
    clearLocalData();
    reportError(QStringLiteral("session refused by the backend"), refusal.text());
    const bool german = settings().isGerman();
    QString text = AppTranslations::t(QStringLiteral("app_state_session_ended"), german);
    if (waiting > 0)
        text += u' ' + AppTranslations::t(
                           waiting == 1 ? QStringLiteral("app_state_session_ended_pending_one")
                                        : QStringLiteral("app_state_session_ended_pending"),
                           german, {{QStringLiteral("count"), waiting}});
    messages().show(text, SnackTone::Danger, SnackIcon::ErrorOutline, sessionEndedNoticeMs);
}
