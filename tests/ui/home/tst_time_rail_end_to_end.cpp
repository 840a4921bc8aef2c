// A meeting added as a task from the time rail, through the application state against the
// project's own server: after a reload the task reads back with its estimate and work-on date.
#include "board/store/board_store.h"
#include "fed_kit_look.h"
#include "home/time_rail/time_rail.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "time/date_utils.h"
#include "widget_test_environment.h"

#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

class TestTimeRailEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void meetingReadsBackAsTask();
};

void TestTimeRailEndToEnd::meetingReadsBackAsTask()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("time-rail"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    state.settings().setLanguage(QStringLiteral("en"));
    // The rail writes in the language of the look, as the program feeds it.
    test_support::FedKitLook look(state);
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);

    Meeting meeting;
    meeting.id = QStringLiteral("cal-review");
    meeting.title = QStringLiteral("Quarterly review");
    meeting.startTime = QDateTime(QDate(2026, 5, 6), QTime(14, 0), Qt::UTC);
    meeting.endTime = meeting.startTime.addSecs(95 * 60);
    TimeRail rail(TimeRailStores{state.workspaces(), state.capacity(), state.accounts(),
                                 state.settings(), state.board(), state.messages(),
                                 state.urlOpener()});
    rail.addMeetingAsTask(meeting);

    const auto stored = [&fx, &workspace]() -> std::optional<Node> {
        const QList<Node> nodes = ok(awaitTask(fx.service().loadNodes(workspace)));
        for (const Node &node : nodes)
            if (node.title == QLatin1String("Quarterly review"))
                return node;
        return std::nullopt;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stored().has_value(), 15000);

    ok(awaitTask(state.reloadNodesFromServer()));
    NodePtr task;
    for (const NodePtr &node : state.board().nodes())
        if (node->title == QLatin1String("Quarterly review"))
            task = node;
    QVERIFY(task);
    QVERIFY(task->id.startsWith(QStringLiteral("task-")));
    QCOMPARE(task->estimateMin, std::optional<qint64>(95));
    QVERIFY(task->dueDate);
    QCOMPARE(task->dueDate->toMSecsSinceEpoch(), meeting.startTime.toMSecsSinceEpoch());
    QCOMPARE(task->kind, QStringLiteral("task"));
    QCOMPARE(task->status, QStringLiteral("open"));
    QCOMPARE(task->body, std::optional<QString>(QStringLiteral("Imported from calendar: ") +
                                                date_utils::formatTimeHm(meeting.startTime) +
                                                QStringLiteral(" - ") +
                                                date_utils::formatTimeHm(meeting.endTime)));
    for (const QList<QVariant> &snack : snacks)
        QVERIFY(snack.at(1).value<SnackTone>() != SnackTone::Danger);
    QCOMPARE(state.messages().lastError(), std::optional<QString>());
}

WEXO_WIDGET_TEST_MAIN(TestTimeRailEndToEnd)
#include "tst_time_rail_end_to_end.moc"
