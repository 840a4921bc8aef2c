// A metric goal's target typed into the goal card, through the application state against the
// project's own server: a German comma is stored as the number, and a text that is no finite
// number clears the target in a write that succeeds.
#include "detail/detail_goal_tracker_card.h"
#include "editing/ui_inline_edit_row.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

class TestGoalTrackerEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void typedTargetsReachTheServer();
};

void TestGoalTrackerEndToEnd::typedTargetsReachTheServer()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("goal-card"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    const QString goalId = QStringLiteral("node-goal-card-1");
    Node seeded(goalId, goalId, QStringLiteral("goal"));
    seeded.workspaceId = workspace;
    seeded.goalMode = QStringLiteral("metric");
    seeded.goalTarget = 10;
    ok(awaitTask(fx.nodeStore->upsertNode(seeded)));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    state.settings().setLanguage(QStringLiteral("en"));
    const test_support::FedKitLook look(state);
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);

    const NodePtr goal = state.board().findNodeById(goalId);
    QVERIFY(goal);
    DetailGoalTrackerCard card(state.board(), *goal);
    card.show();
    card.toggleEditor(DetailGoalTrackerModel::valueKey);
    QLineEdit *target = card.targetField()->controller();
    QCOMPARE(target->text(), QStringLiteral("10"));

    const auto storedTarget = [&fx, &workspace, &goalId]() -> std::optional<double> {
        const QList<Node> stored = ok(awaitTask(fx.service().loadNodes(workspace)));
        for (const Node &node : stored)
            if (node.id == goalId)
                return node.goalTarget;
        return std::nullopt;
    };

    target->clear();
    QTest::keyClicks(target, QStringLiteral("7,25"));
    QTRY_COMPARE_WITH_TIMEOUT(storedTarget(), std::optional<double>(7.25), 15000);
    ok(awaitTask(state.reloadNodesFromServer()));
    QCOMPARE(state.board().findNodeById(goalId)->goalTarget, std::optional<double>(7.25));
    // A card opened on the reloaded goal shows the stored number in the language of the moment.
    DetailGoalTrackerCard reopened(state.board(), *state.board().findNodeById(goalId), {});
    reopened.toggleEditor(DetailGoalTrackerModel::valueKey);
    QCOMPARE(reopened.targetField()->controller()->text(), QStringLiteral("7.25"));

    target->clear();
    QTest::keyClicks(target, QStringLiteral("inf"));
    QCOMPARE(state.board().findNodeById(goalId)->goalTarget, std::optional<double>());
    QTRY_COMPARE_WITH_TIMEOUT(storedTarget(), std::optional<double>(), 15000);
    QCOMPARE(target->text(), QStringLiteral("inf"));
    // Every write went through: nothing failed on the way.
    for (const QList<QVariant> &snack : snacks)
        QVERIFY(snack.at(1).value<SnackTone>() != SnackTone::Danger);
    QCOMPARE(state.messages().lastError(), std::optional<QString>());
}

WEXO_WIDGET_TEST_MAIN(TestGoalTrackerEndToEnd)
#include "tst_goal_tracker_end_to_end.moc"
