#include "mail/accounts/email_account_form.h"

#include "app_state/app_state.h"
#include "icons/icon_cache.h"
#include "mail/accounts/account_form_parts.h"
#include "mail/accounts/email_account_form_controller.h"
#include "progress/ui_busy_spinner.h"
#include "selection/ui_swatch_row.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"
#include "theme/theme_notifier.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int emailFormButtonIconPx = 18;

} // namespace

EmailAccountForm::EmailAccountForm(AppState &state, EmailAccountFormController *controller,
                                   std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _controller(controller)
    , _onCancel(std::move(onCancel))
    , _hint(new AccountFormNotice("emailAccountHint"))
    , _nameLabel(account_form_parts::label("name"))
    , _name(account_form_parts::input("emailAccountName", QString()))
    , _addressLabel(account_form_parts::label("address"))
    , _address(account_form_parts::input("emailAccountAddress", QStringLiteral("name@example.com")))
    , _hostLabel(account_form_parts::label("host"))
    , _host(account_form_parts::input("emailAccountHost", QStringLiteral("imap.example.com")))
    , _portLabel(account_form_parts::label("port"))
    , _port(new QLineEdit)
    , _usernameLabel(account_form_parts::label("username"))
    , _username(
          account_form_parts::input("emailAccountUsername", QStringLiteral("name@example.com")))
    , _passwordLabel(account_form_parts::label("password"))
    , _password(new AccountPasswordField)
    , _colourLabel(account_form_parts::label("colour"))
    , _swatches(account_form_parts::swatches(EmailAccountFormController::badgeColours()))
    , _result(new AccountFormNotice("emailAccountResult"))
    , _test(new QPushButton)
    , _testSpinner(account_form_parts::buttonSpinner(_test))
    , _cancel(new QPushButton)
    , _save(new QPushButton)
    , _saveSpinner(account_form_parts::buttonSpinner(_save))
{
    setObjectName(QStringLiteral("emailAccountForm"));
    _controller->setParent(this);
    _port->setObjectName(QStringLiteral("emailAccountPort"));
    _port->setPlaceholderText(QStringLiteral("993"));
    _port->setInputMethodHints(Qt::ImhDigitsOnly);
    _address->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    _username->setInputMethodHints(Qt::ImhNoAutoUppercase);
    _host->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    _test->setObjectName(QStringLiteral("accountFormTest"));
    _cancel->setObjectName(QStringLiteral("accountFormCancel"));
    _save->setObjectName(QStringLiteral("accountFormSave"));
    for (QPushButton *button : {_test, _cancel, _save}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(emailFormButtonIconPx, emailFormButtonIconPx));
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_hint);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);
    grid->addWidget(account_form_parts::field(_nameLabel, _name), 0, 0, 1, 2);
    grid->addWidget(account_form_parts::field(_addressLabel, _address), 0, 2, 1, 2);
    grid->addWidget(account_form_parts::field(_hostLabel, _host), 1, 0, 1, 3);
    grid->addWidget(account_form_parts::field(_portLabel, _port), 1, 3);
    grid->addWidget(account_form_parts::field(_usernameLabel, _username), 2, 0, 1, 2);
    grid->addWidget(account_form_parts::field(_passwordLabel, _password), 2, 2, 1, 2);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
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

    EmailAccountFormController *c = _controller;
    connect(_name, &QLineEdit::textEdited, c, &EmailAccountFormController::setName);
    connect(_address, &QLineEdit::textEdited, c, &EmailAccountFormController::setEmailAddress);
    connect(_host, &QLineEdit::textEdited, c, &EmailAccountFormController::setServerHost);
    connect(_port, &QLineEdit::textEdited, c, &EmailAccountFormController::setPort);
    connect(_username, &QLineEdit::textEdited, c, &EmailAccountFormController::setUsername);
    connect(_password, &QLineEdit::textEdited, c, &EmailAccountFormController::setPassword);
    connect(_password, &AccountPasswordField::eyeTapped, c,
            &EmailAccountFormController::togglePasswordHidden);
    _swatches->onChosen = [c](int index) {
        c->chooseColour(EmailAccountFormController::badgeColours().at(index));
    };
    connect(_test, &QPushButton::clicked, c, [c] { c->_testConnection(); });
    connect(_save, &QPushButton::clicked, c, [c] { c->_save(); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (_onCancel)
            _onCancel();
    });
    connect(c, &EmailAccountFormController::changed, this, &EmailAccountForm::_refresh);
    StateStore::subscribe(_state.settings(), this, StateAspect::Language, [this] { _refresh(); });
    connect(&_state.settings().themeNotifier(), &ThemeNotifier::valueChanged, this,
            &EmailAccountForm::_applyLook);
    _applyLook();
}

