/*
 * Holds what is typed into the mail account form and turns it into a connection test or an account
 * to store. The setters keep the raw text and emit changed(); trimming and port parsing wait until
 * save() or testConnection(). Both of these pack their values into a call that owns copies and
 * hand it to the base class to run. An edited account is the starting point for the stored value,
 * so fields the form does not offer survive. The setup hint is worked out from account type and
 * server address whenever it is asked for.
 */
#include "mail/accounts/email_account_form_controller.h"

#include "time/domain_clock.h"

namespace {

struct EmailHintRow
{
    // Compared exactly with the account type, while the host words below match anywhere in the
    // server address.
    const char *type;
    QStringList hostWords;
    EmailSetupHint hint;
};

const QList<EmailHintRow> &emailHintRows()
{
    // Order matters, as the first matching row wins. Host words must be lower case, because
    // setupHintFor() lowers the address but not the words.
    static const QList<EmailHintRow> rows{
        {"google",
         {QStringLiteral("gmail.com"), QStringLiteral("googlemail.com")},
         {QStringLiteral("#EA4335"), QStringLiteral("email_account_google_gmail_setup"),
          QStringLiteral("email_account_1_2fa_enabled_create")}},
        {"icloud",
         {QStringLiteral("icloud.com"), QStringLiteral("me.com")},
         {QStringLiteral("#6366F1"), QStringLiteral("email_account_apple_icloud_mail"),
          QStringLiteral("email_account_1_username_apple_id")}},
        {"m365",
         {QStringLiteral("office365.com")},
         {QStringLiteral("#0078D4"), QStringLiteral("email_account_microsoft_365_exchange"),
          QStringLiteral("email_account_server_outlook_office365_com")}},
    };
    return rows;
}

// What the form holds when the save is asked for.
struct TypedAccount
{
    QString name;
    QString address;
    QString host;
    // Already a number: save() runs the typed text through portOf() first.
    int port;
    QString username;
    QString colour;
};

// The account as the save hands it on: the edited one with the typed fields, its stored secret
// and sync outcome left behind, or a new one.
EmailAccount accountToStore(const std::optional<EmailAccount> &edited, const TypedAccount &typed)
{
    // Read once, so a new account gets the same time for creation and update.
    const QDateTime now = DomainClock::now();
    EmailAccount value;
    if (edited) {
        // Starting from the stored account keeps what the form does not offer, such as type, SSL
        // and the active flag. The typed fields must be written after this copy or it would undo
        // them.
        value = *edited;
        value.createdAt = edited->createdAt.value_or(now);
    } else {
        value.userId = QStringLiteral("current-user");
        value.workspaceId = QStringLiteral("current-workspace");
        value.accountType = QStringLiteral("imap");
        value.useSsl = true;
        value.isActive = true;
        value.syncStatus = QStringLiteral("idle");
        value.createdAt = now;
    }
    value.name = typed.name;
    value.emailAddress = typed.address;
    value.serverHost = typed.host;
    value.serverPort = typed.port;
    value.username = typed.username;
    value.color = typed.colour;
    value.updatedAt = now;
    // Neither a stored secret's id nor an old sync outcome goes back with the form's value.
    value.encryptedPassword.clear();
    value.passwordSecretId.reset();
    value.lastSyncedAt.reset();
    value.errorMessage.reset();
    return value;
}

} // namespace

const QStringList &EmailAccountFormController::badgeColours()
{
    // The first entry is also the colour the constructor passes on as the default, so the list
    // must not be empty, and reordering it can change that default.
    static const QStringList colours{QStringLiteral("#38BDF8"), QStringLiteral("#EA4335"),
                                     QStringLiteral("#10B981"), QStringLiteral("#F59E0B"),
                                     QStringLiteral("#6366F1"), QStringLiteral("#8B5CF6"),
                                     QStringLiteral("#EC4899"), QStringLiteral("#06B6D4"),
                                     QStringLiteral("#84CC16"), QStringLiteral("#64748B")};
    return colours;
}

// Text that does not parse as a whole number gives defaultPort: " 143 " becomes 143, while an
// empty field or "abc" falls back.
int EmailAccountFormController::portOf(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : defaultPort;
}

std::optional<EmailSetupHint> EmailAccountFormController::setupHintFor(const QString &accountType,
                                                                       const QString &host)
{
    const QString lowered = host.toLower();
    // Type and words are tested row by row, so an earlier row's word beats a later row's type:
    // type "m365" with host "imap.gmail.com" gets the Google hint.
    for (const EmailHintRow &row : emailHintRows()) {
        if (accountType == QLatin1String(row.type))
            return row.hint;
        for (const QString &word : row.hostWords) {
            if (lowered.contains(word))
                return row.hint;
        }
    }
    return std::nullopt;
}

