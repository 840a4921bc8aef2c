// The workspace switch: every area lets go of the old workspace's data before the new one's
// loads.
#include "app_state/app_state.h"
#include "board/store/board_store.h"

#include "accounts/accounts_store.h"
#include "capacity/capacity_store.h"
#include "notes/notes_store.h"
#include "session/session_store.h"
#include "workspaces/workspaces_store.h"

#include <QPointer>

QCoro::Task<> AppState::switchWorkspace(QString id)
{
    WorkspacesStore &spaces = *_workspacesStore;
    if (id == spaces.workspaceId() || spaces.isSwitchingWorkspace())
        co_return;
    // A load still under way belongs to the old workspace: overtake it at once, so that it
    // installs nothing under the new id and the switch's own load can start now.
    _scope.advance();
    _isLoadingUserData = false;
    const int epoch = _scope.epoch();
    spaces.setSwitching(true);
    _isLoading = true;
    _clearWorkspaceScopedState();
    spaces.setWorkspaceId(id);
    notify(state_aspects::all);
    QPointer<AppState> self(this);
    co_await spaces.storeActiveWorkspaceId();
    if (!self)
        co_return;
    co_await self->loadUserData(true);
    if (!self)
        co_return;
    self->_workspacesStore->setSwitching(false);
    // A sign-out (and a newer load) may own the flag by now.
    if (self->_scope.epoch() == epoch)
        self->_isLoading = false;
    self->notify(state_aspects::all);
}

void AppState::_clearWorkspaceScopedState()
{
    board().clearWorkspaceData(false);
    _capacity->clearCapacityAndMeetings();
    _accounts->clearWorkspaceData();
    _notes->resetFolders();
}
