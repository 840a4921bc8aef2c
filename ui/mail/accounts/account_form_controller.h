#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/result.h"
#include "mail/accounts/account_form_outcome.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ConnectedAccount;

// What every account form keeps besides its kind's fields: the name, the user name, the
// password and whether it shows, the account type, the badge colour, the running test or save,
// and the result line.
class AccountFormController : public QObject
{
    Q_OBJECT

public:
    const QString &name() const { return _name; }
    const QString &username() const { return _username; }
    const QString &accountType() const { return _accountType; }
    const QString &password() const { return _password; }
    const QString &colour() const { return _colour; }
    bool passwordHidden() const { return _passwordHidden; }
    bool isTesting() const { return _testing; }
    bool isSaving() const { return _saving; }
    const AccountFormOutcome &outcome() const { return _outcome; }
    // An account being edited, not a new one.
    virtual bool isEditing() const = 0;

    // The keys of the window's title and of the password's label (a new account or an edited one).
    virtual QString titleKey() const = 0;
    virtual QString passwordLabelKey() const = 0;

    void setName(const QString &text);
    void setPassword(const QString &text);
    void chooseColour(const QString &colour);
    void togglePasswordHidden();

    virtual QCoro::Task<> save() = 0;
    virtual QCoro::Task<> testConnection() = 0;

signals:
    void changed();
    // The caller stored the account: the window may close.
    void saved();

protected:
    // A kind's call to the service with the values it copied out of the form, so nothing it
    // needs goes with the form should the form close while the call runs.
    using TestCall = std::function<QCoro::Task<ConnectionTestResult>()>;
    using StoreCall = std::function<QCoro::Task<Result<void>>()>;

    // A new account's colour and type; an edited account's own fields. `showSnack` shows a
    // floating snack bar with the key's text.
    AccountFormController(QString colour, QString accountType, const ConnectedAccount *edited,
                          std::function<void(const QString &key)> showSnack, QObject *parent);

    // Sends the test unless one runs; an empty call is one the form cannot send, and the line
    // then says `missingKey`.
    QCoro::Task<> _runTest(TestCall send, QString missingKey);
    // Stores unless a save runs or the form lacks something, which `refusalKey` names on a
    // snack bar. Without a call the save fails with `failureKey`.
    QCoro::Task<> _runSave(QString refusalKey, StoreCall store, QString failureKey);
    // What a save lacks: the required fields (`fillKey`) or, for a new account, the password.
    QString _refusal(bool filled, const QString &password, const QString &fillKey,
                     const QString &passwordKey) const;

    QString _name;
    QString _username;
    QString _password;
    QString _accountType;
    QString _colour;

private:
    void _endTest(const ConnectionTestResult &result);
    // A store that failed keeps every field and says why on the line.
    void _endSave(const Result<void> &stored);

    std::function<void(const QString &key)> _showSnack;
    bool _passwordHidden = true;
    bool _testing = false;
    bool _saving = false;
    AccountFormOutcome _outcome;
};

// One kind's controller core: the account being edited (none: a new one) and the kind's calls.
template<typename Account, typename Calls>
class AccountFormControllerOf : public AccountFormController
{
public:
    bool isEditing() const override { return _account.has_value(); }
    const std::optional<Account> &account() const { return _account; }

protected:
    AccountFormControllerOf(std::optional<Account> account, Calls calls, QString colour,
                            QString accountType, QObject *parent)
        : AccountFormController(std::move(colour), std::move(accountType),
                                account ? &*account : nullptr, calls.showSnack, parent)
        , _account(std::move(account))
        , _calls(std::move(calls))
    {}

    std::optional<Account> _account;
    Calls _calls;
};