EmailAccountFormController::EmailAccountFormController(std::optional<EmailAccount> account,
                                                       EmailAccountFormCalls calls, QObject *parent)
    : AccountFormControllerOf(std::move(account), std::move(calls), badgeColours().constFirst(),
                              QStringLiteral("imap"), parent)
    , _port(QString::number(defaultPort))
{
    // The parameter has been moved into the base class by now, so the stored values are read from
    // _account.
    if (!_account)
        return;
    _emailAddress = _account->emailAddress;
    _serverHost = _account->serverHost;
    _port = QString::number(_account->serverPort);
    // This copy goes to the connection test; save() takes the flag from the edited account or sets
    // it for a new one.
    _useSsl = _account->useSsl;
    // A stored user name counts as the user's own, so a later change of address leaves it alone.
    _usernameEdited = !_account->username.isEmpty();
}

std::optional<EmailSetupHint> EmailAccountFormController::setupHint() const
{
    return setupHintFor(_accountType, _serverHost);
}

QString EmailAccountFormController::titleKey() const
{
    return isEditing() ? QStringLiteral("email_account_edit_email_account")
                       : QStringLiteral("email_account_connect_email_account");
}

QString EmailAccountFormController::passwordLabelKey() const
{
    return isEditing() ? QStringLiteral("calendar_account_new_password_optional")
                       : QStringLiteral("email_account_password_app_password");
}

void EmailAccountFormController::setEmailAddress(const QString &text)
{
    _emailAddress = text;
    if (!_usernameEdited)
        _username = text;
    emit changed();
}

void EmailAccountFormController::setServerHost(const QString &text)
{
    _serverHost = text;
    emit changed();
}

void EmailAccountFormController::setPort(const QString &text)
{
    _port = text;
    emit changed();
}

void EmailAccountFormController::setUsername(const QString &text)
{
    _username = text;
    // Clearing the field switches the mirroring back on. It stays empty until the next address
    // edit, and save() uses the address if it is still empty then.
    _usernameEdited = !text.isEmpty();
    emit changed();
}

// Not a coroutine itself: it returns the task of _runSave(), and its locals end with that return.
// The store call therefore captures copies, which also shield it from typing during the save.
QCoro::Task<> EmailAccountFormController::save()
{
    const QString name = _name.trimmed();
    const QString address = _emailAddress.trimmed();
    const QString host = _serverHost.trimmed();
    const QString typedUser = _username.trimmed();
    const QString username = typedUser.isEmpty() ? address : typedUser;
    const QString password = _password.trimmed();
    const bool filled =
        !name.isEmpty() && !address.isEmpty() && !host.isEmpty() && !username.isEmpty();
    StoreCall store;
    // Without a save function the call stays empty and is passed on like that.
    if (_calls.save)
        // The value is made as the save starts, at the clock's time then.
        store = [save = _calls.save, edited = _account,
                 typed = TypedAccount{name, address, host, portOf(_port), username, _colour},
                 password] { return save(accountToStore(edited, typed), password); };
    // The check sees the same trimmed values that the call would store. The password travels
    // beside the account, whose own secret fields are cleared.
    return _runSave(_refusal(filled, password, QStringLiteral("form_fill_email_fields"),
                             QStringLiteral("form_need_token")),
                    std::move(store), QStringLiteral("app_state_error_add_email_account"));
}

QCoro::Task<> EmailAccountFormController::testConnection()
{
    const QString host = _serverHost.trimmed();
    const int port = portOf(_port);
    // There is no fall back to the address here as in save(), so an empty user name leaves the
    // test call unset.
    const QString username = _username.trimmed();
    const QString password = _password.trimmed();
    TestCall send;
    // An edited account may be tested with an empty password, which is passed on as it is; a new
    // one needs a password. If a condition fails, _runTest() receives an empty call together with
    // the key for missing details.
    if (!host.isEmpty() && !username.isEmpty() && (!password.isEmpty() || isEditing()) &&
        _calls.testConnection)
        send = [test = _calls.testConnection, accountType = _accountType, host, port,
                useSsl = _useSsl, username,
                password] { return test(accountType, host, port, useSsl, username, password); };
    return _runTest(std::move(send), QStringLiteral("conn_missing_server_credentials"));
}
