#include "mail/accounts/calendar_account_form_controller.h"

#include <QPointer>

const QStringList &CalendarAccountFormController::badgeColours()
{
    static const QStringList colours{QStringLiteral("#0284C7"), QStringLiteral("#06B6D4"),
                                     QStringLiteral("#10B981"), QStringLiteral("#84CC16"),
                                     QStringLiteral("#F59E0B"), QStringLiteral("#EF4444"),
                                     QStringLiteral("#F43F5E"), QStringLiteral("#8B5CF6"),
                                     QStringLiteral("#6366F1"), QStringLiteral("#64748B")};
    return colours;
}

bool CalendarAccountFormController::showsIcloudHint(const QString &accountType,
                                                    const QString &serverUrl)
{
    return accountType == QLatin1String("icloud") ||
           serverUrl.contains(QLatin1String("icloud.com"), Qt::CaseInsensitive);
}

CalendarAccountFormController::CalendarAccountFormController(std::optional<CalendarAccount> account,
                                                             CalendarAccountFormCalls calls,
                                                             QObject *parent)
    : AccountFormController(badgeColours().constFirst(), parent)
    , _account(std::move(account))
    , _calls(std::move(calls))
    , _accountType(QStringLiteral("caldav"))
{
    if (!_account)
        return;
    _name = _account->name;
    _serverUrl = _account->serverUrl;
    _username = _account->username;
    _accountType = _account->accountType;
    _colour = _account->color;
}

QString CalendarAccountFormController::titleKey() const
{
    return isEditing() ? QStringLiteral("calendar_account_edit_calendar_account")
                       : QStringLiteral("calendar_account_connect_calendar_account");
}

QString CalendarAccountFormController::passwordLabelKey() const
{
    return isEditing() ? QStringLiteral("calendar_account_new_password_optional")
                       : QStringLiteral("calendar_account_password_app_token");
}

void CalendarAccountFormController::setServerUrl(const QString &text)
{
    _serverUrl = text;
    emit changed();
}

void CalendarAccountFormController::setUsername(const QString &text)
{
    _username = text;
    emit changed();
}

QCoro::Task<> CalendarAccountFormController::save()
{
    if (isSaving())
        co_return;
    const QString name = _name.trimmed();
    const QString serverUrl = _serverUrl.trimmed();
    const QString username = _username.trimmed();
    const QString password = _password.trimmed();
    if (name.isEmpty() || serverUrl.isEmpty() || username.isEmpty()) {
        if (_calls.showSnack)
            _calls.showSnack(QStringLiteral("form_fill_required_fields"));
        co_return;
    }
    if (!_account && password.isEmpty()) {
        if (_calls.showSnack)
            _calls.showSnack(QStringLiteral("form_need_password"));
        co_return;
    }
    _beginSave();
    QPointer<CalendarAccountFormController> self(this);
    Result<void> stored =
        BackendFailure::local(QStringLiteral("app_state_error_add_calendar_account"));
    const QString accountType = _accountType;
    const QString colour = _colour;
    if (_calls.save)
        stored = co_await _calls.save(name, serverUrl, username, password, accountType, colour);
    if (self)
        _endSave(stored);
}

QCoro::Task<> CalendarAccountFormController::testConnection()
{
    if (isTesting())
        co_return;
    const QString serverUrl = _serverUrl.trimmed();
    const QString username = _username.trimmed();
    const QString password = _password.trimmed();
    if (serverUrl.isEmpty() || username.isEmpty() || (password.isEmpty() && !_account) ||
        !_calls.testConnection) {
        _refuseTest(QStringLiteral("conn_missing_url_credentials"));
        co_return;
    }
    _beginTest();
    QPointer<CalendarAccountFormController> self(this);
    const ConnectionTestResult result =
        co_await _calls.testConnection(serverUrl, username, password);
    if (self)
        _endTest(result);
}
