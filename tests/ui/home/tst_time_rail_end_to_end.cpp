// The time rail through the application state against the project's own server: a meeting
// added as a task reads back after a reload with its estimate and work-on date, and a calendar
// whose server fails is named by the sync and by the rail's marker, which leads to it.
#include "accounts/accounts_store.h"
#include "board/store/board_store.h"
#include "dav_stub_server.h"
#include "fed_kit_look.h"
#include "home/time_rail/time_rail.h"
#include "home/time_rail/time_rail_button.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "time/date_utils.h"
#include "widget_test_environment.h"

#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

// There is no init or cleanup: each test builds all it needs as locals, declared so that whatever
// is used by others comes first and is destroyed last. Both drive a rail that is never shown, and
// wait with QTRY macros because the answers come from a server.
class TestTimeRailEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void meetingReadsBackAsTask();
    void failingCalendarIsNamedAndLeadsToItself();
};

void TestTimeRailEndToEnd::meetingReadsBackAsTask()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("time-rail"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    AppState &state = fx.makeState();
    // Nothing is added before loading has finished, so the initial load cannot interfere with the
    // new task.
    QVERIFY(StateFixture::waitLoaded(state));
    state.settings().setLanguage(QStringLiteral("en"));
    // The rail writes in the language of the look, as the program feeds it.
    test_support::FedKitLook look(state);
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);

    Meeting meeting;
    meeting.id = QStringLiteral("cal-review");
    meeting.title = QStringLiteral("Quarterly review");
    meeting.startTime = QDateTime(QDate(2026, 5, 6), QTime(14, 0), Qt::UTC);
    // 95 minutes is deliberately not a round length, so the estimate can only match if it was
    // worked out from the start and end.
    meeting.endTime = meeting.startTime.addSecs(95 * 60);
    TimeRail rail(TimeRailStores{state.workspaces(), state.capacity(), state.accounts(),
                                 state.settings(), state.board(), state.messages(),
                                 state.urlOpener()});
    rail.addMeetingAsTask(meeting);

    // Asks the service directly instead of the board, so a hit proves the task reached the server
    // and is not just held locally.
    const auto stored = [&fx, &workspace]() -> std::optional<Node> {
        const QList<Node> nodes = ok(awaitTask(fx.service().loadNodes(workspace)));
        for (const Node &node : nodes)
            if (node.title == QLatin1String("Quarterly review"))
                return node;
        return std::nullopt;
    };
    // The write runs on after addMeetingAsTask returns. Each try sends a fresh request, for up to
    // 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(stored().has_value(), 15000);

    // Must wait until the task is known to be stored. The board then holds what the server
    // returned, so the checks below cover the round trip and not the node the rail created.
    ok(awaitTask(state.reloadNodesFromServer()));
    NodePtr task;
    for (const NodePtr &node : state.board().nodes())
        if (node->title == QLatin1String("Quarterly review"))
            task = node;
    QVERIFY(task);
    QVERIFY(task->id.startsWith(QStringLiteral("task-")));
    QCOMPARE(task->estimateMin, std::optional<qint64>(95));
    QVERIFY(task->dueDate);
    // Compares the instant in milliseconds, so the time zone the date comes back in does not
    // matter.
    QCOMPARE(task->dueDate->toMSecsSinceEpoch(), meeting.startTime.toMSecsSinceEpoch());
    QCOMPARE(task->kind, QStringLiteral("task"));
    QCOMPARE(task->status, QStringLiteral("open"));
    QCOMPARE(task->body, std::optional<QString>(QStringLiteral("Imported from calendar: ") +
                                                date_utils::formatTimeHm(meeting.startTime) +
                                                QStringLiteral(" - ") +
                                                date_utils::formatTimeHm(meeting.endTime)));
    // A failed write would show up as a notice in the Danger tone, so there must be none from the
    // moment of adding onwards.
    for (const QList<QVariant> &snack : snacks)
        QVERIFY(snack.at(1).value<SnackTone>() != SnackTone::Danger);
    QCOMPARE(state.messages().lastError(), std::optional<QString>());
}

