/*
 * Runs the sign-in card's logic: the setters store raw input, submit() checks it for the current
 * mode, sends one request and turns the answer into error, info, mode or navigation. _busy guards
 * submit() and _resending guards resendConfirmation(), independently of each other. After each
 * await the controller may be gone, so a QPointer is checked before any member is used. changed()
 * announces new state to the screen, while onAuthState() brings in what arrives through mail
 * links.
 */
#include "auth/auth_form_controller.h"

#include "auth/auth_calls.h"
#include "auth/auth_error_utils.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"
#include "sign_in/auth_state.h"

#include <QPointer>

namespace {
const QString homeLocation = QStringLiteral("/home-page");
}

AuthFormController::AuthFormController(SettingsStore &settings, AuthCalls &calls, AuthMode mode,
                                       QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _calls(calls)
    , _mode(mode)
{}

// The input setters do not emit changed(), unlike the toggles, so typing alone announces nothing.
void AuthFormController::setEmail(const QString &text)
{
    _email = text;
}

void AuthFormController::setPassword(const QString &text)
{
    _password = text;
}

void AuthFormController::setConfirmation(const QString &text)
{
    _confirmation = text;
}

void AuthFormController::toggleObscurePassword()
{
    _obscurePassword = !_obscurePassword;
    emit changed();
}

void AuthFormController::toggleObscureConfirmation()
{
    _obscureConfirmation = !_obscureConfirmation;
    emit changed();
}

// _awaitingConfirmation survives the switch, so the resend offer shows again on returning to
// sign-in.
void AuthFormController::switchMode(AuthMode mode)
{
    _mode = mode;
    _error.clear();
    _info.clear();
    emit changed();
}

// The translator is fetched at each call, but the result is stored as finished text: a message
// already shown keeps its language.
QString AuthFormController::_text(const QString &key) const
{
    return kit_look::current().translator()(key);
}

QString AuthFormController::_withEmail(const QString &key, const QString &email) const
{
    return kit_look::current().translator()(key, {{QStringLiteral("email"), email}});
}

QString AuthFormController::_failureText(const BackendFailure &failure) const
{
    return auth_error_utils::authErrorMessage(failure, kit_look::current().translator());
}

void AuthFormController::_refuse(const QString &key)
{
    _error = _text(key);
    _info.clear();
    emit changed();
}

// Whoever calls this must reset _busy after its await, on success and on failure, or later submits
// are ignored.
void AuthFormController::_startRequest()
{
    _busy = true;
    _error.clear();
    _info.clear();
    emit changed();
}

QCoro::Task<> AuthFormController::submit()
{
    // A second submit during a running request is dropped without a message.
    if (_busy)
        co_return;
    // The trimmed values are checked and sent.
    const QString email = _email.trimmed();
    // Lengths and equality are judged after trimming: a password of six spaces counts as empty.
    const QString password = _password.trimmed();
    const QString confirmation = _confirmation.trimmed();
    // The controller can be destroyed while the coroutine is suspended. Locals such as email live
    // on in the coroutine frame, but members may be read again only after this pointer has been
    // checked.
    QPointer<AuthFormController> self(this);

    if (_mode == AuthMode::forgotPassword) {
        if (email.isEmpty()) {
            _refuse(QStringLiteral("auth_enter_email_address"));
            co_return;
        }
        _startRequest();
        const Result<void> sent = co_await _calls.resetPasswordForEmail(email);
        if (!self)
            co_return;
        _busy = false;
        if (sent)
            _info = _withEmail(QStringLiteral("auth_password_reset_link_sent"), email);
        else
            _error = _failureText(sent.error());
        emit changed();
        co_return;
    }

    if (_mode == AuthMode::setNewPassword) {
        if (password.isEmpty()) {
            _refuse(QStringLiteral("settings_account_enter_new_password"));
        } else if (password.size() < minPasswordLength) {
            _refuse(QStringLiteral("auth_password_must_at_least"));
        } else if (password != confirmation) {
            _refuse(QStringLiteral("settings_account_passwords_match"));
        } else {
            _startRequest();
            const Result<void> updated = co_await _calls.updatePassword(password);
            if (!self)
                co_return;
            _busy = false;
            if (updated) {
                // The form returns to sign-in with both password inputs emptied; the e-mail input
                // is left as it was.
                _password.clear();
                _confirmation.clear();
                _info = _text(QStringLiteral("auth_password_updated_successfully_now"));
                _mode = AuthMode::signIn;
                // Sent after mode, info and _busy have their new values, so a listener already
                // sees the finished state.
                emit passwordSaved();
            } else {
                _error = _failureText(updated.error());
            }
            emit changed();
        }
        co_return;
    }

    // Fixed before the request, because switchMode() may change _mode while it runs. The answer is
    // then still handled as the kind of call that was sent.
    const bool signUp = _mode == AuthMode::signUp;
    if (email.isEmpty() || password.isEmpty()) {
        _refuse(QStringLiteral("auth_enter_email_password"));
        co_return;
    }
    // Applies to sign-in as well as sign-up: "abcde" is refused here without a request, "abcdef"
    // goes on.
    if (password.size() < minPasswordLength) {
        _refuse(QStringLiteral("auth_password_must_at_least"));
        co_return;
    }
    // Tested before the comparison below, which would otherwise report an empty repetition as a
    // mismatch.
    if (signUp && confirmation.isEmpty()) {
        _refuse(QStringLiteral("auth_repeat_password_required"));
        co_return;
    }
    if (signUp && password != confirmation) {
        _refuse(QStringLiteral("settings_account_passwords_match"));
        co_return;
    }
    _startRequest();
    const QString language = _settings.language();
    // Only the chosen call is made; the language goes along with a sign-up alone.
    QCoro::Task<Result<AuthResponse>> request =
        signUp ? _calls.signUp(email, password, language) : _calls.signIn(email, password);
    const Result<AuthResponse> answer = co_await std::move(request);
    if (!self)
        co_return;
    _busy = false;
    if (!answer) {
        _error = _failureText(answer.error());
        // Remembers the address that was sent, not the current input, so that showsResend() can
        // offer a new mail in sign-in mode.
        if (auth_error_utils::isEmailNotConfirmed(answer.error()))
            _awaitingConfirmation = email;
        emit changed();
        co_return;
    }
    if (!signUp) {
        _awaitingConfirmation.clear();
        emit changed();
        // Navigation is requested last, so no member is touched after a listener has reacted to
        // it.
        emit navigationRequested(homeLocation);
        co_return;
    }
    // A session means the new account is signed in at once, with no confirmation step.
    if (answer.value().session) {
        emit changed();
        emit navigationRequested(homeLocation);
    } else if (answer.value().user) {
        // The account waits for its mail confirmation; the sign-in offers to send it again.
        _info = _withEmail(QStringLiteral("auth_confirm_mail_sent"), email);
        _awaitingConfirmation = email;
        _password.clear();
        _confirmation.clear();
        // Sign-in mode together with the remembered address makes showsResend() true.
        _mode = AuthMode::signIn;
        emit changed();
    } else {
        // An answer with neither must not end in silence.
        _error = kit_look::current().translator()(
            QStringLiteral("auth_error_generic_detail"),
            {{QStringLiteral("detail"), _text(QStringLiteral("app_state_unknown_error"))}});
        emit changed();
    }
}

QCoro::Task<> AuthFormController::resendConfirmation()
{
    // Needs a waiting address and no resend under way. A running submit() does not block it.
    if (_awaitingConfirmation.isEmpty() || _resending)
        co_return;
    // Copied because submit() can clear or replace the member during the await; the info text must
    // name the address the mail went to.
    const QString address = _awaitingConfirmation;
    _resending = true;
    _error.clear();
    _info.clear();
    emit changed();
    QPointer<AuthFormController> self(this);
    const Result<void> sent = co_await _calls.resendSignupConfirmation(address);
    if (!self)
        co_return;
    _resending = false;
    if (sent)
        _info = _withEmail(QStringLiteral("auth_confirm_mail_sent"), address);
    else
        _error = _failureText(sent.error());
    emit changed();
}

// On sign-up Enter walks from email to password to confirmation and then submits. On sign-in the
// password input already submits, and in forgotPassword the email input does.
AuthFormController::EnterAction AuthFormController::enterAction(Field field) const
{
    EnterAction action = EnterAction::submit;
    if (field == Field::email && _mode != AuthMode::forgotPassword)
        action = EnterAction::focusPassword;
    else if (field == Field::password && _mode == AuthMode::signUp)
        action = EnterAction::focusConfirmation;
    // Moving on to the next input is always allowed; sending is not while a request runs.
    if (action == EnterAction::submit && _busy)
        return EnterAction::none;
    return action;
}

QString AuthFormController::guestLocation() const
{
    return QStringLiteral("/demo?lang=") +
           (_settings.isGerman() ? QStringLiteral("de") : QStringLiteral("en"));
}

void AuthFormController::tryWithoutAccount()
{
    if (!_busy)
        emit navigationRequested(guestLocation());
}

// Handles two events and leaves the state alone for others, including an Error event that carries
// no error. _busy is not touched, since a request of the form may still be running.
void AuthFormController::onAuthState(const AuthState &state)
{
    if (state.event == AuthState::Event::PasswordRecovery) {
        switchMode(AuthMode::setNewPassword);
    } else if (state.event == AuthState::Event::Error && state.error) {
        // Errors are announced only for links: the screen's own calls report theirs directly.
        _error =
            auth_error_utils::signInLinkMessage(*state.error, kit_look::current().translator());
        _info.clear();
        emit changed();
    }
}
