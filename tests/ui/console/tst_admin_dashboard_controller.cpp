/*
 * Exercises the admin dashboard controller without a backend or real windows: fake calls supply
 * the data, and scripted dialogs answer at once. A test sets the replies, failures or held calls
 * on its own fixture, drives the controller, then checks the controller's state, the recorded
 * calls and the snack bar signals. Holding a named call freezes a load or sync halfway, so the
 * state in between can be checked before release() lets it finish. Replies, failures, holds and
 * dialog answers must be set before the controller method that uses them is called, since whatever
 * is not held completes inside that call.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "await_task.h"
#include "console/admin_dashboard_controller.h"
#include "fake_admin_console_calls.h"
#include "fed_kit_look.h"
#include "messages/state_messages.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Lets std::optional<bool> travel through QTest data columns and QFETCH. The three states matter:
// true, false and no value stand for three ways a dialog can end.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

AdminUser consoleUser(const QString &id, bool guest = false)
{
    AdminUser user;
    user.id = id;
    user.email = id + QStringLiteral("@example.org");
    user.isGuest = guest;
    return user;
}

// Keeps the list order, so comparing ids checks the order of the users as well as which ones are
// there.
QStringList consoleIds(const QList<AdminUser> &users)
{
    QStringList ids;
    for (const AdminUser &user : users)
        ids.append(user.id);
    return ids;
}

AdminDashboardMetrics consoleMetrics(qint64 totalUsers)
{
    AdminDashboardMetrics metrics;
    metrics.totalUsers = totalUsers;
    return metrics;
}

// Looks a text up by key, so the tests follow changes in wording. Texts that use no count simply
// get 0.
QString consoleEn(const char *key, qint64 count = 0)
{
    return AppTranslations::t(QString::fromLatin1(key), false, {{QStringLiteral("count"), count}});
}

// A dialog that answers at once, counting its showings.
struct ScriptedDialog
{
    std::optional<bool> answer;
    int shown = 0;

    // The count goes up when the returned function is called, not when it is made, so a dialog
    // that was prepared but never run leaves shown at 0.
    AdminDialogRun run()
    {
        // The body holds no co_await, so the task finishes before the call returns and this is
        // read while the closure still exists. An added suspension point would have to keep the
        // captured pointer reachable after the lambda object is gone.
        return [this]() -> QCoro::Task<std::optional<bool>> {
            ++shown;
            const std::optional<bool> given = answer;
            co_return given;
        };
    }
};

// The controller over fake calls and scripted dialogs, the state in English, the administrator
// signed in unless a test says otherwise.
struct ConsoleFixture
{
    // The initialisers run in the order the members are declared, so state is ready before snacks
    // connects to its messages. The dialog lambdas capture this, so a fixture has to stay where it
    // was built.
    ConsoleFixture()
        : state({})
        , snacks(&state.messages(), &StateMessages::snackBar)
    {
        // Set before the look is built, so the tests start out in English. A later change needs
        // flushChanges() first, as the German test shows.
        state.settings().setLanguage(QStringLiteral("en"));
        look = std::make_unique<test_support::FedKitLook>(state);
        AdminConsoleDialogs dialogs;
        dialogs.createUser = [this] { return createUser.run(); };
        dialogs.version = [this](const QString &version) {
            versionShownWith = version;
            return versionDialog.run();
        };
        dialogs.confirm = [this](const AdminConfirmRequest &request) {
            confirmRequest = request;
            return confirm.run();
        };
        dialogs.resendConfirmation = [this](const AdminUser &) { return resend.run(); };
        dialogs.userDetail = [this](const AdminUser &) { return detail.run(); };
        // Fills the shared flag before the dialog answers, because the controller picks between
        // the "sent" and "queued" texts once the answer is there.
        dialogs.composeMail = [this](const QList<AdminUser> &recipients,
                                     std::shared_ptr<bool> queued) {
            mailedTo = recipients;
            *queued = mailQueued;
            return mail.run();
        };
        // Records what the editor was opened with: no value for a new announcement, the stored one
        // for an edit.
        dialogs.announcement = [this](const std::optional<AppAnnouncement> &announcement) {
            editedAnnouncement = announcement;
            return editor.run();
        };
        dialogs.previewAnnouncement = [this](const AppAnnouncement &) { return preview.run(); };
        controller = std::make_unique<AdminDashboardController>(
            AdminConsoleStores{state.session(), state.messages()}, calls, std::move(dialogs));
        // Reads admin at the time of asking, so a test can set it to false after the fixture is
        // built.
        controller->setAdminTest([this] { return admin; });
    }

    void load() { controller->loadData(); }

    // Declared ahead of the controller and so destroyed after it; the controller works on this
    // object, which is why replies changed later still take effect.
    FakeAdminConsoleCalls calls;
    AppState state;
    std::unique_ptr<test_support::FedKitLook> look;
    // Arguments of a recorded signal used by the tests: 0 is the text, 1 the tone, 3 the duration.
    QSignalSpy snacks;
    bool admin = true;
    ScriptedDialog createUser;
    ScriptedDialog versionDialog;
    ScriptedDialog confirm;
    ScriptedDialog resend;
    ScriptedDialog detail;
    ScriptedDialog mail;
    ScriptedDialog editor;
    ScriptedDialog preview;
    QList<AdminUser> mailedTo;
    // Copied into the controller's flag while composeMail() runs, so it has to be set before that
    // call.
    bool mailQueued = false;
    std::optional<AppAnnouncement> editedAnnouncement;
    QString versionShownWith;
    AdminConfirmRequest confirmRequest;
    // Last member, so it is destroyed first, while the calls, state, dialogs and admin flag it
    // uses are still alive.
    std::unique_ptr<AdminDashboardController> controller;
};

} // namespace

// QtTest runs the private slots as tests, and a slot named like a test plus "_data" supplies its
// rows. Test slots build a fixture of their own, so no state passes from one test or row to the
// next.
class TestAdminDashboardController : public QObject
{
    Q_OBJECT

private slots:
    void anyoneElseCausesNoCall();
    void firstLoadShowsProgressUntilMetrics();
    void noMetricsGiveTheZeroRowAndProgressOnLaterLoads();
    void laterLoadsKeepTheContent();
    void aFailedPartKeepsItsOldValue();
    void theFirstFailureToArriveIsShown();
    void revenueNotSetUpIsNoFailure();
    void selectionKeepsRemainingAccounts();
    void guestsGoByTheirFlag();
    void guestSwitchSurvivesTabChanges();
    void dialogAnswers_data();
    void dialogAnswers();
    void versionReadAgainWhateverTheAnswer_data();
    void versionReadAgainWhateverTheAnswer();
    void deletingAnAnnouncementAsksFirst();
    void mailAndEditorReportAndReload_data();
    void mailAndEditorReportAndReload();
    void queuedMailIsReportedQueued();
    void previewAndDetailNeitherReportNorReload();
    void resendingAConfirmation_data();
    void resendingAConfirmation();
    void paymentSync_data();
    void paymentSync();
    void noRefundsTextSaysWhatAdjustmentsAre();
    void anOlderLoadFinishingLastIsDropped();
    void aLoadOfAGoneControllerAppliesNothing();
};

// Covers both ways in, the first load and refresh(). hasStarted() has to stay false as well, so a
// refused attempt does not count as a first load.
void TestAdminDashboardController::anyoneElseCausesNoCall()
{
    ConsoleFixture fx;
    fx.admin = false;
    fx.load();
    fx.controller->refresh();
    QVERIFY(fx.calls.calls.isEmpty());
    QVERIFY(!fx.controller->isLoading());
    QVERIFY(!fx.controller->hasStarted());
}

void TestAdminDashboardController::firstLoadShowsProgressUntilMetrics()
{
    ConsoleFixture fx;
    fx.calls.metrics = consoleMetrics(7);
    // The other four parts answer at once, so the load stays open on this one alone.
    fx.calls.hold(QStringLiteral("metrics"));
    QVERIFY(!fx.controller->showsProgress());
    fx.load();
    // All five parts were asked at once.
    QCOMPARE(fx.calls.calls, QStringList({"metrics", "list_users", "revenue", "list_announcements",
                                          "get_settings"}));
    QVERIFY(fx.controller->isLoading());
    QVERIFY(fx.controller->showsProgress());
    fx.calls.release(QStringLiteral("metrics"));
    QVERIFY(!fx.controller->isLoading());
    QVERIFY(!fx.controller->showsProgress());
    QCOMPARE(fx.controller->metrics()->totalUsers, 7);
    QCOMPARE(fx.controller->loadsApplied(), quint64(1));
}

// Progress depends on two things together: a load is running and there are no metrics. A finished
// load without metrics therefore shows none, although metrics() is still empty.
void TestAdminDashboardController::noMetricsGiveTheZeroRowAndProgressOnLaterLoads()
{
    ConsoleFixture fx;
    fx.calls.metrics = std::nullopt;
    fx.load();
    QVERIFY(!fx.controller->isLoading());
    QVERIFY(!fx.controller->metrics());
    QVERIFY(!fx.controller->showsProgress());
    // Still no metrics: every later load shows the indicator again while it runs.
    fx.calls.hold(QStringLiteral("get_settings"));
    // The metrics part has already answered with nothing here; the held settings part keeps the
    // load running so that the indicator can be seen.
    fx.load();
    QVERIFY(fx.controller->showsProgress());
    fx.calls.release(QStringLiteral("get_settings"));
    QVERIFY(!fx.controller->showsProgress());
}

// The counterpart of the test above: once metrics are there, a running load reports isLoading()
// but no progress, and the old metrics stay readable meanwhile.
void TestAdminDashboardController::laterLoadsKeepTheContent()
{
    ConsoleFixture fx;
    fx.load();
    fx.calls.hold(QStringLiteral("metrics"));
    fx.load();
    QVERIFY(fx.controller->isLoading());
    QVERIFY(!fx.controller->showsProgress());
    QVERIFY(fx.controller->metrics());
    fx.calls.release(QStringLiteral("metrics"));
    QVERIFY(!fx.controller->isLoading());
}

void TestAdminDashboardController::aFailedPartKeepsItsOldValue()
{
    ConsoleFixture fx;
    fx.calls.users = {consoleUser("ada"), consoleUser("guest-1", true)};
    fx.calls.version = QStringLiteral("1.0.0");
    fx.load();
    QCOMPARE(consoleIds(fx.controller->accounts()), QStringList{"ada"});

    // Bob is in the fake list while the call fails, so a failed answer that was applied anyway
    // would show up as a wrong id below.
    fx.calls.users = {consoleUser("bob")};
    fx.calls.failures.insert(
        QStringLiteral("list_users"),
        FakeAdminConsoleCalls::failure(QStringLiteral("Exception: users down")));
    fx.calls.version = QStringLiteral("1.1.0");
    fx.calls.metrics = consoleMetrics(3);
    fx.load();
    QCOMPARE(consoleIds(fx.controller->accounts()), QStringList{"ada"});
    QCOMPARE(consoleIds(fx.controller->guests()), QStringList{"guest-1"});
    // Shown as it came, less the leading "Exception: ".
    QCOMPARE(fx.controller->error(), std::optional<QString>(QStringLiteral("users down")));
    // Version and metrics come from the same load as the failed user list; one failing part must
    // not hold back the others.
    QCOMPARE(fx.controller->appVersion(), QStringLiteral("1.1.0"));
    QCOMPARE(fx.controller->metrics()->totalUsers, 3);

    // The next load starts without the line, and a clean one leaves none.
    fx.calls.failures.clear();
    // Without the hold the load would end inside load(), and the check could not tell an error
    // cleared at the start from one cleared at the end.
    fx.calls.hold(QStringLiteral("revenue"));
    fx.load();
    QVERIFY(!fx.controller->error());
    fx.calls.release(QStringLiteral("revenue"));
    QVERIFY(!fx.controller->error());
    QCOMPARE(consoleIds(fx.controller->accounts()), QStringList{"bob"});
}

void TestAdminDashboardController::theFirstFailureToArriveIsShown()
{
    ConsoleFixture fx;
    fx.calls.failures.insert(QStringLiteral("list_users"),
                             FakeAdminConsoleCalls::failure(QStringLiteral("users down")));
    fx.calls.failures.insert(QStringLiteral("revenue"),
                             FakeAdminConsoleCalls::failure(QStringLiteral("revenue down")));
    // The calls go out with list_users before revenue, and the releases below turn that round. The
    // text kept is thus shown to depend on arrival, not on the order of asking.
    fx.calls.hold(QStringLiteral("list_users"));
    fx.calls.hold(QStringLiteral("revenue"));
    fx.load();
    fx.calls.release(QStringLiteral("revenue"));
    // A failure does not end the load; it stays open until the remaining part has answered too.
    QVERIFY(fx.controller->isLoading());
    fx.calls.release(QStringLiteral("list_users"));
    QCOMPARE(fx.controller->error(), std::optional<QString>(QStringLiteral("revenue down")));
}

void TestAdminDashboardController::revenueNotSetUpIsNoFailure()
{
    ConsoleFixture fx;
    fx.calls.revenue.configured = false;
    // Run twice, so the missing setup is accepted on a first load and on a later one.
    for (int load = 0; load < 2; ++load) {
        fx.load();
        QVERIFY(!fx.controller->error());
        QVERIFY(!fx.controller->revenue().configured);
    }
}

// After a load the selection is cut down to ids still among the accounts. Of ada, bob and cy only
// ada stays: bob is missing and cy has moved to the guests.
void TestAdminDashboardController::selectionKeepsRemainingAccounts()
{
    ConsoleFixture fx;
    fx.calls.users = {consoleUser("ada"), consoleUser("bob"), consoleUser("cy")};
    fx.load();
    fx.controller->setSelectedIds({"ada", "bob", "cy"});
    // Bob was deleted meanwhile; Cy is listed as a guest now.
    fx.calls.users = {consoleUser("ada"), consoleUser("cy", true)};
    fx.load();
    QCOMPARE(fx.controller->selectedIds(), QSet<QString>{"ada"});
}

// Sorting goes by isGuest and not by position: the second entry lands among the guests although an
// account follows it. Both lists keep the order of the reply.
void TestAdminDashboardController::guestsGoByTheirFlag()
{
    ConsoleFixture fx;
    // As the service lists them: the reply's "users", then its "guests".
    fx.calls.users = {consoleUser("ada"), consoleUser("listed-as-user", true), consoleUser("bob"),
                      consoleUser("guest-1", true)};
    fx.load();
    QCOMPARE(consoleIds(fx.controller->accounts()), QStringList({"ada", "bob"}));
    QCOMPARE(consoleIds(fx.controller->guests()), QStringList({"listed-as-user", "guest-1"}));
}

void TestAdminDashboardController::guestSwitchSurvivesTabChanges()
{
    ConsoleFixture fx;
    QSignalSpy changed(fx.controller.get(), &AdminDashboardController::changed);
    fx.controller->setTab(QStringLiteral("users"));
    fx.controller->setShowGuests(true);
    fx.controller->setQuery(QStringLiteral("ada"));
    fx.controller->setTab(QStringLiteral("overview"));
    fx.controller->setTab(QStringLiteral("users"));
    QVERIFY(fx.controller->showGuests());
    QCOMPARE(fx.controller->query(), QStringLiteral("ada"));
    // One signal for each of the five setter calls above: users, guests on, query, overview, users
    // again.
    QCOMPARE(changed.count(), 5);
    // Choosing the chosen tab again changes nothing.
    fx.controller->setTab(QStringLiteral("users"));
    QCOMPARE(changed.count(), 5);
    QVERIFY(fx.calls.calls.isEmpty());
}

// Also feeds the version test and the mail and editor test. Only true counts as done; false and no
// answer must both be silent and cause no reload.
void TestAdminDashboardController::dialogAnswers_data()
{
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addColumn<bool>("reported");

    QTest::newRow("done") << std::optional<bool>(true) << true;
    QTest::newRow("closed with false") << std::optional<bool>(false) << false;
    QTest::newRow("dismissed") << std::optional<bool>() << false;
}

void TestAdminDashboardController::dialogAnswers()
{
    QFETCH(std::optional<bool>, answer);
    QFETCH(bool, reported);
    ConsoleFixture fx;
    fx.createUser.answer = answer;
    fx.controller->addUser();
    QCOMPARE(fx.createUser.shown, 1);
    QCOMPARE(fx.snacks.count(), reported ? 1 : 0);
    // No load ran before, so the single load counted for "done" is the reload after the report.
    QCOMPARE(fx.calls.loads(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(fx.snacks.first().at(0).toString(), consoleEn("admin_user_created_success"));
        QCOMPARE(fx.snacks.first().at(1).value<SnackTone>(), SnackTone::Neutral);
    }
}

void TestAdminDashboardController::versionReadAgainWhateverTheAnswer_data()
{
    dialogAnswers_data();
}

void TestAdminDashboardController::versionReadAgainWhateverTheAnswer()
{
    QFETCH(std::optional<bool>, answer);
    QFETCH(bool, reported);
    ConsoleFixture fx;
    fx.calls.version = QStringLiteral("2.0.0");
    fx.load();
    fx.versionDialog.answer = answer;
    fx.controller->editVersion();
    QCOMPARE(fx.versionShownWith, QStringLiteral("2.0.0"));
    // The version is read again even after a dismissed dialog, apart from the full reload. With
    // the first load counted, "done" gives 2 loads and the other rows 1.
    QCOMPARE(fx.calls.versionReloads, 1);
    QCOMPARE(fx.calls.loads(), reported ? 2 : 1);
    QCOMPARE(fx.snacks.count(), reported ? 1 : 0);
}

void TestAdminDashboardController::mailAndEditorReportAndReload_data()
{
    dialogAnswers_data();
}

void TestAdminDashboardController::mailAndEditorReportAndReload()
{
    QFETCH(std::optional<bool>, answer);
    QFETCH(bool, reported);
    ConsoleFixture fx;
    fx.mail.answer = answer;
    fx.editor.answer = answer;
    const QList<AdminUser> chosen{consoleUser("a"), consoleUser("b")};
    fx.controller->composeMail(chosen);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // macro argument separator.
    QCOMPARE(consoleIds(fx.mailedTo), (QStringList{"a", "b"}));
    fx.controller->createAnnouncement();
    // Has to come before editAnnouncement(), which stores a value in the same field.
    QVERIFY(!fx.editedAnnouncement);
    AppAnnouncement stored;
    stored.id = QStringLiteral("ann-1");
    fx.controller->editAnnouncement(stored);
    QCOMPARE(fx.editedAnnouncement->id, QStringLiteral("ann-1"));
    // Three dialogs are answered, one mail and two editors, so "done" gives three reloads and
    // three messages; no load ran before.
    QCOMPARE(fx.calls.loads(), reported ? 3 : 0);
    QCOMPARE(fx.snacks.count(), reported ? 3 : 0);
    if (reported) {
        QCOMPARE(fx.snacks.at(0).at(0).toString(), consoleEn("admin_mail_sent_success"));
        QCOMPARE(fx.snacks.at(1).at(0).toString(), consoleEn("admin_announcement_saved"));
    }
}

// Mail the backend only queued (its mail server did not take it yet) is not reported sent.
void TestAdminDashboardController::queuedMailIsReportedQueued()
{
    ConsoleFixture fx;
    fx.mail.answer = true;
    fx.mailQueued = true;
    fx.controller->composeMail({consoleUser("a")});
    QCOMPARE(fx.snacks.count(), 1);
    QCOMPARE(fx.snacks.at(0).at(0).toString(), consoleEn("admin_mail_queued_success"));
}

// Both dialogs answer true, the one answer that makes the other dialogs report and reload, so the
// silence here does not come from the answer.
void TestAdminDashboardController::previewAndDetailNeitherReportNorReload()
{
    ConsoleFixture fx;
    fx.preview.answer = true;
    fx.detail.answer = true;
    fx.controller->previewAnnouncement(AppAnnouncement());
    fx.controller->openDetail(consoleUser("a"));
    QCOMPARE(fx.preview.shown, 1);
    QCOMPARE(fx.detail.shown, 1);
    QCOMPARE(fx.calls.loads(), 0);
    QCOMPARE(fx.snacks.count(), 0);
}

void TestAdminDashboardController::deletingAnAnnouncementAsksFirst()
{
    ConsoleFixture fx;
    AppAnnouncement announcement;
    announcement.id = QStringLiteral("ann-1");
    announcement.title = QStringLiteral("Week view");
    // Even a refused request is recorded by the fixture, so its texts and action can be examined
    // without the controller going on.
    fx.confirm.answer = false;
    fx.controller->deleteAnnouncement(announcement);
    QCOMPARE(fx.confirmRequest.title, consoleEn("admin_announcement_delete"));
    QCOMPARE(fx.confirmRequest.confirmLabel, consoleEn("admin_announcement_delete"));
    QVERIFY(fx.confirmRequest.message.contains(QStringLiteral("Week view")));
    // The dialog runs the action; the console itself deleted nothing.
    QVERIFY(fx.calls.calls.isEmpty());
    // Plays the part of the real dialog, which the scripted one does not: it runs the action and
    // waits for its result.
    QVERIFY(test_support::awaitTask(fx.confirmRequest.action()));
    QCOMPARE(fx.calls.calls, QStringList{"delete_announcement ann-1"});

    fx.confirm.answer = true;
    fx.controller->deleteAnnouncement(announcement);
    // A total over both attempts, so the refused one and the action run by hand reported nothing
    // themselves.
    QCOMPARE(fx.snacks.count(), 1);
    QCOMPARE(fx.snacks.first().at(0).toString(), consoleEn("admin_announcement_deleted"));
    QCOMPARE(fx.calls.loads(), 1);
}

// An empty snack means that no message is expected; the tone of -1 is then never compared. The
// refused row also shows that the leading "Exception: " is removed, leaving "rate limited".
void TestAdminDashboardController::resendingAConfirmation_data()
{
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("snack");
    QTest::addColumn<int>("tone");

    QTest::newRow("sent") << std::optional<bool>(true) << ""
                          << QStringList{"resend_confirmation ada@example.org"}
                          << consoleEn("admin_resend_confirmation_success")
                          << int(SnackTone::Neutral);
    QTest::newRow("refused") << std::optional<bool>(true) << "Exception: rate limited"
                             << QStringList{"resend_confirmation ada@example.org"} << "rate limited"
                             << int(SnackTone::Danger);
    QTest::newRow("not asked for") << std::optional<bool>(false) << "" << QStringList() << "" << -1;
    QTest::newRow("dismissed") << std::optional<bool>() << "" << QStringList() << "" << -1;
}

void TestAdminDashboardController::resendingAConfirmation()
{
    QFETCH(std::optional<bool>, answer);
    QFETCH(QString, failure);
    QFETCH(QStringList, calls);
    QFETCH(QString, snack);
    QFETCH(int, tone);
    ConsoleFixture fx;
    if (!failure.isEmpty())
        fx.calls.failures.insert(QStringLiteral("resend_confirmation"),
                                 FakeAdminConsoleCalls::failure(failure));
    fx.resend.answer = answer;
    fx.controller->resendConfirmation(consoleUser("ada"));
    QCOMPARE(fx.calls.calls, calls);
    QCOMPARE(fx.snacks.count(), snack.isEmpty() ? 0 : 1);
    if (!snack.isEmpty()) {
        QCOMPARE(fx.snacks.first().at(0).toString(), snack);
        QCOMPARE(int(fx.snacks.first().at(1).value<SnackTone>()), tone);
    }
    // Nothing is reloaded after a resend.
    QCOMPARE(fx.calls.loads(), 0);
}

// Here an empty snack means that the text is not checked, though one message is still expected.
// The last row uses this: a count sent as the string "12" must end in a danger message and no
// reload. A non-empty adjustments_error picks the longer text and 10000 instead of 4000, while an
// empty one counts as done.
void TestAdminDashboardController::paymentSync_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("snack");
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<int>("loads");

    QTest::newRow("refunds unreadable")
        << QJsonObject{{"payments", 12}, {"adjustments_error", "forbidden"}} << ""
        << consoleEn("admin_revenue_sync_done_no_refunds", 12) << int(SnackTone::Neutral) << 10000
        << 1;
    QTest::newRow("done") << QJsonObject{{"payments", 12}, {"adjustments_error", ""}} << ""
                          << consoleEn("admin_revenue_sync_done", 12) << int(SnackTone::Neutral)
                          << 4000 << 1;
    // A reply without a count is no failure: it is reported as 0 payments and still reloads.
    QTest::newRow("no count") << QJsonObject{} << "" << consoleEn("admin_revenue_sync_done", 0)
                              << int(SnackTone::Neutral) << 4000 << 1;
    QTest::newRow("refused") << QJsonObject{} << "The billing file cannot be read"
                             << "The billing file cannot be read" << int(SnackTone::Danger) << 0
                             << 0;
    QTest::newRow("no billing file")
        << QJsonObject{} << "billing_not_configured"
        << consoleEn("admin_revenue_sync_needs_server", 0) << int(SnackTone::Danger) << 0 << 0;
    QTest::newRow("count of the wrong type") << QJsonObject{{"payments", "12"}} << ""
                                             << "" << int(SnackTone::Danger) << 0 << 0;
}

void TestAdminDashboardController::paymentSync()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, failure);
    QFETCH(QString, snack);
    QFETCH(int, tone);
    QFETCH(int, durationMs);
    QFETCH(int, loads);
    ConsoleFixture fx;
    fx.calls.syncReply = reply;
    if (!failure.isEmpty()) {
        // Decided by the space: "billing_not_configured" has none and becomes the code, so the
        // controller shows its own text for it. "The billing file cannot be read" has spaces,
        // stays a plain message and is shown as it is.
        BackendFailure refused = FakeAdminConsoleCalls::failure(failure);
        // A code alone stands for the server's machine-read answer.
        if (!failure.contains(u' '))
            refused.code = failure;
        fx.calls.failures.insert(QStringLiteral("sync_paddle"), refused);
    }
    // Held so that isSyncing() can be seen as true; otherwise the sync would be over when
    // syncPaddle() returns.
    fx.calls.hold(QStringLiteral("sync_paddle"));
    fx.controller->syncPaddle();
    QVERIFY(fx.controller->isSyncing());
    fx.calls.release(QStringLiteral("sync_paddle"));
    QVERIFY(!fx.controller->isSyncing());
    QCOMPARE(fx.snacks.count(), 1);
    if (!snack.isEmpty())
        QCOMPARE(fx.snacks.first().at(0).toString(), snack);
    QCOMPARE(int(fx.snacks.first().at(1).value<SnackTone>()), tone);
    QCOMPARE(fx.snacks.first().at(3).toInt(), durationMs);
    QCOMPARE(fx.calls.loads(), loads);
}

// Spells the German text out in full instead of looking it up by key, so a change in wording fails
// here. The leading 3 is the payments count of the reply.
void TestAdminDashboardController::noRefundsTextSaysWhatAdjustmentsAre()
{
    ConsoleFixture fx;
    fx.state.settings().setLanguage(QStringLiteral("de"));
    // The look, and with it the console's language, follows at the end of the turn.
    fx.state.settings().flushChanges();
    fx.calls.syncReply = QJsonObject{{"payments", 3}, {"adjustments_error", "forbidden"}};
    fx.controller->syncPaddle();
    QCOMPARE(fx.snacks.first().at(0).toString(),
             QString::fromUtf8("3 Zahlungen synchronisiert, aber Paddle hat keine Erstattungen "
                               "geliefert: dem API-Schl\u00fcssel fehlt die Leseberechtigung "
                               "f\u00fcr Adjustments (Erstattungen)."));
}

// Two loads overlap, and the newer one wins whatever the order of their answers. Applying the
// older one late would bring a deleted user back.
void TestAdminDashboardController::anOlderLoadFinishingLastIsDropped()
{
    ConsoleFixture fx;
    fx.calls.users = {consoleUser("ada"), consoleUser("bob")};
    fx.calls.hold(QStringLiteral("list_users"));
    fx.load();
    // Bob is deleted and a newer load reads the list without him; it finishes first.
    fx.calls.users = {consoleUser("ada")};
    fx.load();
    fx.calls.releaseNewest(QStringLiteral("list_users"));
    QCOMPARE(consoleIds(fx.controller->accounts()), QStringList{"ada"});
    // The older load is still waiting at this point, yet the controller no longer counts as
    // loading, because only the newest load matters.
    QVERIFY(!fx.controller->isLoading());
    QCOMPARE(fx.controller->loadsApplied(), quint64(1));
    // The older answer, still listing Bob, arrives last and changes nothing.
    fx.calls.release(QStringLiteral("list_users"));
    QCOMPARE(consoleIds(fx.controller->accounts()), QStringList{"ada"});
    QCOMPARE(fx.controller->loadsApplied(), quint64(1));
}

void TestAdminDashboardController::aLoadOfAGoneControllerAppliesNothing()
{
    ConsoleFixture fx;
    fx.calls.hold(QStringLiteral("get_settings"));
    fx.load();
    // Destroys the controller while one part of its load is unanswered. The release below then
    // completes that call with the controller gone, and it must neither touch the controller nor
    // start another load.
    fx.controller.reset();
    fx.calls.release(QStringLiteral("get_settings"));
    QCOMPARE(fx.calls.loads(), 1);
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// its name has to match the source file.
WEXO_TEST_MAIN(TestAdminDashboardController)
#include "tst_admin_dashboard_controller.moc"
