// Nodes made in the create form, through the application state against the project's own
// server: a measured goal and a planned task read back unchanged after a reload.
#include "detail/create_form_controller.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "widget_test_environment.h"

#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

// Drives two create-form controllers against a signed-up account and checks that what they made
// survives a reload. Each form hands its finished node to a callback that collects it in a list;
// the test then saves the collected nodes through the board, reloads from the server and looks
// them up by id. Making a node and saving it are two separate steps, and the reload has to come
// after both saves.
class TestCreateFormEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void createdNodesSurviveAReload();
};

void TestCreateFormEndToEnd::createdNodesSurviveAReload()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("create-form"), QStringLiteral("en"));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    QList<Node> created;
    // std::nullopt leaves the kind open, as for the task below. The callback just collects the
    // node; the loop further down does the saving.
    const auto formOf = [&state, &created](std::optional<QString> kind) {
        CreateFormController::Inputs inputs;
        inputs.fixedFacet = std::move(kind);
        inputs.onCreate = [&created](const Node &node) { created.append(node); };
        return std::make_unique<CreateFormController>(state.board(), inputs);
    };

    auto goal = formOf(QStringLiteral("goal"));
    goal->setTitleText(QStringLiteral("Run far"));
    goal->setGoalMode(QStringLiteral("metric"));
    // Typed with a decimal comma; it has to come back as the number 12.5.
    goal->setTargetText(QStringLiteral("12,5"));
    goal->setUnitText(QStringLiteral("km"));
    awaitTask(goal->submit());

    auto task = formOf(std::nullopt);
    task->setTitleText(QStringLiteral("Hand in the report"));
    const QDate deadline = QDate::currentDate().addDays(5);
    task->deadlinePicked(deadline);
    // Copies the current draft, so the title and deadline set just before are kept.
    task->update(
        task->draft().copyWith({.recurrenceFreq = QStringLiteral("weekly"), .reminderDays = 1}));
    awaitTask(task->submit());
    // Guards created[0] and created[1] below, which rely on the goal being submitted first.
    QCOMPARE(created.size(), 2);
    for (const Node &node : created)
        ok(awaitTask(state.board().addNodeSaved(node)));

    ok(awaitTask(state.reloadNodesFromServer()));
    const NodePtr storedGoal = state.board().findNodeById(created[0].id);
    QVERIFY(storedGoal);
    QCOMPARE(storedGoal->effectiveKind(), QStringLiteral("goal"));
    QCOMPARE(storedGoal->goalMode, std::optional<QString>(QStringLiteral("metric")));
    QCOMPARE(storedGoal->goalTarget, std::optional<double>(12.5));
    QCOMPARE(storedGoal->goalUnit, std::optional<QString>(QStringLiteral("km")));
    // No effort was set on the goal, so the 30 minutes are a default.
    QCOMPARE(storedGoal->estimateMin, std::optional<qint64>(30));
    const NodePtr storedTask = state.board().findNodeById(created[1].id);
    QVERIFY(storedTask);
    QCOMPARE(storedTask->title, QStringLiteral("Hand in the report"));
    QVERIFY(storedTask->deadline);
    QCOMPARE(storedTask->deadline->date(), deadline);
    QCOMPARE(storedTask->reminderDays, std::optional<qint64>(1));
    QCOMPARE(storedTask->recurrenceFreq, std::optional<QString>(QStringLiteral("weekly")));
    QCOMPARE(storedTask->recurrenceInterval, 1);
    QCOMPARE(storedTask->goalMode, std::nullopt);
    QCOMPARE(state.messages().lastError(), std::optional<QString>());
}

WEXO_WIDGET_TEST_MAIN(TestCreateFormEndToEnd)
#include "tst_create_form_end_to_end.moc"
