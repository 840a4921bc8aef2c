/*
 * Maps a section key to a newly made settings view and hands that view the stores and services it
 * works with. The keys are compared in turn, and the account view at the end takes whatever did
 * not match. The workspaces view needs more wiring, so a helper gives it two callbacks: one builds
 * the accounts panel of a row, the other opens the accounts dialog over the section. The views
 * keep working on the stores after the call, so the stores must outlive them.
 */
#include "settings_window/settings_section_factory.h"

#include "mail/visibility/show_workspace_accounts_dialog.h"
#include "mail/visibility/workspace_accounts_panel.h"
#include "settings_window/account/settings_account_section.h"
#include "settings_window/account/state_account_calls.h"
#include "settings_window/mail/settings_calendars_section.h"
#include "settings_window/mail/settings_email_section.h"
#include "settings_window/settings_design_section.h"
#include "settings_window/settings_features_section.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/settings_projects_section.h"
#include "settings_window/settings_workspaces_section.h"
#include "workspaces/workspaces_store.h"

#include <QPointer>

#include <memory>

namespace {

// Each workspace row shows where the accounts appear; a new workspace offers them at once, over
// the section while it is still shown.
QWidget *settingsWorkspacesSection(const SettingsWindowStores &stores, QWidget *parent)
{
    // The callback below needs the section before it exists. It therefore shares this empty
    // pointer, which is filled once the constructor has returned. Being a QPointer, it turns null
    // again when the section is destroyed.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    // The callbacks capture these references and so reach the stores themselves; the stores
    // argument need not live as long as the section.
    AccountsStore &accounts = stores.accounts;
    WorkspacesStore &workspaces = stores.workspaces;
    auto *section = new SettingsWorkspacesSection(
        workspaces, accounts, stores.settings, stores.shell,
        [&accounts](const QString &workspaceId, QWidget *panelParent) -> QWidget * {
            return new WorkspaceAccountsPanel(accounts, workspaceId, panelParent);
        },
        [&accounts, &workspaces, anchor](const QString &workspaceId) {
            // Looked up at the moment of the call, since only the id is passed. With the workspace
            // not found or the section gone, no dialog opens.
            const std::optional<Workspace> workspace = workspaces.getWorkspaceById(workspaceId);
            if (*anchor && workspace)
                show_workspace_accounts_dialog::showWorkspaceAccountsDialog(*anchor, accounts,
                                                                            *workspace);
        },
        parent);
    *anchor = section;
    return section;
}

} // namespace

// Makes a new view at each call and keeps no reference to it; with a parent given, Qt's ownership
// deletes the view along with that parent.
QWidget *makeSettingsSection(const QString &key, const SettingsSectionInputs &services,
                             QWidget *parent)
{
    const SettingsWindowStores &stores = services.stores;
    if (key == QLatin1String("general"))
        return new SettingsGeneralSection(stores.settings, stores.workspaces, stores.capacity,
                                          parent);
    if (key == QLatin1String("features"))
        return new SettingsFeaturesSection(stores.settings, parent);
    if (key == QLatin1String("design"))
        return new SettingsDesignSection(stores.settings, stores.messages, parent);
    if (key == QLatin1String("workspaces"))
        return settingsWorkspacesSection(stores, parent);
    if (key == QLatin1String("projects"))
        return new SettingsProjectsSection(stores.board, stores.projects, stores.settings,
                                           services.prompter, parent);
    // Email and calendars get the same set of stores and differ only in the view made from it.
    if (key == QLatin1String("email"))
        return new SettingsEmailSection(AccountSectionStores{stores.accounts, stores.workspaces,
                                                             stores.settings, stores.messages},
                                        services.prompter, parent);
    if (key == QLatin1String("calendars"))
        return new SettingsCalendarsSection(AccountSectionStores{stores.accounts, stores.workspaces,
                                                                 stores.settings, stores.messages},
                                            services.prompter, parent);
    // Reached by "account" and by unknown keys alike, so the result is never null. A new key needs
    // its own branch above, or it will show the account view.
    SettingsAccountSection::Inputs account;
    account.calls = std::make_shared<StateAccountCalls>(stores.session, services.isGuestSession,
                                                        services.signOut);
    // These may be unset; they are passed on as they are, and the account view has to cope with a
    // missing guest card, dialog service or callback.
    account.guestAccount = services.guestAccount;
    account.files = services.fileDialogs;
    account.goToAuth = services.goToAuth;
    return new SettingsAccountSection({.session = stores.session,
                                       .messages = stores.messages,
                                       .workspaces = stores.workspaces,
                                       .exporter = stores.exporter},
                                      std::move(account), parent);
}
