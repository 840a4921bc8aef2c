// The guest account dialog, its openers and the banner, offscreen: what a user sees and what
// keys and clicks do.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/guest_account_controller.h"
#include "auth/guest_account_dialog.h"
#include "auth/guest_mode_banner.h"
#include "fake_guest_account_calls.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "framing/admin_dialog_frame.h"
#include "framing/admin_error_banner.h"
#include "framing/kit_window_layer.h"
#include "framing/kit_window_stack.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "progress/ui_busy_spinner.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/guest_account_settings_card.h"
#include "widget_test_environment.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The English text for a key, as the views should show it; openViewsFollowALanguageSwitch() asks
// for the German one with true.
QString guestViewsEn(const char *key)
{
    return AppTranslations::t(QString::fromLatin1(key), false);
}

// A main window with its window stack, as the home page gives one.
struct GuestViewsWindow
{
    // The window is shown at once because a child widget counts as visible only when its ancestors
    // are, and the tests ask the dialog's fields for isVisible().
    GuestViewsWindow()
        : windows(&window)
    {
        window.resize(900, 700);
        window.show();
    }

    // The uppermost window of the stack if it is a guest account dialog, else null. The tests read
    // null as "the dialog has closed".
    GuestAccountDialog *dialog() const
    {
        return qobject_cast<GuestAccountDialog *>(windows.window());
    }
    // A click on the barrier, beside the dialog.
    void clickBeside() const { QTest::mouseClick(windows.layer(), Qt::LeftButton, {}, {10, 10}); }

    // The stack is built over the window, so window is declared first and destroyed last.
    QWidget window;
    KitWindowStack windows;
};

// Finds hidden fields too. Both steps' inputs exist in the dialog, so a test can fetch the other
// step's field and check that it is not visible.
QLineEdit *guestInput(const QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
}

} // namespace

