#pragma once

class AccountsStore;
class SettingsStore;
class StateMessages;
class WorkspacesStore;

// What the calendars and e-mail pages of the settings read and change: the accounts, the
// workspaces their chips offer, the tentative-meetings setting and the snack bar.
struct AccountSectionStores
{
    AccountsStore &accounts;
    WorkspacesStore &workspaces;
    SettingsStore &settings;
    StateMessages &messages;
};
