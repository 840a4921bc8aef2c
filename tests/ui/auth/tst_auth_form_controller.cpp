/*
 * Drives the logic behind the sign-in form without a screen: values go in through setters,
 * requests go to a fake backend, and the outcome is read from the form's mode, messages and
 * signals. The fake notes each request as a line of text, so a test can compare the exact call
 * with its trimmed values. Tests choose the reply beforehand through the fake's answer and failure
 * fields. Setting held parks a request until release(), which makes the busy state observable;
 * otherwise the result is there when submit() returns. Expected messages are looked up in English,
 * so init() has to set that language first.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_form_controller.h"
#include "fake_auth_calls.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "sign_in/auth_state.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using Mode = AuthFormController::AuthMode;
using Field = AuthFormController::Field;
using Enter = AuthFormController::EnterAction;

namespace {

QString formEn(const QString &key, const QString &email = {})
{
    // The address is passed for every key, even when empty, so one helper serves messages with and
    // without an e-mail in them.
    return AppTranslations::t(key, false, {{QStringLiteral("email"), email}});
}

// Runs the request the form starts; the fakes answer on the same turn unless held.
void submit(AuthFormController &form)
{
    form.submit();
}

} // namespace

class TestAuthFormController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // the calls, answers or language of the one before it.
    void init()
    {
        _state = std::make_unique<AppState>(AppStateOptions{});
        // Set explicitly because formEn() expects English texts and the sign-up row expects "en"
        // as the last word of its call.
        _state->settings().setLanguage(QStringLiteral("en"));
        _look = std::make_unique<test_support::FedKitLook>(*_state);
        _calls = std::make_unique<FakeAuthCalls>();
    }

    // The look was built on the state, so it has to go first. The fake calls stay until the next
    // init() replaces them.
    void cleanup()
    {
        _look.reset();
        _state.reset();
    }

    // Each row fills exactly one of refusal and call: either the form stops with that message key,
    // or it sends that one request.
    void checksBeforeSending_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("refusal"); // empty: the call below is made
        QTest::addColumn<QString>("call");
        QTest::newRow("five characters") << Mode::signIn << "a@b.de"
                                         << "12345"
                                         << ""
                                         << "auth_password_must_at_least"
                                         << "";
        // The length is counted after trimming: " 12345" has six characters as typed but only five
        // once the space is gone, so it is refused. Both inputs match, which leaves the length as
        // the only reason.
        QTest::newRow("six with spaces leaving five") << Mode::signUp << "a@b.de"
                                                      << " 12345"
                                                      << " 12345"
                                                      << "auth_password_must_at_least"
                                                      << "";
        QTest::newRow("six pass, trimmed values are sent") << Mode::signIn << "  a@b.de "
                                                           << " 123456 "
                                                           << ""
                                                           << ""
                                                           << "signIn a@b.de 123456";
        // A lone space counts as no e-mail. The password is long enough, so the message can only
        // come from the address.
        QTest::newRow("no e-mail") << Mode::signIn << " "
                                   << "123456"
                                   << ""
                                   << "auth_enter_email_password"
                                   << "";
        // "other1" differs from the password and would stop a sign-up. Sign-in has to ignore it,
        // because the value can remain from an earlier visit to the sign-up mode.
        QTest::newRow("left-over confirmation ignored in sign-in") << Mode::signIn << "a@b.de"
                                                                   << "123456"
                                                                   << "other1"
                                                                   << ""
                                                                   << "signIn a@b.de 123456";
        // Two spaces trim to nothing, and an empty confirmation asks for the repetition instead of
        // reporting a mismatch.
        QTest::newRow("sign-up, empty confirmation") << Mode::signUp << "a@b.de"
                                                     << "123456"
                                                     << "  "
                                                     << "auth_repeat_password_required"
                                                     << "";
        QTest::newRow("sign-up, other confirmation") << Mode::signUp << "a@b.de"
                                                     << "123456"
                                                     << "1234567"
                                                     << "settings_account_passwords_match"
                                                     << "";
        QTest::newRow("sign-up sends the language") << Mode::signUp << "a@b.de"
                                                    << "123456"
                                                    << "123456"
                                                    << ""
                                                    << "signUp a@b.de 123456 en";
        // This mode needs no e-mail, so the empty address raises no complaint. Unlike in sign-up,
        // an empty confirmation is reported here as a mismatch.
        QTest::newRow("new password, empty confirmation") << Mode::setNewPassword << ""
                                                          << "123456"
                                                          << ""
                                                          << "settings_account_passwords_match"
                                                          << "";
        // Password and confirmation are equal here, both empty, so comparing them alone would let
        // the row through. The missing password gets its own message, not the one about length.
        QTest::newRow("new password missing") << Mode::setNewPassword << "a@b.de"
                                              << ""
                                              << ""
                                              << "settings_account_enter_new_password"
                                              << "";
        QTest::newRow("reset checks only the e-mail") << Mode::forgotPassword << " a@b.de"
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "reset a@b.de";
        // The filled password makes no difference. The message differs from the sign-in one
        // because only the address is asked for.
        QTest::newRow("reset without e-mail") << Mode::forgotPassword << ""
                                              << "123456"
                                              << ""
                                              << "auth_enter_email_address"
                                              << "";
    }

    // Fills all three inputs whatever the mode, so a row also proves which of them the mode
    // ignores.
    void checksBeforeSending()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, refusal);
        QFETCH(QString, call);
        AuthFormController form(_state->settings(), *_calls, mode);
        form.setEmail(email);
        form.setPassword(password);
        form.setConfirmation(confirmation);
        // Has to be set before submitting: a fake that answers on the same turn would end the busy
        // state before it could be checked.
        _calls->held = true;
        submit(form);
        if (refusal.isEmpty()) {
            QCOMPARE(_calls->calls, QStringList{call});
            QVERIFY(form.isBusy());
            QVERIFY(form.error().isEmpty());
            _calls->release();
            QVERIFY(!form.isBusy());
        } else {
            // A refusal happens entirely inside the form: nothing reaches the backend and the form
            // never stays busy.
            QCOMPARE(_calls->calls, QStringList());
            QCOMPARE(form.error(), formEn(refusal));
            QVERIFY(!form.isBusy());
        }
    }

    // Follows one address through its life: a sign-in refused as unconfirmed makes the form
    // remember it, the offer to resend appears in sign-in mode only, and a successful sign-in
    // forgets it.
    void resendFollowsTheUnconfirmedAddress()
    {
        AuthFormController form(_state->settings(), *_calls);
        QSignalSpy navigation(&form, &AuthFormController::navigationRequested);
        form.setEmail(QStringLiteral(" lena@example.org "));
        form.setPassword(QStringLiteral("secret-1"));
        _calls->failure = FakeAuthCalls::authFailure(QStringLiteral("email_not_confirmed"),
                                                     "Email not confirmed");
        submit(form);
        QCOMPARE(form.error(), formEn(QStringLiteral("auth_error_email_not_confirmed")));
        QVERIFY(form.showsResend());
        // Switching modes hides the offer and clears the error but keeps the remembered address,
        // which is why the offer is back after returning to sign-in.
        form.switchMode(Mode::signUp);
        QVERIFY(!form.showsResend());
        QVERIFY(form.error().isEmpty());
        form.switchMode(Mode::signIn);
        QVERIFY(form.showsResend());

        // The failure stays set on the fake until it is cleared, and the resend is meant to
        // succeed.
        _calls->failure.reset();
        _calls->held = true;
        form.resendConfirmation();
        QVERIFY(form.isResending());
        form.resendConfirmation(); // while one runs: nothing
        _calls->release();
        // mid(1) skips the sign-in call at the start of the list. One entry is left although
        // resendConfirmation() was called twice, and its address has lost the surrounding spaces.
        QCOMPARE(_calls->calls.mid(1), QStringList{QStringLiteral("resend lena@example.org")});
        QCOMPARE(form.info(), formEn(QStringLiteral("auth_confirm_mail_sent"), "lena@example.org"));
        QVERIFY(!form.isResending());

        // No input is filled again: the form still has the address and password from the refused
        // attempt. The release above also ended the holding, so this sign-in is answered at once.
        _calls->answer = FakeAuthCalls::signedIn();
        submit(form);
        QVERIFY(form.awaitingConfirmation().isEmpty());
        QVERIFY(!form.showsResend());
        // One navigation in total, so neither the refused sign-in nor the resend asked to leave
        // the screen.
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(navigation.first().at(0).toString(), QStringLiteral("/home-page"));
    }

    // The backend can accept a sign-up in two ways: with a session the user is signed in, with
    // only a user the address still has to be confirmed. A reply with neither is treated as an
    // error.
    void signUpAnswers_data()
    {
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("user");
        QTest::newRow("signed in at once") << true << true;
        QTest::newRow("waits for the mail") << false << true;
        QTest::newRow("neither session nor user") << false << false;
    }

    // The session is decisive: with one the form navigates and the test is done, without one the
    // user part of the answer tells waiting from failure.
    void signUpAnswers()
    {
        QFETCH(bool, session);
        QFETCH(bool, user);
        if (session)
            _calls->answer.session = AuthSession();
        if (user)
            _calls->answer.user = AuthUser();
        AuthFormController form(_state->settings(), *_calls, Mode::signUp);
        QSignalSpy navigation(&form, &AuthFormController::navigationRequested);
        // The trailing space must be gone in the notice and in the remembered address below.
        form.setEmail(QStringLiteral("new@example.org "));
        form.setPassword(QStringLiteral("secret-1"));
        form.setConfirmation(QStringLiteral("secret-1"));
        submit(form);
        QVERIFY(!form.isBusy());
        QCOMPARE(navigation.count(), session ? 1 : 0);
        if (session)
            return;
        if (user) {
            // Waiting for the mail moves the form to sign-in and empties both passwords, while the
            // address is kept for the notice and for resending.
            QCOMPARE(form.mode(), Mode::signIn);
            QCOMPARE(form.info(),
                     formEn(QStringLiteral("auth_confirm_mail_sent"), "new@example.org"));
            QCOMPARE(form.awaitingConfirmation(), QStringLiteral("new@example.org"));
            QVERIFY(form.password().isEmpty());
            QVERIFY(form.confirmation().isEmpty());
            QVERIFY(form.showsResend());
        } else {
            // The form stays in sign-up, so the user can try again.
            QCOMPARE(form.mode(), Mode::signUp);
            // Two texts are nested: the unknown-error text becomes the detail inside the generic
            // message.
            QCOMPARE(form.error(),
                     AppTranslations::t(QStringLiteral("auth_error_generic_detail"), false,
                                        {{QStringLiteral("detail"),
                                          formEn(QStringLiteral("app_state_unknown_error"))}}));
        }
    }

    // A request can outlive the form that started it. The reply here is a successful sign-in, the
    // one that would otherwise navigate.
    void lateResultIsDropped()
    {
        // Created on the heap so that it can be deleted in the middle of the request.
        auto *form = new AuthFormController(_state->settings(), *_calls);
        bool navigated = false;
        connect(form, &AuthFormController::navigationRequested, this,
                [&navigated] { navigated = true; });
        form->setEmail(QStringLiteral("a@b.de"));
        form->setPassword(QStringLiteral("123456"));
        _calls->held = true;
        _calls->answer = FakeAuthCalls::signedIn();
        submit(*form);
        delete form; // the screen closed
        // The reply arrives after the deletion, so the pending callback must neither touch the
        // form nor navigate.
        _calls->release();
        QVERIFY(!navigated);
    }

    // Idle and busy differ only where Enter submits: that becomes none while a request runs,
    // whereas moving the focus stays possible.
    void enterActions_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Field>("field");
        QTest::addColumn<Enter>("idle");
        QTest::addColumn<Enter>("busy");
        QTest::newRow("sign-in e-mail")
            << Mode::signIn << Field::email << Enter::focusPassword << Enter::focusPassword;
        QTest::newRow("sign-in password")
            << Mode::signIn << Field::password << Enter::submit << Enter::none;
        // Sign-up has one more input, so Enter moves on to the confirmation instead of submitting.
        QTest::newRow("sign-up password") << Mode::signUp << Field::password
                                          << Enter::focusConfirmation << Enter::focusConfirmation;
        QTest::newRow("sign-up confirmation")
            << Mode::signUp << Field::confirmation << Enter::submit << Enter::none;
        // The e-mail is the only input of this mode, so Enter submits where sign-in would go to
        // the password.
        QTest::newRow("reset e-mail")
            << Mode::forgotPassword << Field::email << Enter::submit << Enter::none;
        // Enter submits straight from the password here, although this mode has a confirmation
        // too.
        QTest::newRow("new password")
            << Mode::setNewPassword << Field::password << Enter::submit << Enter::none;
    }

    void enterActions()
    {
        QFETCH(Mode, mode);
        QFETCH(Field, field);
        QFETCH(Enter, idle);
        QFETCH(Enter, busy);
        AuthFormController form(_state->settings(), *_calls, mode);
        QCOMPARE(form.enterAction(field), idle);
        // These values pass the checks of all modes in the table. A refused submit would leave the
        // form idle and the busy column untested.
        form.setEmail(QStringLiteral("a@b.de"));
        form.setPassword(QStringLiteral("123456"));
        form.setConfirmation(QStringLiteral("123456"));
        _calls->held = true;
        submit(form);
        QVERIFY(form.isBusy());
        QCOMPARE(form.enterAction(field), busy);
        _calls->release();
    }

    // The guest start is a navigation to the demo carrying the current language. It is ignored
    // while a request runs, so three attempts give two navigations.
    void guestStartWaitsForTheRunningRequest()
    {
        AuthFormController form(_state->settings(), *_calls);
        QSignalSpy navigation(&form, &AuthFormController::navigationRequested);
        form.tryWithoutAccount();
        // The language is read on each attempt, not when the form is built: the same form asks for
        // "en" first and "de" next.
        _state->settings().setLanguage(QStringLiteral("de"));
        form.tryWithoutAccount();
        form.setEmail(QStringLiteral("a@b.de"));
        form.setPassword(QStringLiteral("123456"));
        _calls->held = true;
        submit(form);
        form.tryWithoutAccount();
        QCOMPARE(navigation.count(), 2);
        QCOMPARE(navigation.at(0).at(0).toString(), QStringLiteral("/demo?lang=en"));
        QCOMPARE(navigation.at(1).at(0).toString(), QStringLiteral("/demo?lang=de"));
        _calls->release();
    }

    // Walks through a whole password reset: the link is requested, an expired link is reported, a
    // valid one opens the new password, and saving it leads back to sign-in.
    void recoveryLeadsToTheNewPassword()
    {
        AuthFormController form(_state->settings(), *_calls, Mode::forgotPassword);
        QSignalSpy saved(&form, &AuthFormController::passwordSaved);
        form.setEmail(QStringLiteral("a@b.de"));
        submit(form);
        QCOMPARE(form.info(), formEn(QStringLiteral("auth_password_reset_link_sent"), "a@b.de"));

        AuthState link;
        link.event = AuthState::Event::Error;
        link.error = AuthError(QStringLiteral("Email link is invalid or has expired"), 403,
                               QStringLiteral("otp_expired"));
        // The error code otp_expired selects the message, not the English text of the error. The
        // error also replaces the notice that the link was sent.
        form.onAuthState(link);
        QCOMPARE(form.error(), formEn(QStringLiteral("auth_error_link_expired")));
        QVERIFY(form.info().isEmpty());
        // A refreshed token is no recovery, so it must not open the new-password mode.
        AuthState refreshed;
        refreshed.event = AuthState::Event::TokenRefreshed;
        form.onAuthState(refreshed);
        QCOMPARE(form.mode(), Mode::forgotPassword);

        AuthState recovery;
        recovery.event = AuthState::Event::PasswordRecovery;
        // Only this event changes the mode, and it clears the error left by the expired link.
        form.onAuthState(recovery);
        QCOMPARE(form.mode(), Mode::setNewPassword);
        QVERIFY(form.error().isEmpty());
        form.setPassword(QStringLiteral("new-secret"));
        // The trailing space is trimmed before the comparison, so both inputs match and the
        // trimmed password is sent.
        form.setConfirmation(QStringLiteral("new-secret "));
        submit(form);
        QCOMPARE(_calls->calls.last(), QStringLiteral("updatePassword new-secret"));
        QCOMPARE(saved.count(), 1);
        // Saving returns to sign-in with both passwords emptied. The address stays, ready for
        // signing in with the new password.
        QCOMPARE(form.mode(), Mode::signIn);
        QCOMPARE(form.info(), formEn(QStringLiteral("auth_password_updated_successfully_now")));
        QVERIFY(form.password().isEmpty() && form.confirmation().isEmpty());
        QCOMPARE(form.email(), QStringLiteral("a@b.de"));
    }

    // A refused password must leave the user where they were: same mode, input still filled, and
    // the form ready for another attempt.
    void failureShowsItsMessageAndEndsBusy()
    {
        AuthFormController form(_state->settings(), *_calls, Mode::setNewPassword);
        _calls->failure = FakeAuthCalls::authFailure(QStringLiteral("same_password"),
                                                     "New password should differ");
        form.setPassword(QStringLiteral("123456"));
        form.setConfirmation(QStringLiteral("123456"));
        submit(form);
        QCOMPARE(form.error(), formEn(QStringLiteral("auth_error_same_password")));
        QCOMPARE(form.mode(), Mode::setNewPassword);
        QVERIFY(!form.isBusy());
        QCOMPARE(form.password(), QStringLiteral("123456"));
    }

private:
    // Declared before the look because members are destroyed in reverse order, and the look was
    // built on the state.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<FakeAuthCalls> _calls;
};

WEXO_TEST_GUILESS_MAIN(TestAuthFormController)
#include "tst_auth_form_controller.moc"
