/*
 * Drives the console's detail, mail, version, confirmation and announcement dialogs, and the
 * announcements card that leads to the editor. Some tests show a dialog alone and read its
 * widgets; others run it over a window stack and keep the answer of the awaited task. Backend
 * calls go to a fake that records them, can refuse them, and can hold one until it is released,
 * which makes busy states visible. A hold or failure has to be set before the action that sends
 * the call. The fake, the app state and the look are rebuilt for each test.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "await_task.h"
#include "console/admin_announcement_dialog.h"
#include "console/admin_announcement_editor.h"
#include "console/admin_announcements_card.h"
#include "console/admin_chip.h"
#include "console/admin_compose_mail.h"
#include "console/admin_compose_mail_dialog.h"
#include "console/admin_confirm_dialog.h"
#include "console/admin_confirm_step.h"
#include "console/admin_dashboard_section.h"
#include "console/admin_line_chart.h"
#include "console/admin_remote_picture.h"
#include "console/admin_user_detail_dialog.h"
#include "console/admin_user_detail_model.h"
#include "fake_admin_console_calls.h"
#include "fed_kit_look.h"
#include "framing/admin_error_banner.h"
#include "framing/kit_window_stack.h"
#include "progress/ui_busy_spinner.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// False turns German off, in line with the language init() sets, so the results match the texts on
// screen.
QString dialogsEn(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

// A main window with its window stack, as the home page gives one.
struct DialogsWindow
{
    // The stack is attached to the window, so window has to stay declared before windows: it is
    // then built first and destroyed last.
    DialogsWindow()
        : windows(&window)
    {
        window.resize(1000, 800);
        window.show();
    }

    // Null when nothing is open or when the top window is of another type, so a plain check of the
    // pointer tests both.
    template<typename T> T *top() const { return qobject_cast<T *>(windows.window()); }

    QWidget window;
    KitWindowStack windows;
};

// Runs a dialog over the window, keeping its answer once it comes.
struct DialogsRun
{
    // The outer optional tells whether the dialog has finished, the inner one what it answered,
    // which may be nothing. Empty means still open; an outer value holding false means closed with
    // a no.
    std::optional<std::optional<bool>> answer;

    // The runner is taken by value, so it lives in the coroutine across the wait. The answer is
    // written through this object, which therefore has to outlive the running dialog.
    QCoro::Task<> run(AdminDialogRun dialog)
    {
        const std::optional<bool> given = co_await dialog();
        answer = given;
    }
};

} // namespace

class TestAdminConsoleDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void detailShowsTheSpinnerThenTheBanner();
    void detailBlocksOfAGuest();
    void detailChartAndHover();
    void mailChipsAndPartialFailure();
    void versionEnterStoresButNotWhileSaving();
    void closingDuringACallAnswersFalse();
    void confirmFailureKeepsTheDialogOpen();
    void announcementsCardRowsAndActions();
    void editorEnglishAndPublication();
    void consoleTabOpensTheEditor();

private:
    FakeAdminConsoleCalls _calls;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
};

void TestAdminConsoleDialogs::init()
{
    // A fresh fake for every test, as calls, holds and failures left over from the last one would
    // change the counts compared here.
    _calls = FakeAdminConsoleCalls();
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestAdminConsoleDialogs::cleanup()
{
    // The tests' own dialogs are local and already gone by now; the look is released before the
    // state it was made from.
    _look.reset();
    _state.reset();
}

void TestAdminConsoleDialogs::detailShowsTheSpinnerThenTheBanner()
{
    _calls.hold(QStringLiteral("user_detail"));
    // Hold and failure work together: the call first waits, so that the spinner can be seen, and
    // fails only when it is released.
    _calls.failures.insert(QStringLiteral("user_detail"),
                           FakeAdminConsoleCalls::failure("admin_user_detail_failed_403"));
    AdminUserDetailDialog dialog(fakeAdminUser("ann", "Ann"), _calls);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE(_calls.count("user_detail"), 1);
    // Title and subtitle come from the account handed in, so they are right while the details are
    // still being loaded.
    QCOMPARE(dialog.frame()->titleLabel()->text(), QStringLiteral("Ann"));
    QCOMPARE(dialog.frame()->subtitleLabel()->text(), QStringLiteral("ann@example.org"));
    QVERIFY(dialog.spinner()->isVisible());
    // There is no body until the details arrive. After a failure it stays that way, and only the
    // banner takes the spinner's place.
    QVERIFY(!dialog.body());
    _calls.release(QStringLiteral("user_detail"));
    QTRY_VERIFY(!dialog.spinner()->isVisible());
    QVERIFY(dialog.frame()->errorBanner()->isVisible());
    QCOMPARE(dialog.frame()->errorBanner()->message(),
             QStringLiteral("admin_user_detail_failed_403"));
    QVERIFY(!dialog.body());
}

void TestAdminConsoleDialogs::detailBlocksOfAGuest()
{
    AdminUser guest = fakeAdminUser("0123456789", {}, true);
    guest.deleteAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
    AdminUserDetailDialog dialog(guest, _calls);
    dialog.show();
    QTRY_VERIFY(dialog.body());
    // A guest has no name to show, so the first eight characters of the id stand in: "0123456789"
    // gives "Guest 01234567".
    QCOMPARE(dialog.frame()->titleLabel()->text(), QStringLiteral("Guest 01234567"));
    QVERIFY(!dialog.frame()->subtitleLabel());
    auto *deleted = dialog.body()->findChild<QLabel *>(QStringLiteral("adminDetailDeleteAt"));
    QVERIFY(deleted);
    QCOMPARE(deleted->palette().color(QPalette::WindowText), dialog.look().warning);
    // No daily entries: the legend but no chart.
    QVERIFY(!dialog.chart());
    const QList<AdminChip *> chips = dialog.body()->findChildren<AdminChip *>();
    // The theme chip comes first and twelve more follow. A change to the set of chips in the body
    // has to be carried over here.
    QCOMPARE(chips.size(), 1 + 12);
    QCOMPARE(chips.first()->text(), dialogsEn("admin_detail_theme_light"));

    AdminUser account = fakeAdminUser("acc");
    // The same date on a normal account must not show up: the label depends on being a guest, not
    // just on the date being set.
    account.deleteAt = guest.deleteAt;
    AdminUserDetailDialog accountDialog(account, _calls);
    accountDialog.show();
    QTRY_VERIFY(accountDialog.body());
    QVERIFY(!accountDialog.body()->findChild<QLabel *>(QStringLiteral("adminDetailDeleteAt")));
}

void TestAdminConsoleDialogs::detailChartAndHover()
{
    // Three days whose values rise by one per day and by one per series. The third series starts
    // at 2 and so reads 2, 3, 4, which tells swapped series apart.
    for (int i = 0; i < 3; ++i)
        _calls.detail.daily.append(
            {QDateTime(QDate(2025, 3, 1 + i), QTime(0, 0)), i, i + 1, i + 2});
    AdminUserDetailDialog dialog(fakeAdminUser("ann"), _calls);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    QTRY_VERIFY(dialog.chart());
    AdminLineChart *chart = dialog.chart();
    QCOMPARE(chart->inputs().series.size(), 3);
    QCOMPARE(chart->inputs().series.at(2).values, (QList<qint64>{2, 3, 4}));
    QCOMPARE(chart->height(), AdminUserDetailDialog::chartHeight);
    // Remembered to prove at the end that hovering only updates the existing chart and does not
    // rebuild the dialog around it.
    const int builds = dialog.builds();
    // Calls the chart's hover callback directly, which avoids working out which mouse position
    // belongs to which day.
    chart->inputs().onHover(1);
    QCOMPARE(dialog.model().hoverIndex(), std::optional<qsizetype>(1));
    QCOMPARE(chart->inputs().hoverIndex, std::optional<qsizetype>(1));
    const int repaints = chart->repaints();
    // Attached after the first hover, so it counts only the repeated one. The same index again
    // must neither signal a change nor repaint the chart.
    QSignalSpy changed(&dialog.model(), &AdminUserDetailModel::changed);
    chart->inputs().onHover(1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(chart->repaints(), repaints);
    chart->inputs().onHover(std::nullopt);
    QVERIFY(!chart->inputs().hoverIndex);
    QCOMPARE(dialog.builds(), builds);
    // The same pointer shows that the chart was kept and not replaced by an equal one.
    QCOMPARE(dialog.chart(), chart);
}

void TestAdminConsoleDialogs::mailChipsAndPartialFailure()
{
    // The number after the colon is the count of failed recipients. With five recipients the
    // banner has to read two failed of five.
    _calls.failures.insert(QStringLiteral("send_email"),
                           FakeAdminConsoleCalls::failure("admin_mail_partial_failure:2"));
    QList<AdminUser> recipients;
    // Only the first recipient has a name. Its chip shows that name and the others fall back to
    // the address, while the tooltip gives the address for all five.
    for (int i = 0; i < 5; ++i)
        recipients.append(fakeAdminUser(QStringLiteral("u%1").arg(i),
                                        i == 0 ? QStringLiteral("Uma") : QString()));
    AdminComposeMailDialog dialog(recipients, _calls);
    QSignalSpy finished(&dialog, &AdminConsoleDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.chips().size(), 5);
    QCOMPARE(dialog.chips().at(0)->text(), QStringLiteral("Uma"));
    QCOMPARE(dialog.chips().at(1)->text(), QStringLiteral("u1@example.org"));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(dialog.chips().at(i)->toolTip(), recipients.at(i).email);
    QCOMPARE(dialog.frame()->subtitleLabel()->text(),
             dialogsEn("admin_mail_recipient_count", {{"count", 5}}));
    // Asks the dialog for its own focus child, which is set even when the window is not the active
    // one.
    QCOMPARE(dialog.focusWidget(), dialog.subjectField());
    QCOMPARE(dialog.subjectField()->maxLength(), 200);
    // A pasted line break becomes a blank.
    dialog.subjectField()->setText(QStringLiteral("Neu\nheute"));
    QCOMPARE(dialog.subjectField()->text(), QStringLiteral("Neu heute"));
    // The counter measures the text after the line break has been replaced: "Neu heute" has nine
    // characters.
    QCOMPARE(dialog.subjectCounter()->text(), QStringLiteral("9/200"));
    dialog.messageField()->setPlainText(QStringLiteral("Hallo"));
    QCOMPARE(dialog.dismissButton()->text(), dialogsEn("cancel"));

    QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
    QTRY_VERIFY(dialog.mail().isPartialFailure());
    QCOMPARE(_calls.mailedSubject, QStringLiteral("Neu heute"));
    // Part of the mail has already gone out, so the whole list cannot be sent a second time, and
    // the cancel button now reads as close.
    QVERIFY(!dialog.sendButton()->isEnabled());
    QCOMPARE(dialog.dismissButton()->text(), dialogsEn("admin_mail_close"));
    QCOMPARE(dialog.frame()->errorBanner()->message(),
             dialogsEn("admin_mail_partial_failure", {{"failed", "2"}, {"total", 5}}));
    QTest::mouseClick(dialog.dismissButton(), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    // Closing after a partial failure still answers true, because some recipients did get the
    // mail.
    QCOMPARE(finished.first().first().toBool(), true);
}

void TestAdminConsoleDialogs::versionEnterStoresButNotWhileSaving()
{
    AdminVersionDialog dialog(QStringLiteral("1.3.0"), _calls);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.focusWidget(), dialog.field());
    QCOMPARE(dialog.field()->text(), QStringLiteral("1.3.0"));
    QCOMPARE(dialog.field()->maxLength(), 40);
    QCOMPARE(dialog.frame()->titleLabel()->text(), dialogsEn("admin_version_title"));
    // The blanks around the number must not reach the backend; the recorded call further down
    // shows "1.4.0" without them.
    dialog.field()->setText(QStringLiteral(" 1.4.0 "));
    _calls.hold(QStringLiteral("set_version"));
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    QVERIFY(dialog.edit().isBusy());
    QVERIFY(!dialog.saveButton()->isEnabled());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QVERIFY(dialog.saveButton()->text().isEmpty());
    QVERIFY(dialog.spinner()->isVisible());
    QVERIFY(dialog.frame()->closeButton()->isEnabled());
    // The field still takes Return while the save button is off, so the dialog has to refuse the
    // second store itself.
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    QCOMPARE(_calls.calls, QStringList{"set_version 1.4.0"});
    // The spy has to be in place before the release, since the signal is sent during that call.
    QSignalSpy finished(&dialog, &AdminConsoleDialog::finished);
    _calls.release(QStringLiteral("set_version"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
}

void TestAdminConsoleDialogs::closingDuringACallAnswersFalse()
{
    DialogsWindow window;
    DialogsRun run;
    // The runner opens the dialog straight away, so it is already on top of the stack on the next
    // line, while the task waits for its answer.
    auto running = run.run(AdminConsoleDialog::runner(
        &window.window, [this] { return new AdminVersionDialog(QString(), _calls); }));
    AdminVersionDialog *dialog = window.top<AdminVersionDialog>();
    QVERIFY(dialog);
    _calls.hold(QStringLiteral("set_version"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(dialog->edit().isBusy());
    QTest::mouseClick(dialog->frame()->closeButton(), Qt::LeftButton);
    // The answer is there as soon as the close button is clicked, although the store is still
    // held.
    QCOMPARE(run.answer, std::optional<std::optional<bool>>(false));
    // The store still reaches the backend.
    _calls.release(QStringLiteral("set_version"));
    // The blank at the end is the separator before an empty argument: the field was empty, and an
    // empty version is sent and not refused.
    QCOMPARE(_calls.calls, QStringList{"set_version "});
    // The window may leave the stack a little after the answer has been given, so this is polled.
    QTRY_VERIFY(!window.windows.isOpen());
}

void TestAdminConsoleDialogs::confirmFailureKeepsTheDialogOpen()
{
    DialogsWindow window;
    int runs = 0;
    AdminConfirmRequest request;
    request.title = QStringLiteral("Delete announcement");
    request.message = QStringLiteral("Really?");
    request.confirmLabel = QStringLiteral("Delete");
    // Fails on the first run and succeeds on later ones. The counter is captured by reference, so
    // copies of the request, such as the one in the dialog's factory, count together.
    request.action = [&runs]() -> QCoro::Task<Result<void>> {
        if (++runs == 1)
            co_return BackendFailure::local(QStringLiteral("Exception: Not allowed"));
        co_return Result<void>();
    };
    DialogsRun run;
    auto running = run.run(AdminConsoleDialog::runner(
        &window.window, [request] { return new AdminConfirmDialog(request); }));
    AdminConfirmDialog *dialog = window.top<AdminConfirmDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Delete"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCOMPARE(runs, 1);
    // Still empty: a failed action gives no answer, so whoever waits for the dialog keeps waiting.
    QVERIFY(!run.answer);
    // The "Exception: " prefix of the failure is left out of the banner.
    QCOMPARE(dialog->frame()->errorBanner()->message(), QStringLiteral("Not allowed"));
    QVERIFY(dialog->confirmButton()->isEnabled());
    QVERIFY(dialog->cancelButton()->isEnabled());
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCOMPARE(runs, 2);
    // Only the successful second run closes the dialog, and it answers true.
    QCOMPARE(run.answer, std::optional<std::optional<bool>>(true));
}

void TestAdminConsoleDialogs::announcementsCardRowsAndActions()
{
    // Collects each callback as text in order of arrival, so one comparison at the end covers who
    // was called, with which announcement and how often.
    QStringList heard;
    AdminAnnouncementsCard::Inputs inputs;
    inputs.totalAccounts = 40;
    inputs.onCreate = [&heard] { heard.append(QStringLiteral("create")); };
    inputs.onEdit = [&heard](const AppAnnouncement &a) { heard.append("edit " + a.id); };
    inputs.onPreview = [&heard](const AppAnnouncement &a) { heard.append("preview " + a.id); };
    inputs.onDelete = [&heard](const AppAnnouncement &a) { heard.append("delete " + a.id); };
    AdminAnnouncementsCard card(inputs);
    card.resize(800, 400);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QVERIFY(card.emptyText()->isVisible());
    QCOMPARE(card.emptyText()->text(), dialogsEn("admin_announcements_empty"));
    // Creating has to work from the empty card too; this click is the first entry in the list
    // compared at the end.
    QTest::mouseClick(card.createButton(), Qt::LeftButton);

    AppAnnouncement live;
    live.id = QStringLiteral("a1");
    live.title = QStringLiteral("Live one");
    live.isActive = true;
    live.publishedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
    live.seenCount = 3;
    AppAnnouncement draft;
    draft.id = QStringLiteral("a2");
    draft.title = QStringLiteral("Draft one");
    inputs.announcements = {live, draft};
    // Passes the whole set of inputs again. The callbacks were kept in the same object, so the new
    // rows report to the same list.
    card.setInputs(inputs);
    QTRY_COMPARE(card.rows().size(), 2);
    QVERIFY(!card.emptyText()->isVisible());
    AdminAnnouncementRow *first = card.rows().at(0);
    AdminAnnouncementRow *second = card.rows().at(1);
    // Clicks by position need rows that have been laid out: the one below goes to x = 200, which
    // must lie inside the row.
    QTRY_VERIFY(second->isVisible() && second->width() > 400);
    // Day and month are written without leading zeros, the hour with one. Three accounts have seen
    // it out of the total of 40 given to the card.
    QCOMPARE(first->metaText(),
             dialogsEn("admin_announcement_meta",
                       {{"date", "4.3.2025 09:05"}, {"seen", 3}, {"total", 40}}));
    QCOMPARE(first->statusText(), dialogsEn("admin_announcement_live"));
    // The draft has no publication date, so its line says that it was never live instead of
    // showing a date and counts.
    QCOMPARE(second->metaText(), dialogsEn("admin_announcement_never_live"));
    QCOMPARE(second->statusText(), dialogsEn("admin_announcement_draft"));
    QCOMPARE(first->editButton()->toolTip(), dialogsEn("admin_announcement_edit"));

    // A click on the row itself, away from its buttons, edits as well, which is why "edit a1" is
    // expected twice.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(200, first->height() / 2));
    QTest::mouseClick(first->editButton(), Qt::LeftButton);
    QTest::mouseClick(second->previewButton(), Qt::LeftButton);
    QTest::mouseClick(second->deleteButton(), Qt::LeftButton);
    QCOMPARE(heard, (QStringList{"create", "edit a1", "edit a1", "preview a2", "delete a2"}));
}

void TestAdminConsoleDialogs::editorEnglishAndPublication()
{
    // No announcement means a new one: it starts switched off, with the English fields folded away
    // and no offer to publish again.
    AdminAnnouncementDialog fresh(std::nullopt, _calls, {});
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(fresh.frame()->titleLabel()->text(), dialogsEn("admin_announcement_new"));
    QVERIFY(!fresh.activeSwitch()->isOn());
    QVERIFY(!fresh.englishGroup()->isVisible());
    QVERIFY(!fresh.republishBox()->isVisible());
    QCOMPARE(fresh.activeHint()->text(), dialogsEn("admin_announcement_active_hint"));
    QTest::mouseClick(fresh.englishToggle(), Qt::LeftButton);
    QVERIFY(fresh.englishGroup()->isVisible());
    fresh.titleEnField()->setText(QStringLiteral("Hello"));
    // Typing goes through to the editor behind the dialog at once, without a save in between.
    QCOMPARE(fresh.editor().text(AdminAnnouncementEditor::Field::TitleEn), QStringLiteral("Hello"));
    // Save without a title: refused in the banner, nothing sent.
    QTest::mouseClick(fresh.saveButton(), Qt::LeftButton);
    QCOMPARE(fresh.frame()->errorBanner()->message(),
             dialogsEn("admin_announcement_missing_title"));
    QCOMPARE(_calls.count("save_announcement"), 0);
    // A non-web image address is never fetched: it shows as broken.
    fresh.imageField()->setText(QStringLiteral("file:///etc/passwd"));
    QTRY_VERIFY(fresh.brokenText()->isVisible());
    QVERIFY(!fresh.picture()->isVisible());

    AppAnnouncement live;
    live.id = QStringLiteral("a1");
    live.title = QStringLiteral("Live");
    live.isActive = true;
    live.publishedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
    // Declared before the editor because the preview callback writes to it by reference.
    std::optional<AppAnnouncement> previewed;
    AdminAnnouncementDialog editor(
        live, _calls, [&previewed](const AppAnnouncement &draft) { previewed = draft; });
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.activeHint()->text(), dialogsEn("admin_announcement_active_hint_live"));
    QVERIFY(editor.activeSwitch()->isOn());
    QVERIFY(editor.republishBox()->isVisible());
    editor.republishBox()->setChecked(true);
    // Switching off hides the republish box and also clears its tick. When it comes back it is
    // empty, so publishing again has to be chosen anew.
    QTest::mouseClick(editor.activeSwitch(), Qt::LeftButton);
    QVERIFY(!editor.republishBox()->isVisible());
    QTest::mouseClick(editor.activeSwitch(), Qt::LeftButton);
    QVERIFY(editor.republishBox()->isVisible());
    QVERIFY(!editor.republishBox()->isChecked());
    editor.titleField()->setText(QStringLiteral("  Live again "));
    QTest::mouseClick(editor.previewButton(), Qt::LeftButton);
    QVERIFY(previewed);
    // The preview gets the draft as it stands in the fields, with the title trimmed, and needs no
    // save first.
    QCOMPARE(previewed->title, QStringLiteral("Live again"));
}

void TestAdminConsoleDialogs::consoleTabOpensTheEditor()
{
    AppAnnouncement stored;
    stored.id = QStringLiteral("a1");
    stored.title = QStringLiteral("Stored");
    _calls.announcements = {stored};
    DialogsWindow window;
    // The window is the parent and deletes the section, so the test does not. Its dialogs open in
    // this window's stack, where top() finds the editor.
    auto *section = new AdminDashboardSection({_state->session(), _state->messages()}, _calls, {},
                                              &window.window);
    section->setAdminTest([] { return true; });
    section->resize(1000, 800);
    section->show();
    // The card gets its rows from the loaded data, so the first load has to be applied before the
    // tab is opened.
    QTRY_COMPARE(section->controller().loadsApplied(), quint64(1));
    section->controller().setTab(QStringLiteral("announcements"));
    QVERIFY(section->announcementsCard());
    QCOMPARE(section->announcementsCard()->rows().size(), 1);
    QTRY_VERIFY(section->announcementsCard()->rows().first()->editButton()->isVisible());
    QTest::mouseClick(section->announcementsCard()->rows().first()->editButton(), Qt::LeftButton);
    auto *editor = window.top<AdminAnnouncementDialog>();
    QVERIFY(editor);
    QCOMPARE(editor->titleField()->text(), QStringLiteral("Stored"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Saved: the console reloads and the card takes the new list.
    QTRY_COMPARE(section->controller().loadsApplied(), quint64(2));
    // The stored id is unchanged, so saving from the editor updates the existing announcement and
    // does not add another.
    QCOMPARE(_calls.savedAnnouncement->id, QStringLiteral("a1"));
    // Asked for again after the reload instead of using a kept pointer, which would be wrong if
    // the card had been rebuilt.
    QVERIFY(section->announcementsCard());
}

WEXO_WIDGET_TEST_MAIN(TestAdminConsoleDialogs)
#include "tst_admin_console_dialogs.moc"
