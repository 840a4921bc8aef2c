// The account windows offscreen: what typing shows, the card's width on small windows, a failed
// store that keeps the window open, the picker's rows and the return screen's way to the board.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "await_task.h"
#include "calendar_mail/function_answer.h"
#include "fed_kit_look.h"
#include "framing/admin_dialog_frame.h"
#include "framing/floating_window_frame.h"
#include "framing/kit_window_stack.h"
#include "mail/accounts/account_form_pieces.h"
#include "mail/accounts/calendar_account_form.h"
#include "mail/accounts/calendar_account_form_controller.h"
#include "mail/accounts/calendar_account_modal.h"
#include "mail/accounts/connection_return_screen.h"
#include "mail/accounts/email_account_form.h"
#include "mail/accounts/email_account_form_controller.h"
#include "mail/accounts/email_account_modal.h"
#include "mail/accounts/google_calendar_picker_controller.h"
#include "mail/accounts/google_calendar_picker_dialog.h"
#include "router/app_router.h"
#include "selection/ui_swatch_row.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QAction>
#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The shared ending of the fake saves in these tests. The refusal carries a text key and not a
// sentence, so a test can compare what the form shows with viewsEn of the same key.
QCoro::Task<Result<void>> viewsStored(bool refused)
{
    // Refused and accepted saves both finish without waiting. A test that must look at the form
    // while a save is still running uses viewsHeldStore instead.
    if (refused)
        co_return BackendFailure::local(QStringLiteral("app_state_error_add_email_account"));
    co_return Result<void>();
}

// A save that answers only once the test fires the timer.
QCoro::Task<Result<void>> viewsHeldStore(QTimer *answer, bool refused)
{
    // Only a timeout that comes after this wait has begun ends it, so the test has to click Save
    // first and start the timer second. The timer belongs to the test and has to outlive the
    // pending save. The refused flag was copied when the save began, so changing the test's
    // variable later affects the next save only.
    co_await qCoro(answer, &QTimer::timeout);
    co_return co_await viewsStored(refused);
}

// What the calendar function answers when the server's certificate has no known authority.
QCoro::Task<ConnectionTestResult> viewsUntrusted()
{
    // The answer goes through function_answer::testResult as raw JSON, so the reading of the cause
    // key is tested along with the form. The detail text is there to show that it stays out of the
    // result line: failedTestSaysWhy expects the message and the sentence for the cause, and
    // nothing of the detail.
    co_return function_answer::testResult(
        QJsonObject{{QStringLiteral("success"), false},
                    {QStringLiteral("message"), QStringLiteral("conn_error")},
                    {QStringLiteral("detail"), QStringLiteral("TLS: The issuer certificate of a "
                                                              "locally looked up certificate "
                                                              "could not be found")},
                    {QStringLiteral("cause"), QStringLiteral("tls_untrusted")}});
}

// The list is taken by value, so the coroutine owns its copy and the caller may pass a temporary,
// as pickerRowsAndSave does.
QCoro::Task<std::optional<QList<GoogleCalendarInfo>>>
viewsListed(std::optional<QList<GoogleCalendarInfo>> list)
{
    co_return list;
}

// The language is fixed here and not read from the settings, so the expected text stays English
// even if a test switches the state to another language.
QString viewsEn(const char *key)
{
    return AppTranslations::get(QString::fromLatin1(key), QStringLiteral("en"));
}

// The order of the members matters, as they are destroyed from the last to the first: the window
// goes first, with the frames opened in it, then the look, then the state that both were built on.
struct ViewsWindow
{
    AppState state{{}};
    // Optional so that it can be built in the constructor's body, after the language is set; a
    // plain member would be built before that.
    std::optional<test_support::FedKitLook> look;
    QWidget window;
    ViewsWindow()
    {
        state.settings().setLanguage(QStringLiteral("en"));
        look.emplace(state);
        window.resize(1200, 900);
        window.show();
    }
    // Counts the windows open over this one: 1 while an account form is up.
    int depth() { return KitWindowStack::of(&window)->depth(); }
};

} // namespace

