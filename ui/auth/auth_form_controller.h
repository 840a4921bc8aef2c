#pragma once

#include "client/backend_failure.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class AuthCalls;
class SettingsStore;
struct AuthState;

// The sign-in card without its widgets: the mode, the form's texts and flags, the checks before
// a request and what each answer changes. The screen paints it and forwards the user's input;
// the controller asks for navigation through navigationRequested().
//
// It belongs to its screen: a result that arrives after the controller is gone is dropped.
class AuthFormController : public QObject
{
    Q_OBJECT

public:
    enum class AuthMode { signIn, signUp, forgotPassword, setNewPassword };
    enum class Field { email, password, confirmation };
    // What the Enter key of an input does.
    enum class EnterAction { none, focusPassword, focusConfirmation, submit };
    Q_ENUM(AuthMode)
    Q_ENUM(Field)
    Q_ENUM(EnterAction)

    static constexpr int minPasswordLength = 6;

    AuthFormController(SettingsStore &settings, AuthCalls &calls, AuthMode mode = AuthMode::signIn,
                       QObject *parent = nullptr);

    AuthMode mode() const { return _mode; }
    const QString &email() const { return _email; }
    const QString &password() const { return _password; }
    const QString &confirmation() const { return _confirmation; }
    bool isBusy() const { return _busy; }
    bool isResending() const { return _resending; }
    bool obscurePassword() const { return _obscurePassword; }
    bool obscureConfirmation() const { return _obscureConfirmation; }
    const QString &error() const { return _error; }
    const QString &info() const { return _info; }
    // The trimmed address of the last sign-up waiting for its mail confirmation, or of the last
    // refusal because the address is unconfirmed; empty when none.
    const QString &awaitingConfirmation() const { return _awaitingConfirmation; }
    bool showsResend() const
    {
        return _mode == AuthMode::signIn && !_awaitingConfirmation.isEmpty();
    }

    void setEmail(const QString &text);
    void setPassword(const QString &text);
    void setConfirmation(const QString &text);
    void toggleObscurePassword();
    void toggleObscureConfirmation();

    // Sets the mode and clears the error and info texts; the inputs and flags stay.
    void switchMode(AuthMode mode);
    // Checks the form for the mode and runs its request.
    QCoro::Task<> submit();
    // Sends the sign-up confirmation mail again to the address waiting for it.
    QCoro::Task<> resendConfirmation();
    EnterAction enterAction(Field field) const;
    // "/demo?lang=de" or "/demo?lang=en", by the interface language.
    QString guestLocation() const;
    // Asks for the guest start unless a request is running.
    void tryWithoutAccount();

    // A change of the sign-in state: a reset link opened (the new-password step) or a sign-in
    // link that came back with an error.
    void onAuthState(const AuthState &state);

signals:
    void changed();
    void navigationRequested(const QString &location);
    // The password of a reset link was saved.
    void passwordSaved();

private:
    QString _text(const QString &key) const;
    QString _withEmail(const QString &key, const QString &email) const;
    QString _failureText(const BackendFailure &failure) const;
    // A validation failure: the error shows, the info goes, busy stays as it is.
    void _refuse(const QString &key);
    void _startRequest();

    SettingsStore &_settings;
    AuthCalls &_calls;
    AuthMode _mode;
    QString _email;
    QString _password;
    QString _confirmation;
    bool _busy = false;
    bool _obscurePassword = true;
    bool _obscureConfirmation = true;
    QString _error;
    QString _info;
    QString _awaitingConfirmation;
    bool _resending = false;
};
