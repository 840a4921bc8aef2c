// The account dialogs: the create dialog's checks and what it sends, the busy state, a refusal
// and its retry, closing while a request runs, the delete question for accounts and guests, and
// the answers of cancel and close; and the console opening them from its actions.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "console/admin_create_user_dialog.h"
#include "console/admin_dashboard_section.h"
#include "console/admin_delete_user_dialog.h"
#include "console/admin_resend_confirmation_dialog.h"
#include "console/admin_user_table.h"
#include "fake_admin_console_calls.h"
#include "fed_kit_look.h"
#include "framing/admin_dialog_frame.h"
#include "framing/admin_error_banner.h"
#include "framing/kit_window_stack.h"
#include "progress/ui_busy_spinner.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Passing false for the German flag yields English texts, matching the language init() sets, so
// expected strings can be compared directly with what the dialogs show.
QString accountDialogsEn(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

// The banner may be null, as resendOnlyAsks() checks for its dialog, so that counts as not
// showing. Visibility is asked relative to the frame, which leaves the state of the window around
// it out of the result.
bool dialogsBannerShows(const AdminAccountDialog &dialog, const QString &text)
{
    const AdminErrorBanner *banner = dialog.frame()->errorBanner();
    return banner && banner->isVisibleTo(dialog.frame()) && banner->message() == text;
}

} // namespace

// The tests share one fake backend, one app state and at most one dialog kept by show(). Each
// closeRequested lands in _answers, so comparing the whole list checks both the value and that the
// dialog answered exactly once.
class TestAdminAccountDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createChecksBeforeSending_data();
    void createChecksBeforeSending();
    void createSendsTrimmedAndCloses();
    void refusalStaysAndRetryClearsIt();
    void closingWhileBusyAnswersFalse();
    void passwordEyeAndEnter();
    void deleteNamesAccountOrGuest_data();
    void deleteNamesAccountOrGuest();
    void deleteRefusedThenDone();
    void cancelAndCloseAnswerFalse();
    void resendOnlyAsks();
    void consoleOpensThemFromItsTable();
    void errorBannerKeepsTheDialogInPlace();

private:
    // Takes ownership of the dialog, starts recording its answers and waits until its window is
    // exposed. The reference it returns stays valid until the next show() or until _dialog is
    // reset.
    template<typename Dialog> Dialog &show(Dialog *dialog);

    // Dialogs are built on this object, so it is declared before _dialog and thereby destroyed
    // after it.
    FakeAdminConsoleCalls _calls;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<AdminAccountDialog> _dialog;
    QList<bool> _answers;
};

void TestAdminAccountDialogs::init()
{
    // Qt Test runs init() before every test function and every data row. A new fake drops the
    // holds, failures and recorded calls of the previous one, which would otherwise spoil the
    // exact comparisons of calls.
    _calls = FakeAdminConsoleCalls();
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _answers.clear();
}

void TestAdminAccountDialogs::cleanup()
{
    // Reverse order of creation: the dialog goes while the look and the state still exist, and the
    // look goes before the state it was built from.
    _dialog.reset();
    _look.reset();
    _state.reset();
}

template<typename Dialog> Dialog &TestAdminAccountDialogs::show(Dialog *dialog)
{
    // Deletes the dialog of an earlier call, so a test may call show() in a loop. The new dialog
    // is already constructed at this point, so both exist for a moment.
    _dialog.reset(dialog);
    // The dialog is also the context object, so the connection ends with it. The answer is stored
    // in the test, which lets a test read it after the dialog has been deleted.
    connect(dialog, &AdminAccountDialog::closeRequested, dialog,
            [this](bool result) { _answers.append(result); });
    dialog->show();
    // On failure QVERIFY runs a plain return, which does not compile in a function returning a
    // reference; the lambda gives it a void function to leave. A failed wait is therefore
    // recorded, but show() carries on and still returns the dialog.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(dialog)); }();
    return *dialog;
}

