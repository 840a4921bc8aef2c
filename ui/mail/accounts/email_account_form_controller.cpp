#include "mail/accounts/email_account_form_controller.h"

#include "time/domain_clock.h"

#include <QPointer>

namespace {

struct EmailHintRow
{
    const char *type;
    QStringList hostWords;
    EmailSetupHint hint;
};

const QList<EmailHintRow> &emailHintRows()
{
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

} // namespace

const QStringList &EmailAccountFormController::badgeColours()
{
    static const QStringList colours{QStringLiteral("#38BDF8"), QStringLiteral("#EA4335"),
                                     QStringLiteral("#10B981"), QStringLiteral("#F59E0B"),
                                     QStringLiteral("#6366F1"), QStringLiteral("#8B5CF6"),
                                     QStringLiteral("#EC4899"), QStringLiteral("#06B6D4"),
                                     QStringLiteral("#84CC16"), QStringLiteral("#64748B")};
    return colours;
}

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
    : AccountFormController(badgeColours().constFirst(), parent)
    , _account(std::move(account))
    , _calls(std::move(calls))
    , _port(QString::number(defaultPort))
    , _accountType(QStringLiteral("imap"))
{
    if (!_account)
        return;
    _name = _account->name;
    _emailAddress = _account->emailAddress;
    _serverHost = _account->serverHost;
    _port = QString::number(_account->serverPort);
    _username = _account->username;
    _accountType = _account->accountType;
    _useSsl = _account->useSsl;
    _colour = _account->color;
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
    _usernameEdited = !text.isEmpty();
    emit changed();
}

QCoro::Task<> EmailAccountFormController::save()
{
    if (isSaving())
        co_return;
    const QString name = _name.trimmed();
    const QString address = _emailAddress.trimmed();
    const QString host = _serverHost.trimmed();
    const int port = portOf(_port);
    const QString typedUser = _username.trimmed();
    const QString username = typedUser.isEmpty() ? address : typedUser;
    const QString password = _password.trimmed();
    if (name.isEmpty() || address.isEmpty() || host.isEmpty() || username.isEmpty()) {
        if (_calls.showSnack)
            _calls.showSnack(QStringLiteral("form_fill_email_fields"));
        co_return;
    }
    if (!_account && password.isEmpty()) {
        if (_calls.showSnack)
            _calls.showSnack(QStringLiteral("form_need_token"));
        co_return;
    }
    _beginSave();

    const QDateTime now = DomainClock::now();
    EmailAccount value;
    if (_account) {
        value = *_account;
        value.createdAt = _account->createdAt.value_or(now);
    } else {
        value.userId = QStringLiteral("current-user");
        value.workspaceId = QStringLiteral("current-workspace");
        value.accountType = QStringLiteral("imap");
        value.useSsl = true;
        value.isActive = true;
        value.syncStatus = QStringLiteral("idle");
        value.createdAt = now;
    }
    value.name = name;
    value.emailAddress = address;
    value.serverHost = host;
    value.serverPort = port;
    value.username = username;
    value.color = _colour;
    value.updatedAt = now;
    // Neither a stored secret's id nor an old sync outcome goes back with the form's value.
    value.encryptedPassword.clear();
    value.passwordSecretId.reset();
    value.lastSyncedAt.reset();
    value.errorMessage.reset();

    QPointer<EmailAccountFormController> self(this);
    Result<void> stored =
        BackendFailure::local(QStringLiteral("app_state_error_add_email_account"));
    if (_calls.save)
        stored = co_await _calls.save(value, password);
    if (self)
        _endSave(stored);
}

QCoro::Task<> EmailAccountFormController::testConnection()
{
    if (isTesting())
        co_return;
    const QString host = _serverHost.trimmed();
    const int port = portOf(_port);
    const QString username = _username.trimmed();
    const QString password = _password.trimmed();
    if (host.isEmpty() || username.isEmpty() || (password.isEmpty() && !_account) ||
        !_calls.testConnection) {
        _refuseTest(QStringLiteral("conn_missing_server_credentials"));
        co_return;
    }
    _beginTest();
    QPointer<EmailAccountFormController> self(this);
    const ConnectionTestResult result =
        co_await _calls.testConnection(_accountType, host, port, _useSsl, username, password);
    if (self)
        _endTest(result);
}
