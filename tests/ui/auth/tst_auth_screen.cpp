/*
 * Operates the sign-in screen with real key presses and clicks and checks what the user sees,
 * which requests go out and where the router ends up. Each test prepares session, router or
 * language first and then calls show(), which builds the screen and hands it the fake backend.
 * Widgets are found by object name, so those names are part of what the tests rely on. A test that
 * expects to leave the screen grants the session before the reply arrives, because the router asks
 * for it through a callback.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_notice_box.h"
#include "auth/auth_screen.h"
#include "fake_auth_calls.h"
#include "fed_kit_look.h"
#include "framing/ui_scroll_indicator.h"
#include "router/app_router.h"
#include "selection/ui_segmented_track.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

QString screenEn(const char *key, const QString &email = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, {{QStringLiteral("email"), email}});
}

} // namespace

// The sign-in card as a user meets it: a fresh state in English, a router without a session
// (until a test grants one) and fake backend calls.
class TestAuthScreen : public QObject
{
    Q_OBJECT

private slots:
    // The screen is deliberately not built here: a test may have to change the session or the
    // router before the screen first reads them.
    void init()
    {
        _session = false;
        _state = std::make_unique<AppState>(AppStateOptions{});
        _state->settings().setLanguage(QStringLiteral("en"));
        _look = std::make_unique<test_support::FedKitLook>(*_state);
        // The router gets a function instead of a value, so changing _session later takes effect
        // the next time it asks.
        _router = std::make_unique<AppRouter>([this] { return _session; });
        _router->go(QStringLiteral("/auth"));
    }

    // Taken down in reverse order of building, since the screen works with the router and the
    // settings. The fake calls belong to the screen and go with it, so _calls must not be used
    // until show() sets it again.
    void cleanup()
    {
        _screen.reset();
        _router.reset();
        _look.reset();
        _state.reset();
    }

    void signUpChainsEnterThroughTheInputs()
    {
        show();
        // Segment 1 is sign-up, the mode with the confirmation input.
        clickSegment(1);
        QVERIFY(input("confirmation")->isVisible());
        QCOMPARE(submitButton()->text(), screenEn("auth_create_account_btn"));
        QTest::keyClicks(input("email"), QStringLiteral("lena@example.org"));
        QTest::keyClick(input("email"), Qt::Key_Return);
        QVERIFY(input("password")->hasFocus());
        QTest::keyClicks(input("password"), QStringLiteral("secret-1"));
        QTest::keyClick(input("password"), Qt::Key_Return);
        QVERIFY(input("confirmation")->hasFocus());
        // Return has been pressed twice by now, but only to move the focus. Nothing may be sent
        // before the last input.
        QVERIFY(_calls->calls.isEmpty());
        QTest::keyClicks(input("confirmation"), QStringLiteral("secret-1"));
        // A user without a session means that the address still has to be confirmed.
        _calls->answer.user = AuthUser(); // waits for the mail confirmation
        QTest::keyClick(input("confirmation"), Qt::Key_Return);
        QCOMPARE(_calls->calls, QStringList{"signUp lena@example.org secret-1 en"});
        // Back on sign-in with the mail's notice and the offer to send it again.
        QVERIFY(!input("confirmation")->isVisible());
        QCOMPARE(notice(1), screenEn("auth_confirm_mail_sent", "lena@example.org"));
        QVERIFY(button("resend")->isVisible());
        QVERIFY(input("password")->text().isEmpty());
        QCOMPARE(input("email")->text(), QStringLiteral("lena@example.org"));
    }

    void signInSubmitsFromThePasswordAndShowsTheBoard()
    {
        show();
        QVERIFY(!input("confirmation")->isVisible());
        QTest::keyClicks(input("email"), QStringLiteral("lena@example.org"));
        QTest::keyClick(input("email"), Qt::Key_Return);
        // Five characters, one short of the minimum, so Return brings the error and no request.
        QTest::keyClicks(input("password"), QStringLiteral("12345"));
        QTest::keyClick(input("password"), Qt::Key_Return);
        QCOMPARE(notice(0), screenEn("auth_password_must_at_least"));
        // The refusal keeps the typed text, so one more key turns "12345" into "123456".
        QTest::keyClicks(input("password"), QStringLiteral("6"));
        _calls->answer = FakeAuthCalls::signedIn();
        // Granted before the key press, because the fake answers on the same turn and the router
        // needs the session when the form navigates.
        _session = true;
        // Key_Enter is the key on the number pad, which has to submit just like Return.
        QTest::keyClick(input("password"), Qt::Key_Enter);
        QCOMPARE(_calls->calls, QStringList{"signIn lena@example.org 123456"});
        QCOMPARE(_router->path(), QStringLiteral("/home-page"));
    }

    void busyStopsSubmittingButNotMovingOn()
    {
        show();
        QTest::keyClicks(input("email"), QStringLiteral("a@b.de"));
        QTest::keyClicks(input("password"), QStringLiteral("123456"));
        // Keeps the request open so that the busy look can be examined.
        _calls->held = true;
        QTest::mouseClick(submitButton(), Qt::LeftButton);
        QVERIFY(!submitButton()->isEnabled());
        QVERIFY(submitButton()->text().isEmpty()); // the spinner shows instead
        QVERIFY(!button("tryWithoutAccount")->isEnabled());
        // Return in the password must not send a second request, while Return in the e-mail still
        // moves the focus. The single call counted below proves the first part.
        QTest::keyClick(input("password"), Qt::Key_Return);
        QTest::keyClick(input("email"), Qt::Key_Return);
        QVERIFY(input("password")->hasFocus());
        QCOMPARE(_calls->calls.size(), 1);
        // The reply can still be chosen while the request is held; the fake delivers this failure
        // on release.
        _calls->failure = FakeAuthCalls::authFailure(QStringLiteral("invalid_credentials"),
                                                     QStringLiteral("Invalid login credentials"));
        _calls->release();
        QVERIFY(submitButton()->isEnabled());
        QCOMPARE(submitButton()->text(), screenEn("auth_sign"));
        QCOMPARE(notice(0), screenEn("auth_error_invalid_credentials"));
    }

    // The reset step hides the password and the mode switch and shows a title instead. Going back
    // undoes this and also removes the notice about the mail.
    void resetStepsComeAndGo()
    {
        show();
        QTest::mouseClick(button("forgotPassword"), Qt::LeftButton);
        QVERIFY(!input("password")->isVisible());
        QVERIFY(!_screen->findChild<UiSegmentedTrack *>()->isVisible());
        QCOMPARE(title(), screenEn("auth_reset_password"));
        QTest::keyClicks(input("email"), QStringLiteral("a@b.de"));
        QTest::keyClick(input("email"), Qt::Key_Return);
        QCOMPARE(_calls->calls, QStringList{"reset a@b.de"});
        QCOMPARE(notice(1), screenEn("auth_password_reset_link_sent", "a@b.de"));
        QTest::mouseClick(button("backToSignIn"), Qt::LeftButton);
        QVERIFY(input("password")->isVisible());
        QVERIFY(notice(1).isEmpty());
        QVERIFY(!button("backToSignIn")->isVisible());
    }

    void pendingRecoveryOpensTheNewPassword()
    {
        _session = true;
        _router->setRecoveryPending(true);
        // init() went to this address without a session. Going there again lets the router decide
        // with the session and the pending recovery in place.
        _router->go(QStringLiteral("/auth"));
        show();
        QCOMPARE(title(), screenEn("auth_set_new_password"));
        QVERIFY(!input("email")->isVisible());
        QVERIFY(input("confirmation")->isVisible());
        QTest::keyClicks(input("password"), QStringLiteral("new-secret"));
        QTest::keyClicks(input("confirmation"), QStringLiteral("new-secret"));
        QTest::keyClick(input("confirmation"), Qt::Key_Return);
        QCOMPARE(_calls->calls, QStringList{"updatePassword new-secret"});
        // Saving the password ends the recovery, otherwise the router would still treat it as
        // pending on later navigations.
        QVERIFY(!_router->recoveryPending());
        QCOMPARE(notice(1), screenEn("auth_password_updated_successfully_now"));
        QVERIFY(input("email")->isVisible());
    }

    // Each eye button changes only its own input, and a second click covers the text again.
    void eyeButtonsUncoverEachInput()
    {
        show();
        clickSegment(1);
        QLineEdit *password = input("password");
        QLineEdit *confirmation = input("confirmation");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::mouseClick(eye(password), Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(confirmation->echoMode(), QLineEdit::Password);
        QTest::mouseClick(eye(confirmation), Qt::LeftButton);
        QCOMPARE(confirmation->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(eye(password), Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    // The chip shows the current language, and a click switches to the other one. The guest start
    // carries the language in force at that moment.
    void languageChipAndGuestStart()
    {
        show();
        QPushButton *chip = button("languageChip");
        QCOMPARE(chip->text(), QStringLiteral("EN"));
        QTest::mouseClick(button("tryWithoutAccount"), Qt::LeftButton);
        QCOMPARE(_router->location().toString(), QStringLiteral("/demo?lang=en"));
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(_state->settings().language(), QStringLiteral("de"));
        // The setting changes at once, but the texts on the screen may follow with a later event,
        // so they are polled.
        QTRY_COMPARE(chip->text(), QStringLiteral("DE"));
        QTRY_COMPARE(submitButton()->text(), AppTranslations::get("auth_sign", "de"));
        QTest::mouseClick(button("tryWithoutAccount"), Qt::LeftButton);
        QCOMPARE(_router->location().toString(), QStringLiteral("/demo?lang=de"));
    }

    // In the program's window, as it starts: the keys go wherever the focus is, never to a
    // chosen widget.
    void typingRightAfterTheStartSignsIn()
    {
        auto calls = std::make_unique<FakeAuthCalls>();
        // The ownership moves on to the screen, so this reference is the way left to reach the
        // fake. It is valid as long as the window keeps its page.
        FakeAuthCalls &fake = *calls;
        MainWindow window;
        window.setPage(new AuthScreen(_state->settings(), _state->urlOpener(), *_router,
                                      std::move(calls), nullptr));
        window.show();
        // Keyboard focus is given only to an active window, so being visible is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus widget is looked up anew for each step, and the final Return moves on or
        // submits. A failed check inside leaves only this lambda; the test itself runs on.
        const auto type = [](const QString &text) {
            QVERIFY(QApplication::focusWidget());
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("email"));
        type(QStringLiteral("lena@example.org"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("password"));
        fake.answer = FakeAuthCalls::signedIn();
        _session = true;
        type(QStringLiteral("123456"));
        QCOMPARE(fake.calls, QStringList{"signIn lena@example.org 123456"});
    }

    // At the size set by show() everything fits and the indicator is hidden. At 520 by 420 it
    // appears in place of the scroll bars of the platform, which stay hidden.
    void smallWindowScrollsWithTheKitIndicator()
    {
        show();
        auto *scroll = _screen->findChild<QScrollArea *>(QStringLiteral("authScroll"));
        auto *indicator = scroll->findChild<UiScrollIndicator *>();
        QVERIFY(indicator);
        QVERIFY(!indicator->isVisible());
        _screen->resize(520, 420);
        QTRY_VERIFY(indicator->isVisible());
        QVERIFY(indicator->showsVertical());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }

private:
    // Call this after preparing the state and before using any of the helpers below, as they all
    // search in _screen.
    void show()
    {
        auto calls = std::make_unique<FakeAuthCalls>();
        // The plain pointer has to be taken before the move, which leaves the local one empty.
        _calls = calls.get();
        _screen = std::make_unique<AuthScreen>(_state->settings(), _state->urlOpener(), *_router,
                                               std::move(calls), nullptr);
        _screen->resize(900, 1000);
        _screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(_screen.get()));
    }

    // Returns null if no input has that object name, and callers use the result unchecked.
    QLineEdit *input(const char *name) const
    {
        return _screen->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    QPushButton *button(const char *name) const
    {
        return _screen->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    QPushButton *submitButton() const { return button("authSubmit"); }

    // Empty while the title is hidden, so a test comparing the text also checks that it is
    // visible.
    QString title() const
    {
        const QLabel *label = _screen->findChild<QLabel *>(QStringLiteral("authTitle"));
        return label->isVisible() ? label->text() : QString();
    }

    // The error box (0) or the info box (1); empty while hidden.
    QString notice(int which) const
    {
        // The index relies on the order in which the screen's notice boxes are found; adding
        // another box could shift it.
        const AuthNoticeBox *box = _screen->findChildren<AuthNoticeBox *>().at(which);
        return box->isVisible() ? box->text() : QString();
    }

    // The eye is taken to be the last tool button inside the input. Null means that there is none.
    QToolButton *eye(QLineEdit *input) const
    {
        const QList<QToolButton *> buttons = input->findChildren<QToolButton *>();
        return buttons.isEmpty() ? nullptr : buttons.last();
    }

    // The track is a single widget that knows the area of each segment, so the click has to be
    // aimed at the middle of the wanted one. Counting starts at 0.
    void clickSegment(int index)
    {
        auto *track = _screen->findChild<UiSegmentedTrack *>();
        QTest::mouseClick(track, Qt::LeftButton, {},
                          track->segmentBoxes().at(index).center().toPoint());
    }

    // The router's answer to whether someone is signed in. Tests set it directly, independently of
    // what the fake replies.
    bool _session = false;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<AppRouter> _router;
    // Not owned: it points into the screen's fake and is valid only while that screen exists.
    FakeAuthCalls *_calls = nullptr;
    std::unique_ptr<AuthScreen> _screen;
};

WEXO_WIDGET_TEST_MAIN(TestAuthScreen)
#include "tst_auth_screen.moc"
