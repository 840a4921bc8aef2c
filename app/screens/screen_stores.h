#pragma once

#include <memory>

class AccountsStore;
class AppState;
struct AppStateOptions;
class BoardStore;
class CapacityStore;
class CompletionStore;
class ConnectionsStore;
class ExportStore;
class FiltersStore;
class HistoryStore;
class MailStore;
class NodeFileService;
class NotesStore;
class ProjectsStore;
class RelationsStore;
class SessionStore;
class SettingsStore;
class ShellHost;
class StateMessages;
class UrlOpener;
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
    ProjectsStore &projects;
    CompletionStore &completion;
    AccountsStore &accounts;
    MailStore &mail;
    ConnectionsStore &connections;
    NotesStore &notes;
    ExportStore &exporter;
    CapacityStore &capacity;
    ShellHost &shell;
    // nullptr where the fixture has none.
    UrlOpener *urlOpener;
    NodeFileService *files;

    static ScreenStores of(AppState &state);
};

// A state a picture owns beside the one it is shown with, so that its stores hold the picture's
// own data (its mailboxes, its meetings). Views that read it go before it.
class OwnedScreenState
{
public:
    explicit OwnedScreenState(const AppStateOptions &options);
    ~OwnedScreenState();

    OwnedScreenState(const OwnedScreenState &) = delete;
    OwnedScreenState &operator=(const OwnedScreenState &) = delete;

    AppState &state() const { return *_state; }
    ScreenStores stores() const { return ScreenStores::of(*_state); }

private:
    std::unique_ptr<AppState> _state;
};
