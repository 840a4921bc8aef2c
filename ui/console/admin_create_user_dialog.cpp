/*
 * Builds the form for a new account: an e-mail field and a password field with an eye button,
 * placed in the shared account dialog. The base class gets the form through _setUp() and the
 * overrides _problemKey(), _request() and _texts(). Check and request trim the fields in the same
 * way, so what was checked is what gets sent.
 */
#include "console/admin_create_user_dialog.h"

#include "console/admin_console_calls.h"
#include "editing/labelled_input.h"
#include "icons/icon_cache.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AdminCreateUserDialog::AdminCreateUserDialog(AdminConsoleCalls &calls, QWidget *parent)
    : AdminAccountDialog()
    , _calls(calls)
    , _emailGroup(new QWidget)
    , _passwordGroup(new QWidget)
{
    setParent(parent);
    _email = addLabelledInput(_emailGroup, &_emailLabel, "adminDialogFieldLabel",
                              "adminCreateUserEmail");
    _email->setPlaceholderText(QStringLiteral("name@example.com"));
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    _password = addLabelledInput(_passwordGroup, &_passwordLabel, "adminDialogFieldLabel",
                                 "adminCreateUserPassword");
    _password->setPlaceholderText(QStringLiteral("••••••••"));
    _password->setEchoMode(QLineEdit::Password);
    _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                   Qt::ImhNoPredictiveText);
    // The action starts without an icon; _texts() supplies one that fits the current state and
    // look.
    _eye = _password->addAction(QIcon(), QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("adminCreateUserEye"));
    connect(_eye, &QAction::triggered, this, [this] {
        // The flag is the only record of the state; _texts() derives both the echo mode and the
        // icon from it, so they cannot drift apart.
        _hidden = !_hidden;
        _texts();
    });
    connect(_password, &QLineEdit::returnPressed, this, [this] {
        // Enter does nothing while a request is running, so it cannot send the same account twice.
        if (!isBusy())
            submit();
    });
    // The field groups are passed as the body, so they have to be filled before this call.
    _setUp({.objectName = QStringLiteral("adminCreateUserDialog"),
            .titleKey = QStringLiteral("admin_create_user_title"),
            .primaryKey = QStringLiteral("admin_add_user"),
            .primaryColour = &KitLook::accent,
            .leading = nullptr,
            .body = {_emailGroup, _passwordGroup}});
}

QString AdminCreateUserDialog::problemKey(const QString &email, const QString &password)
{
    const QString address = email.trimmed();
    const QString secret = password.trimmed();
    // Checked before the length, so a password of six spaces is reported as missing, not as short.
    // After trimming, " abc12 " has 5 characters and is too short, while "abc123" has 6 and
    // passes.
    if (address.isEmpty() || secret.isEmpty())
        return QStringLiteral("admin_create_user_missing");
    if (secret.size() < minPasswordLength)
        return QStringLiteral("admin_create_user_short_password");
    return {};
}

QString AdminCreateUserDialog::_problemKey() const
{
    return problemKey(_email->text(), _password->text());
}

QCoro::Task<Result<void>> AdminCreateUserDialog::_request()
{
    return _calls.createUser(_email->text().trimmed(), _password->text().trimmed());
}

void AdminCreateUserDialog::_texts()
{
    const KitLook &kit = look();
    _emailLabel->setText(kit.text(QStringLiteral("admin_user_email")));
    _passwordLabel->setText(kit.text(QStringLiteral("admin_create_user_password")));
    _password->setEchoMode(_hidden ? QLineEdit::Password : QLineEdit::Normal);
    // The icon shows what a click will do: the open eye while the password is hidden, the crossed
    // one while it can be read.
    _eye->setIcon(icon_cache::icon(_hidden ? Icon::Eye : Icon::EyeOff, 18, kit.muted));
}

void AdminCreateUserDialog::showEvent(QShowEvent *event)
{
    AdminAccountDialog::showEvent(event);
    // Runs on each showing, after the base has handled the event, so typing can start in the first
    // field.
    _email->setFocus(Qt::OtherFocusReason);
}
