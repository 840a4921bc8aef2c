/*
 * Holds what the calendar form's user has entered and turns it into a save or a connection test.
 * The setters store the text as typed and announce each change; trimming waits until save or
 * testConnection. Both of those pack the trimmed values into a call object and leave running it,
 * and reporting the outcome, to the base class. An existing account switches the texts to their
 * editing variants and lets a test run without a password.
 */
#include "mail/accounts/calendar_account_form_controller.h"

// Built once and shared by reference. The constructor passes the first entry on to the base class,
// so the list must not become empty and its order matters.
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
    // The account type has to match exactly, while the address matches in any letter case and at
    // any position, so the hint appears as soon as the typed text contains the domain.
    return accountType == QLatin1String("icloud") ||
           serverUrl.contains(QLatin1String("icloud.com"), Qt::CaseInsensitive);
}

CalendarAccountFormController::CalendarAccountFormController(std::optional<CalendarAccount> account,
                                                             CalendarAccountFormCalls calls,
                                                             QObject *parent)
    : AccountFormControllerOf(std::move(account), std::move(calls), badgeColours().constFirst(),
                              QStringLiteral("caldav"), parent)
{
    // Reads the base's _account, because the `account` parameter has been moved from by now. A new
    // account leaves the address empty.
    if (_account)
        _serverUrl = _account->serverUrl;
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
    // Kept untrimmed on purpose of comparison: the form writes this text back when it differs from
    // the input, so trimming here would remove a space while it is being typed and move the caret.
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
    const QString name = _name.trimmed();
    const QString serverUrl = _serverUrl.trimmed();
    const QString username = _username.trimmed();
    const QString password = _password.trimmed();
    // Leaves the password out; it goes to _refusal separately, with a message key of its own.
    const bool filled = !name.isEmpty() && !serverUrl.isEmpty() && !username.isEmpty();
    StoreCall store;
    // Everything is captured by value, since the locals are gone once this function returns its
    // task, and edits made while saving must not alter what is stored. Without a save callback,
    // `store` stays empty.
    if (_calls.save)
        store = [save = _calls.save, name, serverUrl, username, password,
                 accountType = _accountType, colour = _colour] {
            return save(name, serverUrl, username, password, accountType, colour);
        };
    return _runSave(_refusal(filled, password, QStringLiteral("form_fill_required_fields"),
                             QStringLiteral("form_need_password")),
                    std::move(store), QStringLiteral("app_state_error_add_calendar_account"));
}

QCoro::Task<> CalendarAccountFormController::testConnection()
{
    const QString serverUrl = _serverUrl.trimmed();
    const QString username = _username.trimmed();
    const QString password = _password.trimmed();
    TestCall send;
    // The password may be missing while editing, and is then passed on empty. If another value or
    // the callback is missing, `send` stays empty and _runTest receives it together with the key
    // of the missing-details message.
    if (!serverUrl.isEmpty() && !username.isEmpty() && (!password.isEmpty() || isEditing()) &&
        _calls.testConnection)
        send = [test = _calls.testConnection, serverUrl, username, password] {
            return test(serverUrl, username, password);
        };
    return _runTest(std::move(send), QStringLiteral("conn_missing_url_credentials"));
}