// The problem column holds a translation key, not a text; an empty one means the input is
// accepted.
void TestAdminAccountDialogs::createChecksBeforeSending_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("problem");
    QTest::newRow("blank address") << "   "
                                   << "long-enough"
                                   << "admin_create_user_missing";
    // Eight blanks would be long enough if counted as typed. The row expects the missing-input key
    // instead of the short-password one, so blanks are dropped before the input is judged.
    QTest::newRow("blank password") << "a@b.org"
                                    << "        "
                                    << "admin_create_user_missing";
    QTest::newRow("both empty") << ""
                                << ""
                                << "admin_create_user_missing";
    // Nine characters as typed, but five once the blanks around them are dropped, so the password
    // counts as short.
    QTest::newRow("five inside blanks") << "a@b.org"
                                        << "  12345  "
                                        << "admin_create_user_short_password";
    // Together with the row before, this pins the limit: five characters after trimming are
    // refused and six are accepted.
    QTest::newRow("six inside blanks") << "a@b.org"
                                       << " 123456 "
                                       << "";
    QTest::newRow("no form check of the address") << "not-an-address"
                                                  << "12345678"
                                                  << "";
}

void TestAdminAccountDialogs::createChecksBeforeSending()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, problem);
    // Checks the rule on its own first, without a window; the rest of the test then checks that
    // the dialog applies the same rule when its button is clicked.
    QCOMPARE(AdminCreateUserDialog::problemKey(email, password), problem);
    // Accepted input ends here, since what the dialog sends is covered by
    // createSendsTrimmedAndCloses().
    if (problem.isEmpty())
        return;
    auto &dialog = show(new AdminCreateUserDialog(_calls));
    dialog.emailField()->setText(email);
    dialog.passwordField()->setText(password);
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    // The temporary byte array behind constData() lives until the end of the full expression, so
    // the pointer stays valid while the text is looked up. Storing that pointer in a variable
    // first would leave it dangling.
    QVERIFY(dialogsBannerShows(dialog, accountDialogsEn(problem.toLatin1().constData())));
    QVERIFY(_calls.calls.isEmpty());
    QVERIFY(!dialog.isBusy());
    QVERIFY(_answers.isEmpty());
}

void TestAdminAccountDialogs::createSendsTrimmedAndCloses()
{
    // The request has to stay open for the busy state to be seen. Without the hold the fake
    // answers during the click, as passwordEyeAndEnter() relies on.
    _calls.hold(QStringLiteral("create_user"));
    auto &dialog = show(new AdminCreateUserDialog(_calls));
    QCOMPARE(dialog.frame()->width(), AdminAccountDialog::frameWidth);
    // With no focus widget in the application at all, for instance because the platform did not
    // activate the window, the focus cannot be judged and the check lets that pass.
    QVERIFY(dialog.emailField()->hasFocus() || !QApplication::focusWidget());
    dialog.emailField()->setText(QStringLiteral("  new@example.org "));
    dialog.passwordField()->setText(QStringLiteral(" 123456 "));
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    // The fake records the call name and the trimmed address; the password is kept apart in
    // lastPassword and compared next.
    QCOMPARE(_calls.calls, QStringList{QStringLiteral("create_user new@example.org")});
    QCOMPARE(_calls.lastPassword, QStringLiteral("123456"));
    // Busy: both buttons off, the ring in place of the text, the close button still on.
    QVERIFY(dialog.isBusy());
    QVERIFY(!dialog.primaryButton()->isEnabled());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QVERIFY(dialog.spinner()->isVisible());
    QVERIFY(dialog.primaryButton()->text().isEmpty());
    QVERIFY(dialog.frame()->closeButton()->isEnabled());
    // No second request, from either control.
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    // The button is disabled while busy, but the password field still receives Return, so the
    // dialog itself has to ignore a submit during a running request.
    QCOMPARE(_calls.count(QStringLiteral("create_user")), 1);

    // The release resumes the waiting dialog directly, which is why the answer can be compared on
    // the next line without waiting on the event loop.
    _calls.release(QStringLiteral("create_user"));
    QCOMPARE(_answers, QList<bool>{true});
}

