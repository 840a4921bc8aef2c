#include "settings_window/settings_section_factory.h"

#include "app_state/app_state.h"
#include "mail/settings_calendars_section.h"
#include "mail/settings_email_section.h"
#include "settings/settings_store.h"
#include "settings_window/settings_account_section.h"
#include "settings_window/settings_features_section.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/state_account_calls.h"

#include <QLabel>

namespace {

// A section that lives in another part of the program until it is plugged in here: its title,
// muted and centred.
QWidget *settingsSectionPlaceholder(AppState &state, const QString &titleKey, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("settingsSectionPlaceholder"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(240);
    const auto show = [&state, label, titleKey] {
        label->setText(state.settings().tr(titleKey));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(state.settings().textMutedColor()));
        label->setPalette(palette);
    };
    show();
    StateStore::subscribe(state.settings(), label, state_aspects::look, show);
    return label;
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
        return settingsSectionPlaceholder(state, QStringLiteral("settings_design_colors"), parent);
    if (key == QLatin1String("workspaces"))
        return settingsSectionPlaceholder(state, QStringLiteral("pro_usage_workspaces"), parent);
    if (key == QLatin1String("projects"))
        return settingsSectionPlaceholder(state, QStringLiteral("pro_usage_projects"), parent);
    if (key == QLatin1String("email"))
        return new SettingsEmailSection(state, services.prompter, parent);
    if (key == QLatin1String("calendars"))
        return new SettingsCalendarsSection(state, services.prompter, parent);
    SettingsAccountSection::Services account;
    account.calls =
        std::make_shared<StateAccountCalls>(state, services.isGuestSession, services.signOut);
    account.guestAccount = services.guestAccount;
    account.files = services.fileDialogs;
    account.goToAuth = services.goToAuth;
    return new SettingsAccountSection(state, std::move(account), parent);
}
