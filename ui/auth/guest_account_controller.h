#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class GuestAccountCalls;

// The guest account dialog without its widgets. Step 1 links an e-mail address and has the
// confirmation link sent; step 2 chooses the password once the address is confirmed. A backend
// that confirms the address at once (no link is mailed) leads from step 1 straight on to step 2.
// It belongs to its dialog: a result that arrives after the controller is gone is dropped.
class GuestAccountController : public QObject
{
    Q_OBJECT

public:
    static constexpr int minPasswordLength = 6;

    // Its texts come in the language of the current look.
    GuestAccountController(GuestAccountCalls &calls, bool passwordStep, QObject *parent = nullptr);

    bool passwordStep() const { return _passwordStep; }
    const QString &email() const { return _email; }
    const QString &password() const { return _password; }
    bool isBusy() const { return _busy; }
    bool obscurePassword() const { return _obscurePassword; }
    const QString &error() const { return _error; }
    // Where the confirmation link went; kept for the dialog's life once set.
    const QString &sentAddress() const { return _sentAddress; }
    bool isSent() const { return !_sentAddress.isEmpty(); }
    // The input of the step, shown until the link was sent.
    bool showsEmailInput() const { return !_passwordStep && !isSent(); }
    bool showsPasswordInput() const { return _passwordStep; }

    // Texts by key: the title, the body (with the address once sent) and the one action.
    QString titleKey() const;
    QString bodyText() const;
    QString actionKey() const;

    void setEmail(const QString &text);
    void setPassword(const QString &text);
    void toggleObscurePassword();
    // Enter in an input: the step runs unless one is already running.
    void enter();
    // The one action: runs the step, or closes with false once the link was sent.
    void act();
    // The frame's close button.
    void close();

    QCoro::Task<> submit();

signals:
    void changed();
    // True after the password was set, false through the close button or "hint_dismiss".
    void closeRequested(bool result);

private:
    void _setError(const QString &error);

    GuestAccountCalls &_calls;
    bool _passwordStep;
    QString _email;
    QString _password;
    bool _busy = false;
    bool _obscurePassword = true;
    QString _error;
    QString _sentAddress;
};
