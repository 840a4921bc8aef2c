/*
 * Builds the mail account's input fields and keeps them in step with the controller. Typing goes
 * from a line edit to the matching controller setter, and refreshFields() brings the controller's
 * values, the setup hint and the translated labels back to the widgets. Name, password and the
 * hint widget come from the base form; this class adds address, server, port and user name and
 * arranges them all in one grid.
 */
#include "mail/accounts/email_account_form.h"

#include "look/kit_look.h"
#include "mail/accounts/account_form_pieces.h"
#include "mail/accounts/email_account_form_controller.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

AccountFormKind emailFormKind()
{
    // Designated initialisers must stand in the order in which the struct declares its members, so
    // a new entry cannot go just anywhere.
    return {.objectName = "emailAccountForm",
            .hintName = "emailAccountHint",
            .resultName = "emailAccountResult",
            .nameInputName = "emailAccountName",
            .nameLabelKey = "email_account_account_name",
            .namePlaceholderKey = "email_account_e_g_work_mail",
            .colourLabelKey = "email_account_account_badge_color",
            .saveKey = "email_account_save_sync",
            .badgeColours = EmailAccountFormController::badgeColours()};
}

} // namespace

EmailAccountForm::EmailAccountForm(EmailAccountFormController *controller,
                                   std::function<void()> onCancel, QWidget *parent)
    : AccountForm(emailFormKind(), controller, std::move(onCancel), parent)
    , _controller(controller)
    , _addressLabel(account_form_pieces::label("address"))
    , _address(
          account_form_pieces::input("emailAccountAddress", QStringLiteral("name@example.com")))
    , _hostLabel(account_form_pieces::label("host"))
    , _host(account_form_pieces::input("emailAccountHost", QStringLiteral("imap.example.com")))
    , _portLabel(account_form_pieces::label("port"))
    , _port(new QLineEdit)
    , _usernameLabel(account_form_pieces::label("username"))
    , _username(
          account_form_pieces::input("emailAccountUsername", QStringLiteral("name@example.com")))
{
    // The port is a bare QLineEdit, not made by input(), so its name and placeholder are set by
    // hand.
    _port->setObjectName(QStringLiteral("emailAccountPort"));
    _port->setPlaceholderText(QStringLiteral("993"));
    // Input hints steer on-screen keyboards and do not filter what is typed. Letters can still
    // arrive, and the controller's portOf() deals with them.
    _port->setInputMethodHints(Qt::ImhDigitsOnly);
    _address->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    _username->setInputMethodHints(Qt::ImhNoAutoUppercase);
    _host->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);

    // Four columns: name and address take two each, the server takes three and the port one, and
    // user name and password take two each.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);
    grid->addWidget(account_form_pieces::field(_nameLabel, _name), 0, 0, 1, 2);
    grid->addWidget(account_form_pieces::field(_addressLabel, _address), 0, 2, 1, 2);
    grid->addWidget(account_form_pieces::field(_hostLabel, _host), 1, 0, 1, 3);
    grid->addWidget(account_form_pieces::field(_portLabel, _port), 1, 3);
    grid->addWidget(account_form_pieces::field(_usernameLabel, _username), 2, 0, 1, 2);
    grid->addWidget(account_form_pieces::field(_passwordLabel, _password), 2, 2, 1, 2);
    // Equal stretch gives the columns equal shares of the spare width, which keeps the server
    // field about three times as wide as the port.
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);

    EmailAccountFormController *c = _controller;
    // textEdited fires for the user's typing but not for setText(). With textChanged, a user name
    // filled in by refreshFields() would reach setUsername() and count as typed by the user, and
    // it would stop following the address.
    connect(_address, &QLineEdit::textEdited, c, &EmailAccountFormController::setEmailAddress);
    connect(_host, &QLineEdit::textEdited, c, &EmailAccountFormController::setServerHost);
    connect(_port, &QLineEdit::textEdited, c, &EmailAccountFormController::setPort);
    connect(_username, &QLineEdit::textEdited, c, &EmailAccountFormController::setUsername);
    place(grid);
}

void EmailAccountForm::refreshFields(const KitLook &look)
{
    const EmailAccountFormController &c = *_controller;
    // Values can change without their own field being touched: typing an address also fills the
    // user name until the user enters one, and this is where that copy becomes visible.
    account_form_pieces::sync(_address, c.emailAddress());
    account_form_pieces::sync(_host, c.serverHost());
    account_form_pieces::sync(_port, c.port());
    account_form_pieces::sync(_username, c.username());
    // The hint depends on account type and server address, so it can come and go while the server
    // is being typed.
    if (const std::optional<EmailSetupHint> hint = c.setupHint())
        _hint->setNotice(Icon::Info, QColor(hint->colour), look.text(hint->titleKey),
                         look.text(hint->textKey), look.onSurface);
    else
        _hint->hide();
    // Set on each refresh rather than in the constructor, so the labels follow the look that is
    // passed in; the icon colours below do the same.
    _addressLabel->setText(look.text(QStringLiteral("email_account_email_address")));
    _hostLabel->setText(look.text(QStringLiteral("email_account_imap_server_host")));
    _portLabel->setText(look.text(QStringLiteral("field_port")));
    _usernameLabel->setText(look.text(QStringLiteral("email_account_username")));
    const QColor muted = look.secondaryText();
    account_form_pieces::setLeadingIcon(_address, Icon::AtSign, muted);
    account_form_pieces::setLeadingIcon(_host, Icon::Globe, muted);
    account_form_pieces::setLeadingIcon(_username, Icon::Person, muted);
}