void TestTimeRailEndToEnd::failingCalendarIsNamedAndLeadsToItself()
{
    test_support::TlsCertificate tls;
    test_support::DavStubServer unavailable(tls);
    // Each PROPFIND on the calendar's path gets a 503 with an empty body, the status the notice
    // has to quote later.
    unavailable.answers.insert("PROPFIND /cal/", {503, QByteArray()});
    QTemporaryDir data;
    wexo::server::ServerOptions options = wexo::server::LocalBackend::embeddedOptions(data.path());
    // This and the next option let the backend reach the stub, so that the failure is its 503 and
    // not a rejected certificate or address. Both are set before the server is constructed from
    // the options.
    options.outbound.trustedCaFile = tls.certPath();
    options.outbound.allowPrivateAddresses = true;
    wexo::server::LocalBackend server(options);
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));

    StateFixture fx(&server);
    fx.signUp(QStringLiteral("rail-failure"), QStringLiteral("en"));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    state.settings().setLanguage(QStringLiteral("en"));
    test_support::FedKitLook look(state);
    // Succeeds although the calendar's server answers 503: the account is kept, with its failure
    // recorded on it.
    QVERIFY(awaitTask(state.accounts().addCalendarAccount(
        QStringLiteral("caldav"), QStringLiteral("#0EA5E9"), QStringLiteral("Team"),
        QStringLiteral("open-sesame"), unavailable.url(QStringLiteral("/cal/")),
        QStringLiteral("alice"))));

    TimeRail rail(TimeRailStores{state.workspaces(), state.capacity(), state.accounts(),
                                 state.settings(), state.board(), state.messages(),
                                 state.urlOpener()});
    // The account failed when it was added; put it back to "ok" so that the rail's own sync is
    // what turns the marker.
    CalendarAccount healthy = state.accounts().allCalendarAccounts().constLast();
    healthy.syncStatus = QStringLiteral("ok");
    healthy.errorMessage.reset();
    state.accounts().setLoadedAccounts(QList<CalendarAccount>{healthy}, std::nullopt);
    // The first sight of the healthy marker: plain text, success colour and nothing to tap. All
    // three must differ after the failed sync.
    QTRY_COMPARE(rail.caldavBadge()->parts().text, QStringLiteral("CalDAV"));
    QCOMPARE(rail.caldavBadge()->parts().foreground, kit_look::current().success);
    QVERIFY(!rail.caldavBadge()->parts().tappable);
    QStringList opened;
    rail.onOpenSettings = [&opened](const QString &section) { opened.append(section); };
    // Created after the account was added, so notices from that first failure are not counted and
    // the one awaited below belongs to the rail's sync.
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    QTest::mouseClick(rail.syncButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!snacks.isEmpty(), 20000);
    const QString said = QStringLiteral(
        "Calendar \"Team\" could not be synced: The server responded with HTTP status 503. "
        "Check the URL and credentials.");
    QCOMPARE(snacks.constLast().at(0).toString(), said);
    QCOMPARE(snacks.constLast().at(1).value<SnackTone>(), SnackTone::Danger);
    QVERIFY(!state.accounts().isSyncingCalendars());

    // The marker is no longer green, says why, and leads to the calendar's settings.
    const TimeRailButton *badge = rail.caldavBadge();
    QVERIFY(rail.model().showCaldav);
    QCOMPARE(badge->parts().text, QStringLiteral("CalDAV error"));
    QCOMPARE(badge->parts().foreground, kit_look::current().danger);
    QVERIFY(badge->parts().foreground != kit_look::current().success);
    // The tooltip repeats the notice word for word and adds the hint on a second line, so both
    // texts have to change together.
    QCOMPARE(badge->toolTip(), said + QStringLiteral("\nClick to open it in the settings."));
    QTest::mouseClick(rail.caldavBadge(), Qt::LeftButton);
    // Comparing the whole list also proves that the tap asked for the settings exactly once.
    QCOMPARE(opened, QStringList{QStringLiteral("calendars")});
}

WEXO_WIDGET_TEST_MAIN(TestTimeRailEndToEnd)
#include "tst_time_rail_end_to_end.moc"
