#include "mail/accounts/calendar_account_form.h"

#include "app_state/app_state.h"
#include "icons/icon_cache.h"
#include "mail/accounts/account_form_parts.h"
#include "mail/accounts/calendar_account_form_controller.h"
#include "progress/ui_busy_spinner.h"
#include "selection/ui_swatch_row.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"
#include "theme/theme_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int calendarFormButtonIconPx = 18;

} // namespace

CalendarAccountForm::CalendarAccountForm(AppState &state, CalendarAccountFormController *controller,
                                         std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _controller(controller)
    , _onCancel(std::move(onCancel))
    , _hint(new AccountFormNotice("calendarAccountHint"))
    , _nameLabel(account_form_parts::label("name"))
    , _name(account_form_parts::input("calendarAccountName", QString()))
    , _serverLabel(account_form_parts::label("server"))
    , _server(account_form_parts::input("calendarAccountServer",
                                        QStringLiteral("https://dav.example.com/calendar/")))
    , _usernameLabel(account_form_parts::label("username"))
    , _username(
          account_form_parts::input("calendarAccountUsername", QStringLiteral("name@example.com")))
    , _passwordLabel(account_form_parts::label("password"))
    , _password(new AccountPasswordField)
    , _safety(new AccountFormNotice("calendarAccountSafety"))
    , _colourLabel(account_form_parts::label("colour"))
    , _swatches(account_form_parts::swatches(CalendarAccountFormController::badgeColours()))
    , _result(new AccountFormNotice("calendarAccountResult"))
    , _test(new QPushButton)
    , _testSpinner(account_form_parts::buttonSpinner(_test))
    , _cancel(new QPushButton)
    , _save(new QPushButton)
    , _saveSpinner(account_form_parts::buttonSpinner(_save))
{
    setObjectName(QStringLiteral("calendarAccountForm"));
    _controller->setParent(this);
    _server->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    _username->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    _test->setObjectName(QStringLiteral("accountFormTest"));
    _cancel->setObjectName(QStringLiteral("accountFormCancel"));
    _save->setObjectName(QStringLiteral("accountFormSave"));
    for (QPushButton *button : {_test, _cancel, _save}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(calendarFormButtonIconPx, calendarFormButtonIconPx));
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_hint);
    column->addWidget(account_form_parts::field(_nameLabel, _name));
    column->addWidget(account_form_parts::field(_serverLabel, _server));
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    pair->addWidget(account_form_parts::field(_usernameLabel, _username), 1);
    pair->addWidget(account_form_parts::field(_passwordLabel, _password), 1);
    column->addLayout(pair);
    column->addWidget(_safety);
    column->addWidget(account_form_parts::field(_colourLabel, _swatches));
    column->addWidget(_result);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(_test);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_save);
    column->addLayout(buttons);
    _hint->hide();
    _result->hide();

    CalendarAccountFormController *c = _controller;
    connect(_name, &QLineEdit::textEdited, c, &CalendarAccountFormController::setName);
    connect(_server, &QLineEdit::textEdited, c, &CalendarAccountFormController::setServerUrl);
    connect(_username, &QLineEdit::textEdited, c, &CalendarAccountFormController::setUsername);
    connect(_password, &QLineEdit::textEdited, c, &CalendarAccountFormController::setPassword);
    connect(_password, &AccountPasswordField::eyeTapped, c,
            &CalendarAccountFormController::togglePasswordHidden);
    _swatches->onChosen = [c](int index) {
        c->chooseColour(CalendarAccountFormController::badgeColours().at(index));
    };
    connect(_test, &QPushButton::clicked, c, [c] { c->_testConnection(); });
    connect(_save, &QPushButton::clicked, c, [c] { c->_save(); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (_onCancel)
            _onCancel();
    });
    connect(c, &CalendarAccountFormController::changed, this, &CalendarAccountForm::_refresh);
    StateStore::subscribe(_state.settings(), this, StateAspect::Language, [this] { _refresh(); });
    connect(&_state.settings().themeNotifier(), &ThemeNotifier::valueChanged, this,
            &CalendarAccountForm::_applyLook);
    _applyLook();
}

void CalendarAccountForm::_refresh()
{
    const CalendarAccountFormController &c = *_controller;
    const SettingsStore &settings = _state.settings();
    const KitLook look = state_look::lookOf(_state);
    account_form_parts::sync(_name, c.name());
    account_form_parts::sync(_server, c.serverUrl());
    account_form_parts::sync(_username, c.username());
    account_form_parts::sync(_password, c.password());
    _password->setTextHidden(c.passwordHidden());
    _swatches->setSelected(
        account_form_parts::swatchIndex(CalendarAccountFormController::badgeColours(), c.colour()));

    if (c.showsIcloudHint())
        _hint->setNotice(Icon::Info, look.accent,
                         settings.tr(QStringLiteral("calendar_account_apple_icloud_instructions")),
                         settings.tr(QStringLiteral("calendar_account_1_username_apple_id")),
                         look.onSurface);
    else
        _hint->hide();
    _safety->setNotice(
        Icon::Lock, look.success, QString(),
        settings.tr(QStringLiteral("calendar_account_credentials_encrypted_safely_aes")),
        look.secondaryText());
    const AccountFormOutcome &outcome = c.outcome();
    if (outcome.message) {
        const QColor colour = outcome.success ? look.success : look.danger;
        _result->setNotice(outcome.success ? Icon::CheckCircle : Icon::ErrorOutline, colour,
                           QString(), outcome.text(settings.isGerman()), colour);
    } else {
        _result->hide();
    }

    _nameLabel->setText(settings.tr(QStringLiteral("calendar_account_account_name")));
    _name->setPlaceholderText(settings.tr(QStringLiteral("calendar_account_e_g_work_calendar")));
    _serverLabel->setText(settings.tr(QStringLiteral("calendar_account_server_url_caldav")));
    _usernameLabel->setText(settings.tr(QStringLiteral("calendar_account_username_email")));
    _passwordLabel->setText(settings.tr(c.passwordLabelKey()));
    _colourLabel->setText(settings.tr(QStringLiteral("calendar_account_calendar_badge_color")));
    _test->setText(settings.tr(QStringLiteral("calendar_account_test_connection")));
    _cancel->setText(settings.tr(QStringLiteral("cancel")));
    _save->setText(c.isSaving() ? QString() : settings.tr(QStringLiteral("save")));

    const QColor muted = look.secondaryText();
    _test->setIcon(c.isTesting()
                       ? QIcon()
                       : icon_cache::icon(Icon::Sync, calendarFormButtonIconPx, look.onSurface));
    _testSpinner->setVisible(c.isTesting());
    _test->setEnabled(!c.isTesting());
    _save->setIcon(c.isSaving()
                       ? QIcon()
                       : icon_cache::icon(Icon::Check, calendarFormButtonIconPx, Qt::white));
    _saveSpinner->setVisible(c.isSaving());
    _save->setEnabled(!c.isSaving());
    account_form_parts::setLeadingIcon(_server, Icon::Link, muted);
    account_form_parts::setLeadingIcon(_username, Icon::Person, muted);
    _password->paintIcons(muted);
}

void CalendarAccountForm::_applyLook()
{
    const KitLook look = state_look::lookOf(_state);
    setStyleSheet(account_form_parts::styleSheet(look));
    _testSpinner->setColor(look.onSurface);
    _saveSpinner->setColor(Qt::white);
    _refresh();
}
