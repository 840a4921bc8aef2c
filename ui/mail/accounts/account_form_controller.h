#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/result.h"
#include "mail/accounts/account_form_outcome.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// What every account form keeps besides its kind's fields: the name, the password and whether
// it shows, the badge colour, the running test or save, and the result line.
class AccountFormController : public QObject
{
    Q_OBJECT

public:
    const QString &name() const { return _name; }
    const QString &password() const { return _password; }
    const QString &colour() const { return _colour; }
    bool passwordHidden() const { return _passwordHidden; }
    bool isTesting() const { return _testing; }
    bool isSaving() const { return _saving; }
    const AccountFormOutcome &outcome() const { return _outcome; }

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
    AccountFormController(QString colour, QObject *parent);

    void _beginTest();
    void _endTest(const ConnectionTestResult &result);
    // A test that could not be sent: the line says what is missing.
    void _refuseTest(const QString &messageKey);
    void _beginSave();
    // A store that failed keeps every field and says why on the line.
    void _endSave(const Result<void> &stored);

    QString _name;
    QString _password;
    QString _colour;

private:
    bool _passwordHidden = true;
    bool _testing = false;
    bool _saving = false;
    AccountFormOutcome _outcome;
};
