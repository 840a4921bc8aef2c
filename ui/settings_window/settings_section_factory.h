#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class AccountsStore;
class BoardStore;
class CapacityStore;
class ConnectionsStore;
class ExportStore;
class FileDialogs;
class GuestAccountCalls;
class KitWindowStack;
class MailStore;
class ProjectsStore;
class Prompter;
class QWidget;
class SessionStore;
class SettingsStore;
class ShellHost;
class StateMessages;
class UrlOpener;
class WorkspacesStore;

// The stores the settings window and its sections read and change; each section is handed the
// ones it uses.
struct SettingsWindowStores
{
    SettingsStore &settings;
    WorkspacesStore &workspaces;
    SessionStore &session;
    // The projects' counts of items, and the projects themselves.
    BoardStore &board;
    ProjectsStore &projects;
    // The integrations' counts in the sidebar, and the accounts of each workspace.
    AccountsStore &accounts;
    MailStore &mail;
    ConnectionsStore &connections;
    ExportStore &exporter;
    CapacityStore &capacity;
    StateMessages &messages;
    // Switching the active workspace.
    ShellHost &shell;

    // Filled where the program is put together; a template so that the window does not see the
    // state itself.
    template<typename State> static SettingsWindowStores of(State &state)
    {
        return {state.settings(), state.workspaces(), state.session(),  state.board(),
                state.projects(), state.accounts(),   state.mail(),     state.connections(),
                state.exporter(), state.capacity(),   state.messages(), state};
    }
};

// What the sections of the settings window reach: the stores and the services beyond them. Each
// section is made with what it reads and changes it itself.
struct SettingsSectionInputs
{
    SettingsWindowStores stores;
    // Questions asked from a section (removing an account, deleting a workspace).
    Prompter &prompter;
    // The window stack the settings window lies in: windows opened from a section (the account
    // forms) stack over it there. None: they open in their own main window's stack.
    KitWindowStack *windows = nullptr;
    UrlOpener *urlOpener = nullptr;
    // The open and save dialogs (avatar picking, the export); none: the installed ones.
    FileDialogs *fileDialogs = nullptr;
    // Turning a guest into an account (the account section's guest card); none: no card.
    GuestAccountCalls *guestAccount = nullptr;
    // Whether the session is a guest's; none: not a guest.
    std::function<bool()> isGuestSession = {};
    std::function<QCoro::Task<Result<void>>()> signOut = {};
    // To the sign-in screen, after signing out or deleting the account.
    std::function<void()> goToAuth = {};
    // Closes the settings window (set by the window itself).
    std::function<void()> closeSettings = {};
};

// The view of a section key ("general", "features", "design", "workspaces", "projects",
// "account", "email", "calendars"); any other key shows the account section.
QWidget *makeSettingsSection(const QString &key, const SettingsSectionInputs &services,
                             QWidget *parent);
