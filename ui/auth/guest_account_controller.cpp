/*
 * Holds the state of the guest upgrade and runs its requests: input is stored by the setters,
 * enter() and act() lead into submit(), and submit() awaits the call that fits the step. Two
 * fields decide what the rest answers: _passwordStep picks the step, and a non-empty _sentAddress
 * means that a link is on its way. The text and key getters derive from these two at each call, so
 * a listener only has to read them again after changed(). closeRequested() merely reports the
 * result; closing is up to whoever listens.
 */
#include "auth/guest_account_controller.h"

#include "auth/auth_error_utils.h"
#include "auth/guest_account_calls.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"

#include <QPointer>

GuestAccountController::GuestAccountController(GuestAccountCalls &calls, bool passwordStep,
                                               QObject *parent)
    : QObject(parent)
    , _calls(calls)
    , _passwordStep(passwordStep)
{}

QString GuestAccountController::titleKey() const
{
    return _passwordStep ? QStringLiteral("guest_password_title")
                         : QStringLiteral("guest_account_title");
}

QString GuestAccountController::bodyText() const
{
    const KitLook &look = kit_look::current();
    if (isSent())
        return look.text(QStringLiteral("guest_account_sent"),
                         {{QStringLiteral("email"), _sentAddress}});
    return look.text(_passwordStep ? QStringLiteral("guest_password_body")
                                   : QStringLiteral("guest_account_body"));
}

QString GuestAccountController::actionKey() const
{
    if (isSent())
        return QStringLiteral("hint_dismiss");
    return _passwordStep ? QStringLiteral("auth_save_new_password")
                         : QStringLiteral("guest_account_send");
}

void GuestAccountController::setEmail(const QString &text)
{
    _email = text;
}

void GuestAccountController::setPassword(const QString &text)
{
    _password = text;
}

void GuestAccountController::toggleObscurePassword()
{
    _obscurePassword = !_obscurePassword;
    emit changed();
}

// Does nothing once the link was sent, unlike act(), which then closes: a stray Enter must not end
// the dialog.
void GuestAccountController::enter()
{
    if (!_busy && !isSent())
        submit();
}

void GuestAccountController::act()
{
    if (isSent()) {
        emit closeRequested(false);
        return;
    }
    if (!_busy)
        submit();
}

void GuestAccountController::close()
{
    emit closeRequested(false);
}

void GuestAccountController::_setError(const QString &error)
{
    _error = error;
    emit changed();
}

QCoro::Task<> GuestAccountController::submit()
{
    // Both inputs are trimmed before they are checked and sent, so "  abcd  " counts as 4
    // characters and is refused.
    const QString email = _email.trimmed();
    const QString password = _password.trimmed();
    if (!_passwordStep && !email.contains(u'@')) {
        _setError(kit_look::current().text(QStringLiteral("auth_error_invalid_email")));
        co_return;
    }
    if (_passwordStep && password.size() < minPasswordLength) {
        _setError(kit_look::current().text(QStringLiteral("auth_password_must_at_least")));
        co_return;
    }
    _busy = true;
    _error.clear();
    emit changed();
    const bool settingPassword = _passwordStep;
    // The controller can be destroyed during the await. No member may be touched afterwards until
    // this pointer was tested.
    QPointer<GuestAccountController> self(this);
    Result<void> done;
    if (settingPassword)
        done = co_await _calls.setPasswordAfterGuestLink(password);
    else
        done = co_await _calls.linkGuestEmail(email);
    if (!self)
        co_return;
    _busy = false;
    if (!done) {
        _setError(
            auth_error_utils::authErrorMessage(done.error(), kit_look::current().translator()));
        co_return;
    }
    if (settingPassword) {
        emit closeRequested(true);
        co_return;
    }
    // An address that got this far contains '@', so it is not empty and storing it is enough to
    // make isSent() true.
    if (_calls.isGuestSession()) {
        _sentAddress = email;
    } else {
        // The backend confirmed the address at once and mailed nothing: no link to wait for.
        _passwordStep = true;
    }
    emit changed();
}