// Each slot builds the state and window it needs, so no slot depends on what another left behind
// and they can run one by one.
class TestAccountFormViews : public QObject
{
    Q_OBJECT

private slots:
    void typingFillsTheUsernameAndTheHint()
    {
        ViewsWindow w;
        FloatingWindowFrame *frame =
            EmailAccountModal::open(&w.window, w.state.accounts(), w.state.messages(), std::nullopt,
                                    [](EmailAccount, QString) { return viewsStored(false); });
        QVERIFY(frame);
        auto *form = frame->findChild<EmailAccountForm *>();
        auto *username = form->findChild<QLineEdit *>(QStringLiteral("emailAccountUsername"));
        // Only the address is typed; the username field is never touched, so its text can come
        // only from the form copying the address over.
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("emailAccountAddress")),
                         QStringLiteral("lena@gmail.com"));
        QCOMPARE(username->text(), QStringLiteral("lena@gmail.com"));
        // An address at gmail.com brings up no setup hint by itself. The hint follows the host
        // field, which is filled next.
        QVERIFY(!form->hint()->isVisible());
        // This holds the input for the host, despite its name.
        auto *windows = form->findChild<QLineEdit *>(QStringLiteral("emailAccountHost"));
        QTest::keyClicks(windows, QStringLiteral("imap.gmail.com"));
        QVERIFY(form->hint()->isVisible());
        QCOMPARE(form->hint()->titleText(), viewsEn("email_account_google_gmail_setup"));
        QVERIFY(form->hint()->bodyText().startsWith(
            QStringLiteral("1. With 2-Step Verification on, create an app password")));
        // keyClicks adds to the text that is there. Without the clear the field would read
        // "imap.gmail.comimap.example.com", and the hint's going away would not be tested for a
        // plain unknown host.
        windows->clear();
        QTest::keyClicks(windows, QStringLiteral("imap.example.com"));
        QVERIFY(!form->hint()->isVisible());

        auto *password = form->findChild<AccountPasswordField *>();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        password->eyeButton()->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
    }

    // The result line says why: the failure's text, then its cause in the user's language.
    void failedTestSaysWhy()
    {
        ViewsWindow w;
        CalendarAccountFormCalls calls;
        // The three typed values are ignored: whatever the form sends, the answer is the untrusted
        // certificate.
        calls.testConnection = [](QString, QString, QString) { return viewsUntrusted(); };
        CalendarAccountModal modal(std::nullopt, calls, [] {});
        modal.show();
        CalendarAccountForm *form = modal.form();
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("calendarAccountServer")),
                         QStringLiteral("https://dav.example.com/"));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("calendarAccountUsername")),
                         QStringLiteral("lena"));
        QTest::keyClicks(form->findChild<AccountPasswordField *>(), QStringLiteral("pw"));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("accountFormTest")),
                          Qt::LeftButton);
        auto *result =
            form->findChild<AccountFormNotice *>(QStringLiteral("calendarAccountResult"));
        // The answer comes back through a coroutine, so the check polls while the event loop runs
        // and does not expect the line right after the click.
        QTRY_VERIFY(result->isVisible());
        QCOMPARE(result->bodyText(),
                 QStringLiteral("Connection failed. The server's certificate is not from a "
                                "trusted authority."));
        // No second connection test is run. The line changes language while it is showing, which
        // works only if the form keeps the message and the cause and builds the sentence anew, and
        // does not store the finished text.
        w.state.settings().setLanguage(QStringLiteral("de"));
        QTRY_COMPARE(
            result->bodyText(),
            QStringLiteral("Verbindung fehlgeschlagen. Das Zertifikat des Servers stammt von "
                           "keiner vertrauenswürdigen Stelle."));
    }

    // One form is saved twice. The first save is refused and must leave the window and its inputs
    // alone; the second, with the same inputs, is accepted and must close it.
    void failedStoreKeepsTheModalOpen()
    {
        ViewsWindow w;
        bool refuse = true;
        bool closed = false;
        FloatingWindowFrame *frame = EmailAccountModal::open(
            &w.window, w.state.accounts(), w.state.messages(), std::nullopt,
            [&refuse](EmailAccount, QString) { return viewsStored(refuse); },
            [&closed] { closed = true; });
        auto *form = frame->findChild<EmailAccountForm *>();
        const auto type = [form](const char *name, const QString &text) {
            QTest::keyClicks(form->findChild<QLineEdit *>(QString::fromLatin1(name)), text);
        };
        type("emailAccountName", QStringLiteral("Work"));
        type("emailAccountAddress", QStringLiteral("lena@example.com"));
        type("emailAccountHost", QStringLiteral("imap.example.com"));
        type("accountPassword", QStringLiteral("pw"));
        auto *save = form->findChild<QPushButton *>(QStringLiteral("accountFormSave"));
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(form->result()->isVisible());
        QCOMPARE(form->result()->bodyText(), viewsEn("app_state_error_add_email_account"));
        QVERIFY(!closed);
        QCOMPARE(w.depth(), 1);
        // The password has to survive the refusal as well, or the second click would save without
        // it.
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("accountPassword"))->text(),
                 QStringLiteral("pw"));
        refuse = false;
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(closed);
    }

    // The result line of a failed save goes as soon as the next save starts: it spoke of the
    // values before.
    void newSaveClearsTheLastError()
    {
        ViewsWindow w;
        QTimer answer;
        // Single shot, so that each start lets exactly one save answer. A repeating timer with an
        // interval of 0 would go on firing and would let the second save through at once.
        answer.setSingleShot(true);
        bool refuse = true;
        CalendarAccountFormCalls calls;
        calls.save = [&](QString, QString, QString, QString, QString, QString) {
            return viewsHeldStore(&answer, refuse);
        };
        bool closed = false;
        CalendarAccountModal modal(std::nullopt, calls, [&closed] { closed = true; });
        modal.show();
        CalendarAccountForm *form = modal.form();
        const auto type = [form](const char *name, const QString &text) {
            QTest::keyClicks(form->findChild<QLineEdit *>(QString::fromLatin1(name)), text);
        };
        type("calendarAccountName", QStringLiteral("Work"));
        type("calendarAccountServer", QStringLiteral("https://dav.example.com/"));
        type("calendarAccountUsername", QStringLiteral("lena"));
        QTest::keyClicks(form->findChild<AccountPasswordField *>(), QStringLiteral("pw"));
        auto *save = form->findChild<QPushButton *>(QStringLiteral("accountFormSave"));
        auto *result =
            form->findChild<AccountFormNotice *>(QStringLiteral("calendarAccountResult"));
        QTest::mouseClick(save, Qt::LeftButton);
        // Started after the click, because a timeout that fires before the save waits for it is
        // lost and the save would never end.
        answer.start(0);
        QTRY_VERIFY(result->isVisible());
        QCOMPARE(result->bodyText(), viewsEn("app_state_error_add_email_account"));

        refuse = false;
        QTest::mouseClick(save, Qt::LeftButton);
        // The timer is not running at this point, so the save is certainly still open. The button
        // must already be disabled and the old error gone before any answer arrives.
        QVERIFY(!save->isEnabled());
        QVERIFY(!result->isVisible());
        answer.start(0);
        QTRY_VERIFY(closed);
    }

    // Up to 400 the card keeps its full 540, even though the window is narrower. Above that it is
    // the window less 32, held between 380 and 540: 401 gives 369 and is raised to 380, 411 gives
    // 379 and is raised too, 412 gives 380 exactly, 500 gives 468, and 1200 gives 1168, which is
    // cut to 540.
    void calendarCardWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        QTest::newRow("400 wide") << 400 << 540;
        QTest::newRow("401: the minimum") << 401 << 380;
        QTest::newRow("411: the minimum") << 411 << 380;
        QTest::newRow("412") << 412 << 380;
        QTest::newRow("500") << 500 << 468;
        QTest::newRow("wide") << 1200 << 540;
    }

    void calendarCardWidth()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        // The size is asked of a frame that is never shown. makeFrame returns a plain pointer, and
        // the test takes ownership of it.
        std::unique_ptr<FloatingWindowFrame> frame(CalendarAccountModal::makeFrame());
        QCOMPARE(frame->cardSizeIn(QSize(window, 800)).width(), width);
        std::unique_ptr<FloatingWindowFrame> mail(EmailAccountModal::makeFrame());
        // The mail card has the same 400 limit and margin of 32, but is 560 at full width and has
        // no minimum: at 401 it is 369 wide where the calendar card stays at 380.
        QCOMPARE(mail->cardSizeIn(QSize(window, 800)).width(),
                 window <= 400 ? 560 : std::min(560, window - 32));
    }

    // A stored colour is found whatever its letter case; a tap chooses the form's colour.
    void swatchesChooseIgnoringCase()
    {
        const QStringList &colours = CalendarAccountFormController::badgeColours();
        QCOMPARE(account_form_pieces::swatchIndex(colours, QStringLiteral("#f59e0b")), 4);
        // A colour outside the palette gives -1 and not the first swatch, so a caller has to
        // handle the case of no match.
        QCOMPARE(account_form_pieces::swatchIndex(colours, QStringLiteral("#123456")), -1);
        ViewsWindow w;
        CalendarAccountModal modal(std::nullopt, CalendarAccountFormCalls(), [] {});
        modal.show();
        auto *row = modal.form()->findChild<UiSwatchRow *>(QStringLiteral("accountSwatchRow"));
        QVERIFY(row);
        // A new account starts with the first swatch chosen, so the tap on index 2 below is a real
        // change.
        QCOMPARE(row->selected(), 0);
        // Where a swatch lies depends on the width of the row, so the point is worked out from the
        // row's width once the modal is shown.
        QTest::mouseClick(row, Qt::LeftButton, {}, row->swatchRect(2, row->width()).center());
        QCOMPARE(modal.form()->controller().colour(), QStringLiteral("#10B981"));
        QCOMPARE(row->selected(), 2);
    }

    void pickerRowsAndSave()
    {
        ViewsWindow w;
        GoogleCalendarInfo primary;
        primary.id = QStringLiteral("primary");
        primary.name = QStringLiteral("Lena");
        primary.primary = true;
        GoogleCalendarInfo team;
        team.id = QStringLiteral("team");
        team.name = QStringLiteral("Team");
        QStringList stored;
        GoogleCalendarPickerCalls calls;
        // No stored connection is found, so the dialog has neither an account name for its title
        // nor an earlier choice of calendars. That is why the title ends in plain "Google" below.
        calls.connectionById = [](const QString &) { return std::optional<GoogleConnection>(); };
        calls.listCalendars = [primary, team](QString) {
            return viewsListed(QList<GoogleCalendarInfo>{primary, team});
        };
        calls.setCalendars = [&stored](const QString &, const QStringList &ids) { stored = ids; };
        auto *dialog = new GoogleCalendarPickerDialog(
            new GoogleCalendarPickerController(QStringLiteral("g-1"), calls));
        KitWindowStack::of(&w.window)->open(dialog, {});
        // The rows exist only after the list has arrived through its coroutine, so this wait must
        // come before any of them is looked up.
        QTRY_COMPARE(dialog->findChildren<QCheckBox *>().size(), 2);
        QCOMPARE(dialog->frame()->titleLabel()->text(), QStringLiteral("Calendars of Google"));
        QCheckBox *first = dialog->findChildren<QCheckBox *>().first();
        QVERIFY(first->isChecked());
        QVERIFY(dialog->saveButton()->isEnabled());
        // Unticking the only chosen calendar leaves none. Such a choice cannot be saved, and the
        // warning says so.
        first->click();
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("googlePickerWarning"))->isVisible());
        dialog->findChildren<QCheckBox *>().last()->click();
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // A single click was enough to put "team" into the stored list, which also shows that it
        // started unticked. The list is compared without waiting, so the save has to call
        // setCalendars within the click.
        QCOMPARE(stored, QStringList{QStringLiteral("team")});
    }

    void returnScreenEndsOnTheBoard()
    {
        AppState state({});
        AppRouter router([] { return true; });
        // The address is set before the screen is built, since the router is where the screen gets
        // the status and the reason from.
        router.go(QStringLiteral("/m365-connected?status=error&reason=access_denied"));
        QStringList shown;
        // Connected before the screen is shown, so that a snack sent at once is not missed.
        connect(&state.messages(), &StateMessages::snackBar, this,
                [&shown](const QString &text) { shown << text; });
        M365ConnectedScreen screen(state.accounts(), state.messages(), router);
        screen.show();
        QTRY_COMPARE(router.path(), QStringLiteral("/home-page"));
        // Exactly one snack, with the reason as it stood in the address. An error also ends on the
        // board and does not leave the user on the return screen.
        QCOMPARE(shown, QStringList{QStringLiteral("access_denied")});
    }
};

WEXO_WIDGET_TEST_MAIN(TestAccountFormViews)
#include "tst_account_form_views.moc"
