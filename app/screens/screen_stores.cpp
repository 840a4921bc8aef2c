#include "screens/screen_stores.h"

#include "app_state/app_state.h"

ScreenStores ScreenStores::of(AppState &state)
{
    return {.messages = state.messages(),
            .settings = state.settings(),
            .workspaces = state.workspaces(),
            .session = state.session(),
            .board = state.board(),
            .filters = state.filters(),
            .history = state.history(),
            .relations = state.relations(),
            .accounts = state.accounts(),
            .notes = state.notes(),
            .exporter = state.exporter(),
            .capacity = state.capacity()};
}