void EmailAccountForm::_refresh()
{
    const EmailAccountFormController &c = *_controller;
    const SettingsStore &settings = _state.settings();
    const KitLook look = state_look::lookOf(_state);
    const bool german = settings.isGerman();
    account_form_parts::sync(_name, c.name());
    account_form_parts::sync(_address, c.emailAddress());
    account_form_parts::sync(_host, c.serverHost());
    account_form_parts::sync(_port, c.port());
    account_form_parts::sync(_username, c.username());
    account_form_parts::sync(_password, c.password());
    _password->setTextHidden(c.passwordHidden());
    _swatches->setSelected(
        account_form_parts::swatchIndex(EmailAccountFormController::badgeColours(), c.colour()));

    if (const std::optional<EmailSetupHint> hint = c.setupHint())
        _hint->setNotice(Icon::Info, QColor(hint->colour), settings.tr(hint->titleKey),
                         settings.tr(hint->textKey), look.onSurface);
    else
        _hint->hide();
    const AccountFormOutcome &outcome = c.outcome();
    if (outcome.message) {
        const QColor colour = outcome.success ? look.success : look.danger;
        _result->setNotice(outcome.success ? Icon::CheckCircle : Icon::ErrorOutline, colour,
                           QString(), outcome.text(german), colour);
    } else {
        _result->hide();
    }

    _nameLabel->setText(settings.tr(QStringLiteral("email_account_account_name")));
    _name->setPlaceholderText(settings.tr(QStringLiteral("email_account_e_g_work_mail")));
    _addressLabel->setText(settings.tr(QStringLiteral("email_account_email_address")));
    _hostLabel->setText(settings.tr(QStringLiteral("email_account_imap_server_host")));
    _portLabel->setText(settings.tr(QStringLiteral("field_port")));
    _usernameLabel->setText(settings.tr(QStringLiteral("email_account_username")));
    _passwordLabel->setText(settings.tr(c.passwordLabelKey()));
    _colourLabel->setText(settings.tr(QStringLiteral("email_account_account_badge_color")));
    _test->setText(settings.tr(QStringLiteral("calendar_account_test_connection")));
    _cancel->setText(settings.tr(QStringLiteral("cancel")));
    // "&" in a button's text would mark a shortcut letter.
    _save->setText(c.isSaving() ? QString()
                                : settings.tr(QStringLiteral("email_account_save_sync"))
                                      .replace(QLatin1Char('&'), QStringLiteral("&&")));

    const QColor muted = look.secondaryText();
    _test->setIcon(c.isTesting()
                       ? QIcon()
                       : icon_cache::icon(Icon::Sync, emailFormButtonIconPx, look.onSurface));
    _testSpinner->setVisible(c.isTesting());
    _test->setEnabled(!c.isTesting());
    _save->setIcon(c.isSaving() ? QIcon()
                                : icon_cache::icon(Icon::Check, emailFormButtonIconPx, Qt::white));
    _saveSpinner->setVisible(c.isSaving());
    _save->setEnabled(!c.isSaving());
    account_form_parts::setLeadingIcon(_address, Icon::AtSign, muted);
    account_form_parts::setLeadingIcon(_host, Icon::Globe, muted);
    account_form_parts::setLeadingIcon(_username, Icon::Person, muted);
    _password->paintIcons(muted);
}

void EmailAccountForm::_applyLook()
{
    const KitLook look = state_look::lookOf(_state);
    setStyleSheet(account_form_parts::styleSheet(look));
    _testSpinner->setColor(look.onSurface);
    _saveSpinner->setColor(Qt::white);
    _refresh();
}
