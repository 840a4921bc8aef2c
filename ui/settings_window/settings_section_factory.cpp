#include "settings_window/settings_section_factory.h"

#include "app_state/app_state.h"
#include "mail/settings_sections/settings_calendars_section.h"
#include "mail/settings_sections/settings_email_section.h"
#include "mail/visibility/show_workspace_accounts_dialog.h"
#include "mail/visibility/workspace_accounts_panel.h"
#include "settings_window/settings_account_section.h"
#include "settings_window/settings_design_section.h"
#include "settings_window/settings_features_section.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/settings_projects_section.h"
#include "settings_window/settings_workspaces_section.h"
#include "settings_window/state_account_calls.h"
#include "workspaces/workspaces_store.h"

#include <QPointer>

#include <memory>

namespace {

// Each workspace row shows where the accounts appear; a new workspace offers them at once, over
// the section while it is still shown.
QWidget *settingsWorkspacesSection(AppState &state, QWidget *parent)
{
    auto anchor = std::make_shared<QPointer<QWidget>>();
    auto *section = new SettingsWorkspacesSection(
        state,
        [&state](const QString &workspaceId, QWidget *panelParent) -> QWidget * {
            return new WorkspaceAccountsPanel(state.accounts(), workspaceId, panelParent);
        },
        [&state, anchor](const QString &workspaceId) {
            const std::optional<Workspace> workspace =
                state.workspaces().getWorkspaceById(workspaceId);
            if (*anchor && workspace)
                show_workspace_accounts_dialog::showWorkspaceAccountsDialog(
                    *anchor, state.accounts(), *workspace);
        },
        parent);
    *anchor = section;
    return section;
}

} // namespace

QWidget *makeSettingsSection(const QString &key, const SettingsSectionServices &services,
                             QWidget *parent)
{
    AppState &state = services.state;
    if (key == QLatin1String("general"))
        return new SettingsGeneralSection(state, parent);
    if (key == QLatin1String("features"))
        return new SettingsFeaturesSection(state, parent);
    if (key == QLatin1String("design"))
        return new SettingsDesignSection(state, parent);
    if (key == QLatin1String("workspaces"))
        return settingsWorkspacesSection(state, parent);
    if (key == QLatin1String("projects"))
        return new SettingsProjectsSection(state, services.prompter, parent);
    if (key == QLatin1String("email"))
        return new SettingsEmailSection(AccountSectionStores{state.accounts(), state.workspaces(),
                                                             state.settings(), state.messages()},
                                        services.prompter, parent);
    if (key == QLatin1String("calendars"))
        return new SettingsCalendarsSection(
            AccountSectionStores{state.accounts(), state.workspaces(), state.settings(),
                                 state.messages()},
            services.prompter, parent);
    SettingsAccountSection::Services account;
    account.calls = std::make_shared<StateAccountCalls>(state.session(), services.isGuestSession,
                                                        services.signOut);
    account.guestAccount = services.guestAccount;
    account.files = services.fileDialogs;
    account.goToAuth = services.goToAuth;
    return new SettingsAccountSection(state, std::move(account), parent);
}
