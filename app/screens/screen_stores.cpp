/*
 * Bundles references to the stores of an AppState, and lets a picture own a second state. The
 * bundle holds no data itself, so copies reach the same stores and must not be used after the
 * state is gone.
 */
#include "screens/screen_stores.h"

#include "app_state/app_state.h"

ScreenStores ScreenStores::of(AppState &state)
{
    // The shell is the state itself, seen through its ShellHost interface.
    return {.messages = state.messages(),
            .settings = state.settings(),
            .workspaces = state.workspaces(),
            .session = state.session(),
            .board = state.board(),
            .filters = state.filters(),
            .history = state.history(),
            .relations = state.relations(),
            .projects = state.projects(),
            .completion = state.completion(),
            .accounts = state.accounts(),
            .mail = state.mail(),
            .connections = state.connections(),
            .notes = state.notes(),
            .exporter = state.exporter(),
            .capacity = state.capacity(),
            .shell = state,
            .urlOpener = state.urlOpener(),
            .files = state.files()};
}

OwnedScreenState::OwnedScreenState(const AppStateOptions &options)
    : _state(std::make_unique<AppState>(options))
{}

// AppState is complete here, as the unique_ptr needs for deleting it.
OwnedScreenState::~OwnedScreenState() = default;