void TestAdminAccountDialogs::refusalStaysAndRetryClearsIt()
{
    const QString refusal =
        QStringLiteral("A user with this email address has already been registered");
    // The failure carries an "Exception: " prefix, while the banner is expected to show only the
    // words after it.
    _calls.failures.insert(QStringLiteral("create_user"),
                           FakeAdminConsoleCalls::failure(QStringLiteral("Exception: ") + refusal));
    auto &dialog = show(new AdminCreateUserDialog(_calls));
    dialog.emailField()->setText(QStringLiteral("taken@example.org"));
    dialog.passwordField()->setText(QStringLiteral("12345678"));
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    QVERIFY(dialogsBannerShows(dialog, refusal));
    QVERIFY(_answers.isEmpty());
    QVERIFY(!dialog.isBusy());
    QVERIFY(dialog.primaryButton()->isEnabled());
    // A refusal must not empty the form, so that the address can be corrected or sent again as it
    // stands.
    QCOMPARE(dialog.emailField()->text(), QStringLiteral("taken@example.org"));

    // The retry clears the banner when it starts.
    _calls.failures.clear();
    // Holding the second request gives time to look at the banner while the retry runs; an
    // immediate success would close the dialog before the check.
    _calls.hold(QStringLiteral("create_user"));
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    QVERIFY(!dialog.frame()->errorBanner()->isVisibleTo(dialog.frame()));
    _calls.release(QStringLiteral("create_user"));
    QCOMPARE(_answers, QList<bool>{true});
}

void TestAdminAccountDialogs::closingWhileBusyAnswersFalse()
{
    _calls.hold(QStringLiteral("create_user"));
    auto &dialog = show(new AdminCreateUserDialog(_calls));
    dialog.emailField()->setText(QStringLiteral("new@example.org"));
    dialog.passwordField()->setText(QStringLiteral("12345678"));
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    // The close button works while the request is still open and answers false at once, without
    // waiting for the backend.
    QTest::mouseClick(dialog.frame()->closeButton(), Qt::LeftButton);
    QCOMPARE(_answers, QList<bool>{false});
    // The dialog is gone before the answer arrives: nothing happens to it.
    _dialog.reset();
    // The pending request now finishes with no dialog to return to. A late true in the list would
    // mean that the old dialog still reacted.
    _calls.release(QStringLiteral("create_user"));
    QCOMPARE(_answers, QList<bool>{false});
}

void TestAdminAccountDialogs::passwordEyeAndEnter()
{
    auto &dialog = show(new AdminCreateUserDialog(_calls));
    QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);
    // Triggers the action directly instead of clicking its icon, so the check does not depend on
    // where the field draws it.
    dialog.eyeButton()->trigger();
    QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Normal);
    dialog.eyeButton()->trigger();
    QVERIFY(dialog.passwordHidden());
    dialog.emailField()->setText(QStringLiteral("new@example.org"));
    dialog.passwordField()->setText(QStringLiteral("12345678"));
    // Return in the password field submits just as the button does. Nothing is held here, so the
    // call and the answer are both complete by the next lines.
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    QCOMPARE(_calls.count(QStringLiteral("create_user")), 1);
    QCOMPARE(_answers, QList<bool>{true});
}

void TestAdminAccountDialogs::deleteNamesAccountOrGuest_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<QString>("named");
    QTest::newRow("account") << "u-1234567890" << false << "someone@example.org";
    // A guest is named by the first eight characters of the id: "g-1234567890" becomes "g-123456".
    // The next row has exactly eight, so the id is used whole.
    QTest::newRow("guest, long id")
        << "g-1234567890" << true << accountDialogsEn("admin_guest_name", {{"id", "g-123456"}});
    QTest::newRow("guest, 8 characters")
        << "g-123456" << true << accountDialogsEn("admin_guest_name", {{"id", "g-123456"}});
}

