/*
 * Adds the calendar fields to the common account form and binds them to their controller. Typing
 * goes from an input straight to the controller's setter; refreshFields takes the other direction
 * and writes the controller's state, the texts and the colours into the widgets. The controller
 * holds the values, and the inputs merely mirror them. Name, password and hint come from the base
 * class, which also receives the finished column through place.
 */
#include "mail/accounts/calendar_account_form.h"

#include "look/kit_look.h"
#include "mail/accounts/account_form_pieces.h"
#include "mail/accounts/calendar_account_form_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Designated initialisers have to follow the order in which AccountFormKind declares its members,
// so a new entry goes in at its declared position.
AccountFormKind calendarFormKind()
{
    return {.objectName = "calendarAccountForm",
            .hintName = "calendarAccountHint",
            .resultName = "calendarAccountResult",
            .nameInputName = "calendarAccountName",
            .nameLabelKey = "calendar_account_account_name",
            .namePlaceholderKey = "calendar_account_e_g_work_calendar",
            .colourLabelKey = "calendar_account_calendar_badge_color",
            .saveKey = "save",
            .badgeColours = CalendarAccountFormController::badgeColours()};
}

} // namespace

// The base is constructed first, so its name and password widgets already exist when the body
// arranges them. The controller is kept a second time under its own type, for the server and user
// name calls the base class does not know.
CalendarAccountForm::CalendarAccountForm(CalendarAccountFormController *controller,
                                         std::function<void()> onCancel, QWidget *parent)
    : AccountForm(calendarFormKind(), controller, std::move(onCancel), parent)
    , _controller(controller)
    , _serverLabel(account_form_pieces::label("server"))
    , _server(account_form_pieces::input("calendarAccountServer",
                                         QStringLiteral("https://dav.example.com/calendar/")))
    , _usernameLabel(account_form_pieces::label("username"))
    , _username(
          account_form_pieces::input("calendarAccountUsername", QStringLiteral("name@example.com")))
    , _safety(new AccountFormNotice("calendarAccountSafety"))
{
    // These hints steer on-screen keyboards and input methods; they do not validate, so pasted
    // text can hold anything.
    _server->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    _username->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(14);
    fields->addWidget(account_form_pieces::field(_nameLabel, _name));
    fields->addWidget(account_form_pieces::field(_serverLabel, _server));
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    // Equal stretch gives user name and password the same share of the row.
    pair->addWidget(account_form_pieces::field(_usernameLabel, _username), 1);
    pair->addWidget(account_form_pieces::field(_passwordLabel, _password), 1);
    fields->addLayout(pair);
    fields->addWidget(_safety);

    CalendarAccountFormController *c = _controller;
    // textEdited fires for the user's typing but not for setText, so the values refreshFields
    // writes do not come back to the controller as edits.
    connect(_server, &QLineEdit::textEdited, c, &CalendarAccountFormController::setServerUrl);
    connect(_username, &QLineEdit::textEdited, c, &CalendarAccountFormController::setUsername);
    // Comes last, when the column is complete, and hands it to the base class.
    place(fields);
}

// Sets everything anew on each call, texts and icons included, so it serves a change of language
// or colours as well as a change of values. It has to stay cheap and repeatable.
void CalendarAccountForm::refreshFields(const KitLook &look)
{
    const CalendarAccountFormController &c = *_controller;
    account_form_pieces::sync(_server, c.serverUrl());
    account_form_pieces::sync(_username, c.username());
    // setNotice makes the box visible by itself, so just the other branch needs an explicit call.
    // The hint can come and go while the server address is being typed.
    if (c.showsIcloudHint())
        _hint->setNotice(Icon::Info, look.accent,
                         look.text(QStringLiteral("calendar_account_apple_icloud_instructions")),
                         look.text(QStringLiteral("calendar_account_1_username_apple_id")),
                         look.onSurface);
    else
        _hint->hide();
    // The empty title hides the title line, leaving the icon and the text.
    _safety->setNotice(
        Icon::Lock, look.success, QString(),
        look.text(QStringLiteral("calendar_account_credentials_encrypted_safely_aes")),
        look.secondaryText());
    _serverLabel->setText(look.text(QStringLiteral("calendar_account_server_url_caldav")));
    _usernameLabel->setText(look.text(QStringLiteral("calendar_account_username_email")));
    const QColor muted = look.secondaryText();
    // Repeated calls recolour the icon already in the input instead of adding another.
    account_form_pieces::setLeadingIcon(_server, Icon::Link, muted);
    account_form_pieces::setLeadingIcon(_username, Icon::Person, muted);
}
