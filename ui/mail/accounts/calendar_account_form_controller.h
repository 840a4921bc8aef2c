#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/result.h"
#include "mail/accounts/account_form_controller.h"
#include "records/calendar_account.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the CalDAV account form reaches outside itself.
struct CalendarAccountFormCalls
{
    using Test = std::function<QCoro::Task<ConnectionTestResult>(
        QString serverUrl, QString username, QString password)>;
    // Name, server address, user name, password, account type and colour; answers whether the
    // account was stored, a failure's message being the key to show.
    using Save = std::function<QCoro::Task<Result<void>>(QString name, QString serverUrl,
                                                         QString username, QString password,
                                                         QString accountType, QString colour)>;

    Test testConnection;
    Save save;
    // A floating snack bar with the key's text.
    std::function<void(const QString &key)> showSnack;
};

// The CalDAV account form without its widgets: four inputs, the badge colour, the iCloud hint,
// the connection test and the save. It writes nothing; the save hands the six texts on.
class CalendarAccountFormController
    : public AccountFormControllerOf<CalendarAccount, CalendarAccountFormCalls>
{
    Q_OBJECT

public:
    static const QStringList &badgeColours();
    // The server address names Apple iCloud (or the account is of that type).
    static bool showsIcloudHint(const QString &accountType, const QString &serverUrl);

    CalendarAccountFormController(std::optional<CalendarAccount> account,
                                  CalendarAccountFormCalls calls, QObject *parent = nullptr);

    const QString &serverUrl() const { return _serverUrl; }
    bool showsIcloudHint() const { return showsIcloudHint(_accountType, _serverUrl); }
    QString titleKey() const override;
    QString passwordLabelKey() const override;

    void setServerUrl(const QString &text);
    void setUsername(const QString &text);

    QCoro::Task<> save() override;
    QCoro::Task<> testConnection() override;

private:
    QString _serverUrl;
};