void TestAdminAccountDialogs::deleteNamesAccountOrGuest()
{
    QFETCH(QString, id);
    QFETCH(bool, guest);
    QFETCH(QString, named);
    AdminUser user;
    user.id = id;
    // Guests get an address here as well, so the guest rows show that isGuest decides the name and
    // not a missing address.
    user.email = QStringLiteral("someone@example.org");
    user.isGuest = guest;
    auto &dialog = show(new AdminDeleteUserDialog(user, _calls));
    QCOMPARE(dialog.message()->text(),
             accountDialogsEn("admin_delete_confirm_message", {{QStringLiteral("email"), named}}));
    QCOMPARE(dialog.frame()->titleLabel()->text(), accountDialogsEn("admin_delete_confirm_title"));
}

void TestAdminAccountDialogs::deleteRefusedThenDone()
{
    AdminUser user;
    user.id = QStringLiteral("u-1");
    _calls.failures.insert(
        QStringLiteral("delete_user"),
        FakeAdminConsoleCalls::failure(QStringLiteral("admin_delete_user_failed_500")));
    auto &dialog = show(new AdminDeleteUserDialog(user, _calls));
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    // This message has no "Exception: " prefix, and the banner shows it unchanged.
    QVERIFY(dialogsBannerShows(dialog, QStringLiteral("admin_delete_user_failed_500")));
    QVERIFY(_answers.isEmpty());
    _calls.failures.clear();
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    // The refused attempt is recorded too, so two equal entries prove that the second click sent
    // the request again.
    QCOMPARE(_calls.calls, (QStringList{"delete_user u-1", "delete_user u-1"}));
    QCOMPARE(_answers, QList<bool>{true});
}

void TestAdminAccountDialogs::cancelAndCloseAnswerFalse()
{
    AdminUser user;
    user.id = QStringLiteral("u-1");
    user.email = QStringLiteral("someone@example.org");
    // Factories rather than dialogs, because each kind is opened twice and show() deletes the
    // dialog it held before. The shared return type lets the three kinds go through one loop.
    const QList<std::function<AdminAccountDialog *()>> makers{
        [this] { return new AdminCreateUserDialog(_calls); },
        [this, user] { return new AdminDeleteUserDialog(user, _calls); },
        [user] { return new AdminResendConfirmationDialog(user); }};
    for (const auto &make : makers) {
        for (bool viaClose : {false, true}) {
            // Three kinds with two ways out make six passes; clearing here lets each pass expect
            // exactly one false.
            _answers.clear();
            auto &dialog = show(make());
            // The two buttons have different pointer types, so one is cast to the common base to
            // give the conditional expression a single type.
            QTest::mouseClick(viaClose
                                  ? static_cast<QAbstractButton *>(dialog.frame()->closeButton())
                                  : dialog.cancelButton(),
                              Qt::LeftButton);
            QCOMPARE(_answers, QList<bool>{false});
        }
    }
    QVERIFY(_calls.calls.isEmpty());
}

void TestAdminAccountDialogs::resendOnlyAsks()
{
    AdminUser user;
    user.email = QStringLiteral("late@example.org");
    auto &dialog = show(new AdminResendConfirmationDialog(user));
    QCOMPARE(dialog.message()->text(), accountDialogsEn("admin_resend_confirmation_message",
                                                        {{QStringLiteral("email"), user.email}}));
    // This dialog runs no request, so its frame has no banner object at all, not merely a hidden
    // one.
    QVERIFY(!dialog.frame()->errorBanner());
    QTest::mouseClick(dialog.primaryButton(), Qt::LeftButton);
    // The yes is only an answer: the dialog reports true and makes no backend call of its own.
    QCOMPARE(_answers, QList<bool>{true});
    QVERIFY(_calls.calls.isEmpty());
}