class TestGuestAccountViews : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so no test sees another's calls, failure or
    // language. The language is set before the look is built over the state, so the views start in
    // English.
    void init()
    {
        _state = std::make_unique<AppState>(AppStateOptions{});
        _state->settings().setLanguage(QStringLiteral("en"));
        _look = std::make_unique<test_support::FedKitLook>(*_state);
        _calls = std::make_unique<FakeGuestAccountCalls>();
    }

    // Runs after each test, a failed one included. The test's own windows are gone by then, and
    // the look goes before the state it was built over.
    void cleanup()
    {
        _calls.reset();
        _look.reset();
        _state.reset();
    }

    void enterInTheAddressSendsTheLinkAndLeavesTheDismissal()
    {
        GuestViewsWindow window;
        GuestAccountDialog::openAccountStep(&window.window, *_calls);
        GuestAccountDialog *dialog = window.dialog();
        QVERIFY(dialog);
        QLineEdit *email = guestInput(dialog, "guestAccountEmail");
        // Focus can arrive a turn of the event loop after opening, so this waits instead of
        // checking once.
        QTRY_VERIFY(email->hasFocus());
        QVERIFY(!guestInput(dialog, "guestAccountPassword")->isVisible());
        QCOMPARE(dialog->frame()->titleLabel()->text(), guestViewsEn("guest_account_title"));
        QTest::keyClicks(email, QStringLiteral("lena@example.org"));
        QTest::keyClick(email, Qt::Key_Return);
        // No wait is needed: the fake answers within the key press, so the link is noted and the
        // field hidden by the time keyClick() returns.
        QCOMPARE(_calls->calls, QStringList{QStringLiteral("link lena@example.org")});
        QVERIFY(!email->isVisible());
        auto *action = dialog->findChild<QPushButton *>(QStringLiteral("guestAccountAction"));
        // The one action button changes its role: it sent the link before and now only dismisses,
        // so the click below closes the dialog without a second call.
        QCOMPARE(action->text(), guestViewsEn("hint_dismiss"));
        QTest::mouseClick(action, Qt::LeftButton);
        QVERIFY(!window.dialog());
    }

    void busyShowsTheSpinnerAndEnterWaits()
    {
        GuestViewsWindow window;
        // Holding the answer keeps the dialog busy long enough to look at it.
        _calls->held = true;
        GuestAccountDialog::openPasswordStep(&window.window, *_calls);
        GuestAccountDialog *dialog = window.dialog();
        QLineEdit *password = guestInput(dialog, "guestAccountPassword");
        QTRY_VERIFY(password->hasFocus());
        QTest::keyClicks(password, QStringLiteral("secret-1"));
        QTest::keyClick(password, Qt::Key_Return);
        auto *action = dialog->findChild<QPushButton *>(QStringLiteral("guestAccountAction"));
        QVERIFY(!action->isEnabled());
        // While busy the spinner takes the place of the button's text, and the button is disabled
        // against clicks.
        QVERIFY(action->text().isEmpty());
        QVERIFY(action->findChild<UiBusySpinner *>()->isVisible());
        // Enter in the field does not go through the disabled button, so the guard against a
        // second call has to hold here as well.
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(_calls->calls.size(), 1);
        // The late answer reports the password as set, and that closes the dialog without any
        // click.
        _calls->release();
        QVERIFY(!window.dialog());
    }

    void eyeShowsAndHidesThePassword()
    {
        // Built directly, without a window stack: the eye concerns only the dialog's own password
        // field.
        GuestAccountDialog dialog(*_calls, true);
        dialog.show();
        QLineEdit *password = guestInput(&dialog, "guestAccountPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The eye is an action inside the line edit, so it is found below the field and triggered
        // without aiming a click at it.
        auto *eye = password->findChild<QAction *>(QStringLiteral("guestAccountEye"));
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Step 2 has no address to type.
        QVERIFY(!guestInput(&dialog, "guestAccountEmail")->isVisible());
    }

    // The controller's error must reach the banner of the dialog's frame, stay while the user can
    // still correct the address, and go with the next successful try.
    void backendErrorShowsInTheFramesBanner()
    {
        GuestAccountDialog dialog(*_calls, false);
        dialog.show();
        BackendFailure refused;
        refused.status = 429;
        refused.code = QStringLiteral("over_email_send_rate_limit");
        refused.message = QStringLiteral("Email rate limit exceeded");
        _calls->failure = refused;
        QLineEdit *email = guestInput(&dialog, "guestAccountEmail");
        QTest::keyClicks(email, QStringLiteral("lena@example.org"));
        QTest::keyClick(email, Qt::Key_Return);
        AdminErrorBanner *banner = dialog.frame()->errorBanner();
        QVERIFY(banner && banner->isVisible());
        // Compared with the controller's own error, so this checks the path from controller to
        // banner; the wording is checked in the controller's tests.
        QCOMPARE(banner->message(), dialog.controller().error());
        QVERIFY(email->isVisible());
        _calls->failure.reset();
        // Enter again sends the address still in the field. The fake now accepts it, so the banner
        // hides and the controller reaches its sent state.
        QTest::keyClick(email, Qt::Key_Return);
        QVERIFY(!banner->isVisible());
        QVERIFY(dialog.controller().isSent());
    }

    // Step 1 goes with a click beside it (no result); step 2 stays, and closes only through its
    // own button (false) or once the password is set (true).
    void closingAndItsResults()
    {
        GuestViewsWindow window;
        // One entry for each dialog that closed, in order. An empty optional means it was
        // dismissed without an answer, which differs from false.
        QList<std::optional<bool>> results;
        const auto record = [&results](std::optional<bool> result) { results << result; };
        GuestAccountDialog::openAccountStep(&window.window, *_calls, record);
        // Step 1 gives way to a click on the barrier and reports the empty optional.
        window.clickBeside();
        QVERIFY(!window.dialog());
        GuestAccountDialog::openPasswordStep(&window.window, *_calls, record);
        // Step 2 has to survive both usual ways out, the click beside it and Escape, so neither
        // may add a result.
        window.clickBeside();
        QTest::keyClick(window.windows.layer(), Qt::Key_Escape);
        QVERIFY(window.dialog());
        QVERIFY(GuestAccountDialog::passwordStepOpenIn(&window.window));
        window.dialog()->frame()->closeButton()->click();
        QVERIFY(!window.dialog());
        // The close button ended the previous dialog, so the true result needs a new one.
        GuestAccountDialog::openPasswordStep(&window.window, *_calls, record);
        QLineEdit *password = guestInput(window.dialog(), "guestAccountPassword");
        QTest::keyClicks(password, QStringLiteral("secret-1"));
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(!window.dialog());
        // Three dialogs give three results: none from the click beside step 1, false from the
        // close button, true from the saved password. A fourth entry would mean that a dialog
        // reported twice.
        QCOMPARE(results, (QList<std::optional<bool>>{std::nullopt, false, true}));
    }

    // The dialog opens on the address step and changes over in place when the backend confirms the
    // address at once.
    void addressConfirmedAtOnceAsksForThePasswordInTheSameDialog()
    {
        GuestViewsWindow window;
        _calls->confirmsAtOnce = true;
        GuestAccountDialog::openAccountStep(&window.window, *_calls);
        GuestAccountDialog *dialog = window.dialog();
        QLineEdit *email = guestInput(dialog, "guestAccountEmail");
        QTest::keyClicks(email, QStringLiteral("lena@example.org"));
        QTest::keyClick(email, Qt::Key_Return);
        // The same pointer proves that the dialog was kept and not closed and opened anew.
        QCOMPARE(window.dialog(), dialog);
        QLineEdit *password = guestInput(dialog, "guestAccountPassword");
        QVERIFY(password->isVisible());
        QVERIFY(!email->isVisible());
        // The focus has to move along, since the address field that held it is now hidden.
        QTRY_VERIFY(password->hasFocus());
        QCOMPARE(dialog->frame()->titleLabel()->text(), guestViewsEn("guest_password_title"));
        // The check for an open password step follows the current step, so it also finds a dialog
        // that was opened as step 1.
        QVERIFY(GuestAccountDialog::passwordStepOpenIn(&window.window));
    }

    void bannerFollowsTheSessionAndOpensStepOne()
    {
        // Starts as a normal account, so the banner has to exist but stay hidden until the session
        // changes.
        _calls->guest = false;
        // Declared before the page that gets a pointer to it, so it is destroyed after the page.
        auto hub = std::make_unique<FileDropHub>();
        HomePage page(*_state, {.dropHub = hub.get(), .guestAccount = _calls.get()});
        page.resize(1200, 800);
        page.show();
        GuestModeBanner *banner = page.guestBanner();
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());
        _calls->guest = true;
        // Changing the fake tells nobody. The page learns of it through the session store's
        // notice, and flushChanges() hands that out now instead of at the end of the turn.
        _state->session().notify(StateAspect::Session);
        _state->session().flushChanges();
        QTRY_VERIFY(banner->isVisible());
        // Between the top bar's slot and the section header's.
        auto *column = static_cast<QVBoxLayout *>(page.columnWidget()->layout());
        const QWidget *slot = banner->parentWidget();
        QCOMPARE(slot->objectName(), QStringLiteral("guestBannerSlot"));
        // The column holds the top bar's slot at 0, the banner's at 1 and the section header's at
        // 2. The banner sits inside its slot, so the slot is what the layout knows.
        QCOMPARE(column->indexOf(slot), 1);
        QCOMPARE(column->itemAt(2)->widget(), page.sectionHeaderSlot());
        QCOMPARE(banner->createButton()->text(), guestViewsEn("guest_banner_create_account"));
        QTest::mouseClick(banner->createButton(), Qt::LeftButton);
        // The dialog must land on the page's own modal stack, opened at the address step.
        auto *dialog = qobject_cast<GuestAccountDialog *>(page.modals().window());
        QVERIFY(dialog);
        QVERIFY(!dialog->passwordStep());
    }

    void settingsCardOpensStepOneOverItsWindow()
    {
        GuestViewsWindow window;
        auto *settings = new QWidget;
        auto *column = new QVBoxLayout(settings);
        auto *card = new GuestAccountSettingsCard(*_calls);
        column->addWidget(card);
        // The card sits in an open window of the stack, as it does in the settings, so its button
        // has to find that stack from inside.
        window.windows.open(settings, {});
        QTest::mouseClick(card->createButton(), Qt::LeftButton);
        // Two windows deep: the settings stay open below, and the dialog lies on top of them.
        QCOMPARE(window.windows.depth(), 2);
        QVERIFY(window.dialog());
        QVERIFY(!window.dialog()->passwordStep());
    }

    // The open dialog and the settings card take their texts from the look: a language switch
    // reaches them while they stay open.
    void openViewsFollowALanguageSwitch()
    {
        GuestViewsWindow window;
        auto *card = new GuestAccountSettingsCard(*_calls);
        window.windows.open(card, {});
        // The opener gets the card, not the main window; the dialog still goes onto the stack that
        // holds the card.
        GuestAccountDialog::openAccountStep(card, *_calls);
        GuestAccountDialog *dialog = window.dialog();
        QVERIFY(dialog);
        auto *body = dialog->findChild<QLabel *>(QStringLiteral("guestAccountBody"));
        // Checked in English first, so that the comparisons after the switch show a real change of
        // text.
        QCOMPARE(body->text(), guestViewsEn("guest_account_body"));
        _state->settings().setLanguage(QStringLiteral("de"));
        const auto german = [](const char *key) {
            return AppTranslations::t(QString::fromLatin1(key), true);
        };
        // The look follows the setting at the end of the turn, so the first comparison waits. The
        // body and the card's button take their texts from the same look and are compared right
        // after it.
        QTRY_COMPARE(dialog->frame()->titleLabel()->text(), german("guest_account_title"));
        QCOMPARE(body->text(), german("guest_account_body"));
        QCOMPARE(card->createButton()->text(), german("guest_banner_create_account"));
    }

private:
    // Filled by init() and emptied by cleanup(); a test may use them freely, as the next one gets
    // new ones.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<FakeGuestAccountCalls> _calls;
};

WEXO_WIDGET_TEST_MAIN(TestGuestAccountViews)
#include "tst_guest_account_views.moc"
