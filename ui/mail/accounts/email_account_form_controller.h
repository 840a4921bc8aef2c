#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/result.h"
#include "mail/accounts/account_form_controller.h"
#include "records/email_account.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the mail account form reaches outside itself. The typed password always travels beside
// the account value, never inside it: the value may end up in a row, a log line or toJson.
struct EmailAccountFormCalls
{
    using Test = std::function<QCoro::Task<ConnectionTestResult>(
        QString accountType, QString host, int port, bool useSsl, QString username,
        QString password)>;
    // Answers whether the account was stored; a failure's message is the key to show.
    using Save = std::function<QCoro::Task<Result<void>>(EmailAccount account, QString password)>;

    Test testConnection;
    Save save;
    // A floating snack bar with the key's text.
    std::function<void(const QString &key)> showSnack;
};

// The setup hint of a large mail service: its colour and the keys of its title and steps.
struct EmailSetupHint
{
    QString colour;
    QString titleKey;
    QString textKey;

    bool operator==(const EmailSetupHint &) const = default;
};

// The mail account form without its widgets: the fields as typed, the user name that follows
// the address, the setup hint, the badge colour, the connection test and the save. It writes
// nothing itself; the save hands the value and the password to its caller.
class EmailAccountFormController
    : public AccountFormControllerOf<EmailAccount, EmailAccountFormCalls>
{
    Q_OBJECT

public:
    static constexpr int defaultPort = 993;
    static const QStringList &badgeColours();
    // The whole number the port field holds (blanks around it allowed), else 993.
    static int portOf(const QString &text);
    // The hint of the first service that matches the type or the lower-cased host.
    static std::optional<EmailSetupHint> setupHintFor(const QString &accountType,
                                                      const QString &host);

    EmailAccountFormController(std::optional<EmailAccount> account, EmailAccountFormCalls calls,
                               QObject *parent = nullptr);

    const QString &emailAddress() const { return _emailAddress; }
    const QString &serverHost() const { return _serverHost; }
    const QString &port() const { return _port; }
    bool useSsl() const { return _useSsl; }
    bool usernameEdited() const { return _usernameEdited; }
    std::optional<EmailSetupHint> setupHint() const;
    QString titleKey() const override;
    QString passwordLabelKey() const override;

    // While the user name was not typed by hand it follows the whole address.
    void setEmailAddress(const QString &text);
    void setServerHost(const QString &text);
    void setPort(const QString &text);
    // An empty user name makes it follow the address again.
    void setUsername(const QString &text);

    QCoro::Task<> save() override;
    QCoro::Task<> testConnection() override;

private:
    QString _emailAddress;
    QString _serverHost;
    QString _port;
    bool _useSsl = true;
    bool _usernameEdited = false;
};