void TestAdminAccountDialogs::consoleOpensThemFromItsTable()
{
    AdminUser own;
    own.id = QStringLiteral("u-own");
    // Differs in case from the address given to the session below, so finding the own row proves
    // that the comparison ignores case.
    own.email = QStringLiteral("Boss@Example.org");
    own.emailConfirmed = true;
    AdminUser other;
    other.id = QStringLiteral("u-other");
    other.email = QStringLiteral("other@example.org");
    _calls.users = {own, other};
    _state->session().setProfileEmail(QStringLiteral("boss@example.org"));
    AdminDashboardSection section({_state->session(), _state->messages()}, _calls);
    // Replaces the console's admin test with one that says yes, so no real rights are needed to
    // let it load.
    section.setAdminTest([] { return true; });
    section.resize(1300, 900);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    QTRY_COMPARE(section.controller().loadsApplied(), quint64(1));
    section.controller().setTab(QStringLiteral("users"));
    AdminUserTable *users = section.userTable();
    QVERIFY(users);
    QTRY_COMPARE(users->visibleRows().size(), 2);
    QVERIFY(users->row(0).isSelf);
    // A null rectangle means that the row offers no such action, so there is nothing to click for
    // deleting one's own account.
    QVERIFY(users->actionRect(0, AdminUserRow::Action::Delete).isNull());

    // The other account's bin opens the delete dialog over the console; its yes deletes and
    // the console reloads.
    QTest::mouseClick(users->rowsView(), Qt::LeftButton, {},
                      users->actionRect(1, AdminUserRow::Action::Delete).center());
    // The search starts at the window, since the dialog opens over the console and need not be a
    // child of it. The inner parentheses keep the assignment one macro argument, repeated until a
    // dialog is found.
    AdminDeleteUserDialog *remove = nullptr;
    QTRY_VERIFY((remove = section.window()->findChild<AdminDeleteUserDialog *>()));
    QCOMPARE(remove->user().id, QStringLiteral("u-other"));
    QTest::mouseClick(remove->primaryButton(), Qt::LeftButton);
    QCOMPARE(_calls.count(QStringLiteral("delete_user")), 1);
    // One load from opening the console and one after the deletion.
    QTRY_COMPARE(_calls.loads(), 2);
}

void TestAdminAccountDialogs::errorBannerKeepsTheDialogInPlace()
{
    QWidget page;
    page.resize(1000, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    AdminCreateUserDialog *dialog = nullptr;
    // The runner only wraps the factory; the dialog is built when run() is called. The factory
    // stores the pointer by reference, so the test can reach a dialog it does not own.
    auto run = AdminAccountDialog::runner(&page, [&] {
        dialog = new AdminCreateUserDialog(_calls);
        return dialog;
    });
    auto answer = run();
    QVERIFY(dialog);
    KitWindowStack *windows = KitWindowStack::of(&page);
    // The dialog may still be moving while it opens, so its geometry is read only after the
    // progress has reached 1 and pending events are handled.
    QTRY_VERIFY(windows->layer() && windows->layer()->progress() >= 1);
    QApplication::processEvents();
    const QRect before = dialog->geometry();

    // The banner appears above the fields: the dialog grows downwards, its top stays.
    QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
    QVERIFY(dialogsBannerShows(*dialog, accountDialogsEn("admin_create_user_missing")));
    QTRY_VERIFY(dialog->height() > before.height());
    // A dialog centred again after growing would move up by half of the added height; comparing
    // the top edge rules that out.
    QCOMPARE(dialog->geometry().top(), before.top());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The awaited answer is ready only after the dialog has closed, which may take a few turns of
    // the event loop after the click.
    QTRY_VERIFY(answer.isReady());
}

WEXO_WIDGET_TEST_MAIN(TestAdminAccountDialogs)
#include "tst_admin_account_dialogs.moc"
