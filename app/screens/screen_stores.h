#pragma once

class AccountsStore;
class AppState;
class BoardStore;
class CapacityStore;
class ExportStore;
class FiltersStore;
class HistoryStore;
class NotesStore;
class RelationsStore;
class SessionStore;
class SettingsStore;
class StateMessages;
class WorkspacesStore;

// The stores of a picture's fixture state. Galleries hand each screen the stores it reads from
// here, so that only the catalogue and the fixtures need the shell itself.
struct ScreenStores
{
    StateMessages &messages;
    SettingsStore &settings;
    WorkspacesStore &workspaces;
    SessionStore &session;
    BoardStore &board;
    FiltersStore &filters;
    HistoryStore &history;
    RelationsStore &relations;
    AccountsStore &accounts;
    NotesStore &notes;
    ExportStore &exporter;
    CapacityStore &capacity;

    static ScreenStores of(AppState &state);
};
