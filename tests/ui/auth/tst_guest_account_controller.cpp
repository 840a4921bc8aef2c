/*
 * Checks the guest account controller without any widget, over fake calls that note each request
 * as a text such as "link x@y" or "password abcdef". The controller has a step for the address and
 * a step for the password; tests set the inputs, trigger enter() or act(), and read the outcome
 * from its getters and from a spy on closeRequested. The fake answers inside the call, so results
 * can be compared on the next line. Setting held keeps the answer back until release(), which is
 * how the busy state is reached.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_error_utils.h"
#include "auth/guest_account_controller.h"
#include "fake_guest_account_calls.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The false asks for English; the address fills the "email" placeholder, as in the text shown once
// a link was sent.
QString guestEn(const char *key, const QString &email = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, {{QStringLiteral("email"), email}});
}

// A refusal as the backend gives it for an address that already has an account. The error test
// uses it twice, as the fake's answer and as the source of the expected message, so the two cannot
// drift apart.
BackendFailure guestTakenAddress()
{
    BackendFailure failure;
    failure.status = 422;
    failure.code = QStringLiteral("email_exists");
    failure.message = QStringLiteral("A user with this email address has already been registered");
    failure.text = QStringLiteral("AuthError(email_exists)");
    return failure;
}

// A controller over fake calls, the state in English.
struct GuestAccountFixture
{
    // The flag picks the step the controller starts on: false for the address, true for the
    // password.
    explicit GuestAccountFixture(bool passwordStep)
        : state({})
        , look(state)
        , controller(calls, passwordStep)
        , closed(&controller, &GuestAccountController::closeRequested)
    {
        state.settings().setLanguage(QStringLiteral("en"));
        // The look follows at the end of the turn: now.
        state.settings().flushChanges();
    }

    // Declared in the order they depend on each other: look follows state, controller works over
    // calls, and closed watches controller. Destruction runs the other way round, so the
    // controller goes before its calls.
    FakeGuestAccountCalls calls;
    AppState state;
    test_support::FedKitLook look;
    GuestAccountController controller;
    QSignalSpy closed;
};

} // namespace

class TestGuestAccountController : public QObject
{
    Q_OBJECT

private slots:
    // What each step checks before it asks the backend: trimmed input, "@" for the address,
    // six characters for the password, and nothing of the other step's input.
    void checksBeforeTheCall_data()
    {
        // Each row fills either the error or the call, never both: a refused input must not reach
        // the backend, and an accepted one must leave no error.
        QTest::addColumn<bool>("passwordStep");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("call");
        QTest::newRow("no @") << false << "lena.example.org"
                              << "" << guestEn("auth_error_invalid_email") << "";
        QTest::newRow("only spaces") << false << "   "
                                     << "" << guestEn("auth_error_invalid_email") << "";
        // "  x@y  " is trimmed to "x@y" and sent; the "@" is enough, so a domain without a dot
        // passes.
        QTest::newRow("address trimmed, no other check") << false << "  x@y  "
                                                         << ""
                                                         << ""
                                                         << "link x@y";
        QTest::newRow("six after trimming") << true << ""
                                            << "  abcdef  "
                                            << ""
                                            << "password abcdef";
        // " abcde " has seven characters as typed but five after trimming, so the row fails if the
        // length is taken before the trim.
        QTest::newRow("five after trimming")
            << true << ""
            << " abcde " << guestEn("auth_password_must_at_least") << "";
        QTest::newRow("step 2 ignores a bad address") << true << "no-at-sign"
                                                      << "secret-1"
                                                      << ""
                                                      << "password secret-1";
        QTest::newRow("step 1 ignores a short password") << false << "lena@example.org"
                                                         << "x"
                                                         << ""
                                                         << "link lena@example.org";
    }

    // Both inputs are set on either step, which lets the last two rows show that the other step's
    // bad input does not block the call.
    void checksBeforeTheCall()
    {
        QFETCH(bool, passwordStep);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(QString, call);
        GuestAccountFixture fx(passwordStep);
        fx.controller.setEmail(email);
        fx.controller.setPassword(password);
        fx.controller.enter();
        QCOMPARE(fx.controller.error(), error);
        // A row without a call expects an empty list, not a list that holds one empty string.
        QCOMPARE(fx.calls.calls, call.isEmpty() ? QStringList() : QStringList{call});
        // Idle in both cases: either no call was started or the fake has already answered it.
        QVERIFY(!fx.controller.isBusy());
    }

    void sentLinkLeavesOnlyTheDismissal()
    {
        GuestAccountFixture fx(false);
        QCOMPARE(fx.controller.actionKey(), QStringLiteral("guest_account_send"));
        QCOMPARE(fx.controller.bodyText(), guestEn("guest_account_body"));
        fx.controller.setEmail(QStringLiteral(" lena@example.org "));
        // Before the link is sent act() sends it, just as enter() would. Afterwards they part:
        // enter() does nothing and act() closes.
        fx.controller.act();
        QCOMPARE(fx.controller.sentAddress(), QStringLiteral("lena@example.org"));
        QVERIFY(!fx.controller.showsEmailInput());
        QCOMPARE(fx.controller.bodyText(),
                 guestEn("guest_account_sent", QStringLiteral("lena@example.org")));
        QCOMPARE(fx.controller.actionKey(), QStringLiteral("hint_dismiss"));
        // No second link: Enter does nothing, the action closes with false.
        fx.controller.setEmail(QStringLiteral("other@example.org"));
        fx.controller.enter();
        QCOMPARE(fx.calls.calls.size(), 1);
        fx.controller.act();
        QCOMPARE(fx.calls.calls.size(), 1);
        QCOMPARE(fx.closed.size(), 1);
        // The signal's argument tells whether a password was set; dismissing after the link
        // reports false.
        QCOMPARE(fx.closed.at(0).at(0).toBool(), false);
        // The address typed after sending must not replace the one the link really went to.
        QCOMPARE(fx.controller.sentAddress(), QStringLiteral("lena@example.org"));
    }

    void backendErrorShowsAndAllowsAnotherTry_data()
    {
        QTest::addColumn<bool>("passwordStep");
        QTest::newRow("link") << false;
        QTest::newRow("password") << true;
    }

    // Runs the same failure through both steps. The dialog has to stay open and idle with its
    // input kept, so that a second act() can try again without new typing.
    void backendErrorShowsAndAllowsAnotherTry()
    {
        QFETCH(bool, passwordStep);
        GuestAccountFixture fx(passwordStep);
        fx.calls.failure = guestTakenAddress();
        fx.controller.setEmail(QStringLiteral("lena@example.org"));
        fx.controller.setPassword(QStringLiteral("secret-1"));
        fx.controller.act();
        QCOMPARE(fx.controller.error(),
                 auth_error_utils::authErrorMessage(guestTakenAddress(), Translator::english()));
        QVERIFY(!fx.controller.isBusy());
        QVERIFY(!fx.controller.isSent());
        QCOMPARE(fx.closed.size(), 0);
        // With the failure gone the fake accepts the same input.
        fx.calls.failure.reset();
        fx.controller.act();
        QCOMPARE(fx.calls.calls.size(), 2);
        QVERIFY(fx.controller.error().isEmpty());
        // Success differs by step: the link step stays open in its sent state with no close
        // request, the password step asks to close once.
        QCOMPARE(fx.controller.isSent(), !passwordStep);
        QCOMPARE(fx.closed.size(), passwordStep ? 1 : 0);
    }

    void passwordSetClosesWithTrueAndCloseButtonWithFalse()
    {
        GuestAccountFixture fx(true);
        // close() only emits the request and leaves the controller usable, so one controller can
        // show both results in order: false from the close button, then true from the saved
        // password.
        fx.controller.close();
        fx.controller.setPassword(QStringLiteral("secret-1"));
        fx.controller.act();
        QCOMPARE(fx.closed.size(), 2);
        QCOMPARE(fx.closed.at(0).at(0).toBool(), false);
        QCOMPARE(fx.closed.at(1).at(0).toBool(), true);
    }

    void busyRefusesASecondRun()
    {
        GuestAccountFixture fx(false);
        // With the answer held back the controller stays busy, so the further enter() and act()
        // below meet a run in progress and must not add a second call.
        fx.calls.held = true;
        fx.controller.setEmail(QStringLiteral("lena@example.org"));
        fx.controller.enter();
        QVERIFY(fx.controller.isBusy());
        fx.controller.enter();
        fx.controller.act();
        QCOMPARE(fx.calls.calls.size(), 1);
        fx.calls.release();
        QVERIFY(!fx.controller.isBusy());
        QVERIFY(fx.controller.isSent());
    }

    void addressConfirmedAtOnceGoesOnToThePassword()
    {
        GuestAccountFixture fx(false);
        // The fake now confirms the address in its answer. The controller then skips the sent
        // state and turns into the password step itself, ready for the second call.
        fx.calls.confirmsAtOnce = true;
        fx.controller.setEmail(QStringLiteral("lena@example.org"));
        fx.controller.enter();
        QVERIFY(fx.controller.passwordStep());
        QVERIFY(!fx.controller.isSent());
        QVERIFY(fx.controller.showsPasswordInput());
        QCOMPARE(fx.controller.titleKey(), QStringLiteral("guest_password_title"));
        QCOMPARE(fx.controller.actionKey(), QStringLiteral("auth_save_new_password"));
        fx.controller.setPassword(QStringLiteral("secret-1"));
        fx.controller.enter();
        // One controller made both calls, the address first and the password second, and asked to
        // close only after the second.
        QCOMPARE(fx.calls.calls, (QStringList{QStringLiteral("link lena@example.org"),
                                              QStringLiteral("password secret-1")}));
        QCOMPARE(fx.closed.size(), 1);
        QCOMPARE(fx.closed.at(0).at(0).toBool(), true);
    }

    // Built without the fixture because the controller has to be deleted while its call is
    // pending, and calls must outlive it to release the answer.
    void answerAfterTheDialogWentIsDropped()
    {
        FakeGuestAccountCalls calls;
        calls.held = true;
        auto *controller = new GuestAccountController(calls, true);
        QSignalSpy closed(controller, &GuestAccountController::closeRequested);
        controller->setPassword(QStringLiteral("secret-1"));
        controller->enter();
        delete controller;
        // The answer arrives with its controller gone. It must be dropped without touching the
        // deleted object; the spy outlives its sender and stays readable.
        calls.release();
        QCOMPARE(calls.calls.size(), 1);
        QCOMPARE(closed.size(), 0);
    }
};

WEXO_TEST_GUILESS_MAIN(TestGuestAccountController)
#include "tst_guest_account_controller.moc"
