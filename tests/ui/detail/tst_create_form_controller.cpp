// The create form without widgets: the draft it starts from, the rows of each kind, and the node
// a submit builds, with the clock and zone pinned.
#include "app_state/app_state.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "detail/create_form_controller.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

using test_support::awaitTask;

namespace {

// Midnight in the pinned zone, the form in which the tests expect a picked calendar day to be
// stored.
QDateTime createFormBerlinAt(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), berlin);
}

// One form over a state: what it created and handed back, and how often it asked for the title.
struct CreateFormFixture
{
    // The callbacks and hooks capture this, so a fixture must stay where it was built and not be
    // copied or moved. The callbacks are set before the inputs are moved into the controller; the
    // hooks follow once it exists.
    CreateFormFixture(AppState &state, CreateFormController::Inputs inputs)
    {
        inputs.onCreate = [this](const Node &node) { created.append(node); };
        inputs.onSwitchToQuickCapture = [this](const Node &node) { switched.append(node); };
        controller = std::make_unique<CreateFormController>(state.board(), std::move(inputs));
        CreateFormController::Hooks hooks;
        hooks.focusTitle = [this] { ++titleFocus; };
        // Questions go to the fake prompter, which can hold back its answer. A test can thereby
        // look at the form while submit is still waiting.
        hooks.prompter = [this]() -> Prompter & { return prompter; };
        // There is no widget to attach a question to, so the controller has to cope with a null
        // context.
        hooks.context = []() -> QWidget * { return nullptr; };
        controller->setHooks(hooks);
    }

    std::unique_ptr<CreateFormController> controller;
    FakePrompter prompter;
    QList<Node> created;
    QList<Node> switched;
    // A count and not a flag, so a test can tell one request for the title from several.
    int titleFocus = 0;
};

// An empty kind leaves fixedFacet unset, which is different from fixing an empty one: the form
// then starts as a task and its kind stays selectable.
CreateFormController::Inputs createFormOfKind(const QString &kind)
{
    CreateFormController::Inputs inputs;
    if (!kind.isEmpty())
        inputs.fixedFacet = kind;
    return inputs;
}

} // namespace

// Tests drive the controller the way a form would: they type texts, pick dates, change the draft
// and submit. They then read the built nodes from the fixture's lists. submit returns a task, so a
// test either awaits it at once or keeps it to act while a question is open.
class TestCreateFormController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startingEffort_data();
    void startingEffort();
    void linkAndNoteCarryNoPlanning_data();
    void linkAndNoteCarryNoPlanning();
    void parentGivesProjectAndParentId();
    void deadlineShowsTheReminderRow();
    void clearingWorkOnClearsFixedStart();
    void workOnPickOpensTheRowAfterwards();
    void metricTarget_data();
    void metricTarget();
    void goalBackToTaskDropsGoalFields();
    void linkOpensWithItsRowAndStoresTheTrimmedAddress();
    void emptyTitleOnlyFocusesTheTitle();
    void parentEffortQuestionComesFirst_data();
    void parentEffortQuestionComesFirst();
    void closedDuringTheQuestionCreatesNothing();
    void handedDraftFillsTheForm();
    void twoCreationsInOneMillisecond();
    void switchHandsTheTypedFields();

private:
    // Declared first and so destroyed last: the pinned time outlasts the state and the look.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
};

void TestCreateFormController::init()
{
    // The clock is pinned before the state is built, so whatever reads the time from then on sees
    // 12 March 2025, 09:30.
    _clock =
        std::make_unique<ScopedClock>(QDateTime(QDate(2025, 3, 12), QTime(9, 30), berlin), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestCreateFormController::cleanup()
{
    // Taken down in the reverse order of init, since the look was built from the state.
    _look.reset();
    _state.reset();
    _clock.reset();
}

void TestCreateFormController::startingEffort_data()
{
    QTest::addColumn<QString>("fixedFacet");
    QTest::addColumn<QString>("kind");
    // An empty optional stands for no estimate at all, which is not the same as an estimate of 0.
    QTest::addColumn<std::optional<qint64>>("effort");
    // Tasks and goals start with 30 minutes, notes and links with no estimate.
    QTest::newRow("none is a task") << QString() << "task" << std::optional<qint64>(30);
    QTest::newRow("goal") << "goal"
                          << "goal" << std::optional<qint64>(30);
    QTest::newRow("note") << "note"
                          << "note" << std::optional<qint64>();
    QTest::newRow("link") << "link"
                          << "link" << std::optional<qint64>();
}

void TestCreateFormController::startingEffort()
{
    QFETCH(QString, fixedFacet);
    QFETCH(QString, kind);
    QFETCH(std::optional<qint64>, effort);
    CreateFormFixture f(*_state, createFormOfKind(fixedFacet));
    QCOMPARE(f.controller->kind(), kind);
    // The kind can be changed as long as the inputs do not fix it.
    QCOMPARE(f.controller->kindSelectable(), fixedFacet.isEmpty());
    QCOMPARE(f.controller->draft().estimateMin, effort);
    // The form works on a node with the placeholder id "draft". The node that submit builds gets
    // its own id starting with "node-", as checked at the end.
    QCOMPARE(f.controller->draft().id, QStringLiteral("draft"));
    f.controller->setTitleText(QStringLiteral("  Something  "));
    awaitTask(f.controller->submit());
    QCOMPARE(f.created.size(), 1);
    QCOMPARE(f.created.first().title, QStringLiteral("Something"));
    QCOMPARE(f.created.first().kind, kind);
    // The facets hold just the kind, so the kind and the facet list must be kept in step.
    QCOMPARE(f.created.first().facets, QStringList{kind});
    QCOMPARE(f.created.first().estimateMin, effort);
    QVERIFY(f.created.first().id.startsWith(QStringLiteral("node-")));
}

void TestCreateFormController::linkAndNoteCarryNoPlanning_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link") << "link";
    QTest::newRow("note") << "note";
}

void TestCreateFormController::linkAndNoteCarryNoPlanning()
{
    QFETCH(QString, kind);
    Node handed(QStringLiteral("x"), QStringLiteral("Handed"), kind);
    // The planning fields are filled in on purpose. With an empty draft the test would pass even
    // if submit copied them into the new node.
    handed.stars = 3;
    handed.estimateMin = 45;
    handed.dueDate = createFormBerlinAt(2025, 3, 14);
    handed.hardStart = true;
    handed.deadline = createFormBerlinAt(2025, 3, 20);
    handed.reminderDays = 1;
    handed.recurrenceFreq = QStringLiteral("weekly");
    CreateFormController::Inputs inputs = createFormOfKind(kind);
    inputs.draft = handed;
    CreateFormFixture f(*_state, inputs);
    const CreateFormController::Rows rows = f.controller->rows();
    QVERIFY(!rows.taskRows);
    QVERIFY(!rows.reminder);
    // No title is typed here; it comes from the handed draft. Without it submit would ask for the
    // title and create nothing.
    awaitTask(f.controller->submit());
    QCOMPARE(f.created.size(), 1);
    const Node &node = f.created.first();
    // Stars fall back to 0, while the optional fields become empty.
    QCOMPARE(node.stars, 0);
    QCOMPARE(node.estimateMin, std::nullopt);
    QCOMPARE(node.dueDate, std::nullopt);
    QVERIFY(!node.hardStart);
    QCOMPARE(node.deadline, std::nullopt);
    QCOMPARE(node.reminderDays, std::nullopt);
    QCOMPARE(node.recurrenceFreq, std::nullopt);
}

void TestCreateFormController::parentGivesProjectAndParentId()
{
    // The parent carries just the project's id. The project has to be in the store so that the new
    // node can also get its name, "Clients".
    awaitTask(_state->projects().addProject(
        Project(QStringLiteral("p1"), QStringLiteral("Clients"), QStringLiteral("#0284C7"))));
    Node parent(QStringLiteral("parent"), QStringLiteral("Parent"));
    parent.projectId = QStringLiteral("p1");
    CreateFormController::Inputs inputs;
    inputs.parent = parent;
    CreateFormFixture f(*_state, inputs);
    QCOMPARE(f.controller->draft().projectId, std::optional<QString>(QStringLiteral("p1")));
    f.controller->setTitleText(QStringLiteral("Child"));
    // Drops the starting 30 minutes, so the question about the parent's effort does not come into
    // play. Clearing takes a flag of its own, because a field left out of copyWith's argument
    // means "unchanged".
    f.controller->update(f.controller->draft().copyWith({.unsetEstimateMin = true}));
    awaitTask(f.controller->submit());
    QCOMPARE(f.created.size(), 1);
    QCOMPARE(f.created.first().parentId, std::optional<QString>(QStringLiteral("parent")));
    QCOMPARE(f.created.first().projectId, std::optional<QString>(QStringLiteral("p1")));
    QCOMPARE(f.created.first().project, std::optional<QString>(QStringLiteral("Clients")));
}

void TestCreateFormController::deadlineShowsTheReminderRow()
{
    CreateFormFixture f(*_state, {});
    QVERIFY(!f.controller->rows().reminder);
    f.controller->deadlinePicked(QDate(2025, 3, 20));
    QVERIFY(f.controller->rows().reminder);
    QVERIFY(!f.controller->openRow()); // a deadline never opens a row
    f.controller->update(f.controller->draft().copyWith({.reminderDays = 1}));
    f.controller->toggle(CreateFormController::reminderKey);
    // The reminder row is open at this point. Clearing the deadline hides that row, so it must
    // also close it, or a row that is not shown would remain the open one.
    f.controller->clearDeadline();
    QVERIFY(!f.controller->rows().reminder);
    QVERIFY(!f.controller->openRow());
    f.controller->setTitleText(QStringLiteral("No reminder"));
    awaitTask(f.controller->submit());
    QCOMPARE(f.created.first().deadline, std::nullopt);
    // The draft was given a reminder of 1 day, but a reminder without a deadline does not reach
    // the created node.
    QCOMPARE(f.created.first().reminderDays, std::nullopt);

    // With the deadline kept, the chosen reminder goes with it.
    f.controller->deadlinePicked(QDate(2025, 3, 20));
    awaitTask(f.controller->submit());
    QCOMPARE(f.created.last().deadline, std::optional(createFormBerlinAt(2025, 3, 20)));
    // The reminder is not chosen a second time, so the 1 must have stayed in the draft while the
    // deadline was gone. Submitting had left it out without erasing it. The title also survived
    // the first submit.
    QCOMPARE(f.created.last().reminderDays, std::optional<qint64>(1));
}

void TestCreateFormController::clearingWorkOnClearsFixedStart()
{
    CreateFormFixture f(*_state, {});
    f.controller->workOnPicked(QDate(2025, 3, 14));
    f.controller->update(f.controller->draft().copyWith({.hardStart = true}));
    QVERIFY(f.controller->isOpen(CreateFormController::workKey));
    QVERIFY(f.controller->rows().workOnValue.contains(QStringLiteral("fixed start")));
    // One call undoes the whole row: the date, the fixed start that depends on it, the open state
    // and the shown value.
    f.controller->clearWorkOn();
    QCOMPARE(f.controller->draft().dueDate, std::nullopt);
    QVERIFY(!f.controller->draft().hardStart);
    QVERIFY(!f.controller->openRow());
    QVERIFY(f.controller->rows().workOnValue.isEmpty());
}

void TestCreateFormController::workOnPickOpensTheRowAfterwards()
{
    CreateFormFixture f(*_state, {});
    const DatePickRequest request = f.controller->workOnRequest();
    // The picker opens on the pinned today. Its range runs from 365 days back, 12 March 2024, to
    // 730 days ahead, 12 March 2027.
    QCOMPARE(request.initial, QDate(2025, 3, 12));
    QCOMPARE(request.first, QDate(2025, 3, 12).addDays(-365));
    QCOMPARE(request.last, QDate(2025, 3, 12).addDays(730));
    // Asking for the date request changes nothing yet; the row opens once a date has been picked.
    QVERIFY(!f.controller->openRow());
    f.controller->workOnPicked(QDate(2025, 3, 14));
    QCOMPARE(f.controller->draft().dueDate, std::optional(createFormBerlinAt(2025, 3, 14)));
    QVERIFY(f.controller->isOpen(CreateFormController::workKey));
    // Once it has a date the row toggles, one row open at a time.
    f.controller->toggle(CreateFormController::repeatKey);
    QVERIFY(f.controller->isOpen(CreateFormController::repeatKey));
    f.controller->toggle(CreateFormController::repeatKey);
    QVERIFY(!f.controller->openRow());
}

void TestCreateFormController::metricTarget_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<std::optional<double>>("stored");
    // The outer blanks are removed and the comma is read as a decimal point, so " 12,5 " is stored
    // as 12.5.
    QTest::newRow("decimal comma") << "metric"
                                   << " 12,5 " << std::optional<double>(12.5);
    QTest::newRow("decimal point") << "metric"
                                   << "10" << std::optional<double>(10);
    QTest::newRow("no number") << "metric"
                               << "abc" << std::optional<double>();
    QTest::newRow("infinite") << "metric"
                              << "inf" << std::optional<double>();
    // "12" would be a valid target, but outside the metric mode the typed target and unit are not
    // stored.
    QTest::newRow("not metric") << "manual"
                                << "12" << std::optional<double>();
}

void TestCreateFormController::metricTarget()
{
    QFETCH(QString, mode);
    QFETCH(QString, target);
    QFETCH(std::optional<double>, stored);
    CreateFormFixture f(*_state, createFormOfKind(QStringLiteral("goal")));
    QVERIFY(f.controller->rows().goalWindow);
    QVERIFY(f.controller->rows().goalMode);
    f.controller->setGoalMode(mode);
    f.controller->setTargetText(target);
    f.controller->setUnitText(QStringLiteral(" km "));
    f.controller->setTitleText(QStringLiteral("Run"));
    awaitTask(f.controller->submit());
    const Node &node = f.created.first();
    QCOMPARE(node.goalMode, std::optional<QString>(mode));
    QCOMPARE(node.goalTarget, stored);
    // The unit depends on the mode and not on the target: with "abc" typed the target is empty,
    // yet the trimmed "km" is still stored.
    QCOMPARE(node.goalUnit, mode == QLatin1String("metric")
                                ? std::optional<QString>(QStringLiteral("km"))
                                : std::nullopt);
}

void TestCreateFormController::goalBackToTaskDropsGoalFields()
{
    CreateFormFixture f(*_state, {});
    // withKind returns a changed draft and leaves the form alone, so its result has to go through
    // update to take effect.
    f.controller->update(CreateFormController::withKind(f.controller->draft(), "goal"));
    f.controller->setGoalMode(QStringLiteral("metric"));
    f.controller->setTargetText(QStringLiteral("5"));
    // Both ends of the goal window are set, so the later checks for empty fields have something to
    // drop.
    f.controller->update(f.controller->draft().copyWith(
        {.goalEnd = createFormBerlinAt(2025, 4, 1), .goalStart = createFormBerlinAt(2025, 3, 1)}));
    QVERIFY(f.controller->rows().goalMode);
    QVERIFY(!f.controller->rows().goalWindowValue.isEmpty());
    f.controller->update(CreateFormController::withKind(f.controller->draft(), "task"));
    QVERIFY(!f.controller->rows().goalMode);
    QVERIFY(!f.controller->rows().goalWindow);
    f.controller->setTitleText(QStringLiteral("Plain"));
    // The mode, the target text and the window were all set while the form was a goal. Submitting
    // as a task must leave every one of them out.
    awaitTask(f.controller->submit());
    const Node &node = f.created.first();
    QCOMPARE(node.kind, QStringLiteral("task"));
    QCOMPARE(node.goalStart, std::nullopt);
    QCOMPARE(node.goalEnd, std::nullopt);
    QCOMPARE(node.goalMode, std::nullopt);
    QCOMPARE(node.goalTarget, std::nullopt);
}

void TestCreateFormController::linkOpensWithItsRowAndStoresTheTrimmedAddress()
{
    CreateFormFixture f(*_state, createFormOfKind(QStringLiteral("link")));
    // A link form starts with its address row already open, unlike a task form, which starts with
    // no open row.
    QVERIFY(f.controller->isOpen(CreateFormController::linkKey));
    QVERIFY(f.controller->rows().link);
    QVERIFY(!f.controller->rows().description);
    f.controller->setLinkText(QStringLiteral("  https://example.org/a \n"));
    // The row's value is trimmed before submitting, including the newline that a pasted address
    // can bring along.
    QCOMPARE(f.controller->rows().linkValue, QStringLiteral("https://example.org/a"));
    f.controller->setTitleText(QStringLiteral("Example"));
    awaitTask(f.controller->submit());
    // The address is stored in the node's body, and the form shows a link row in place of the
    // description row.
    QCOMPARE(f.created.first().body,
             std::optional<QString>(QStringLiteral("https://example.org/a")));
}

void TestCreateFormController::emptyTitleOnlyFocusesTheTitle()
{
    CreateFormFixture f(*_state, {});
    // Blanks count as no title, because the title is trimmed before it is judged.
    f.controller->setTitleText(QStringLiteral("   "));
    awaitTask(f.controller->submit());
    QVERIFY(f.created.isEmpty());
    QCOMPARE(f.titleFocus, 1);
}

void TestCreateFormController::parentEffortQuestionComesFirst_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<qint64>("effort");
    QTest::addColumn<bool>("asks");
    QTest::newRow("parent and effort") << true << qint64(30) << true;
    QTest::newRow("no parent") << false << qint64(30) << false;
    // An estimate of 0 is treated like none: the parent's effort is not affected, so there is
    // nothing to ask.
    QTest::newRow("no effort") << true << qint64(0) << false;
}

void TestCreateFormController::parentEffortQuestionComesFirst()
{
    QFETCH(bool, withParent);
    QFETCH(qint64, effort);
    QFETCH(bool, asks);
    Node parent(QStringLiteral("parent"), QStringLiteral("Parent"));
    parent.estimateMin = 60;
    // The parent goes into the board as well as into the inputs, with 60 minutes of its own for
    // the question to be about.
    awaitTask(_state->board().addNode(parent));
    CreateFormController::Inputs inputs;
    if (withParent)
        inputs.parent = parent;
    CreateFormFixture f(*_state, inputs);
    // Holding the answer back makes the moment between question and creation visible. Otherwise
    // both would be over before the first check.
    f.prompter.hold = true;
    f.controller->update(f.controller->draft().copyWith({.estimateMin = effort}));
    f.controller->setTitleText(QStringLiteral("Child"));
    // Not awaited yet. submit runs on its own as far as the question, or right to the end when
    // there is none.
    auto submit = f.controller->submit();
    QCOMPARE(f.prompter.asked.size(), asks ? 1 : 0);
    // While the question is open nothing may have been created; without a question the node is
    // already there.
    QCOMPARE(f.created.size(), asks ? 0 : 1);
    f.prompter.release();
    awaitTask(std::move(submit));
    // In all three cases exactly one node results, so answering the question does not create a
    // second one.
    QCOMPARE(f.created.size(), 1);
}

void TestCreateFormController::closedDuringTheQuestionCreatesNothing()
{
    Node parent(QStringLiteral("parent"), QStringLiteral("Parent"));
    parent.estimateMin = 60;
    awaitTask(_state->board().addNode(parent));
    CreateFormController::Inputs inputs;
    inputs.parent = parent;
    // Closes the form in two ways while the question is open: first by dismissing it, then by
    // destroying the controller.
    for (bool destroyed : {false, true}) {
        CreateFormFixture f(*_state, inputs);
        f.prompter.hold = true;
        f.controller->setTitleText(QStringLiteral("Child"));
        auto submit = f.controller->submit();
        // Makes sure that submit really is waiting. The starting 30 minutes and the parent trigger
        // the question; without it the test would not reach the case it is about.
        QCOMPARE(f.prompter.waiting(), 1);
        if (destroyed)
            f.controller.reset();
        else
            f.controller->dismiss();
        // The answer arrives after the form is gone. The resumed submit has to notice this before
        // it touches the controller or calls onCreate.
        f.prompter.release();
        awaitTask(std::move(submit));
        QVERIFY(f.created.isEmpty());
    }
}

void TestCreateFormController::handedDraftFillsTheForm()
{
    Node handed(QStringLiteral("x"), QStringLiteral("Read more"), QStringLiteral("goal"));
    handed.goalMode = QStringLiteral("metric");
    handed.goalTarget = 10;
    handed.goalUnit = QStringLiteral("books");
    CreateFormController::Inputs inputs;
    inputs.draft = handed;
    CreateFormFixture f(*_state, inputs);
    // The handed node's id "x" is not taken over, so a node built from this form cannot replace
    // the one it came from.
    QCOMPARE(f.controller->draft().id, QStringLiteral("draft"));
    QCOMPARE(f.controller->kind(), QStringLiteral("goal"));
    QCOMPARE(f.controller->titleText(), QStringLiteral("Read more"));
    QCOMPARE(f.controller->goalMode(), QStringLiteral("metric"));
    // The number 10 becomes the text "10.0", so a whole target is shown with a decimal place.
    QCOMPARE(f.controller->targetText(), QStringLiteral("10.0"));
    QCOMPARE(f.controller->unitText(), QStringLiteral("books"));
}

void TestCreateFormController::twoCreationsInOneMillisecond()
{
    CreateFormFixture f(*_state, {});
    f.controller->setTitleText(QStringLiteral("Twice"));
    awaitTask(f.controller->submit());
    // The clock is pinned, so both submits see the same instant. An id made from the time alone
    // would be the same twice.
    awaitTask(f.controller->submit());
    QCOMPARE(f.created.size(), 2);
    QVERIFY(f.created[0].id != f.created[1].id);
}

void TestCreateFormController::switchHandsTheTypedFields()
{
    CreateFormFixture f(*_state, {});
    f.controller->update(CreateFormController::withKind(f.controller->draft(), "goal"));
    f.controller->setTitleText(QStringLiteral("  Run far "));
    f.controller->setGoalMode(QStringLiteral("metric"));
    f.controller->setTargetText(QStringLiteral("12,5"));
    f.controller->setUnitText(QStringLiteral("km"));
    // Hands over what has been typed so far without submitting, and the typed texts are cleaned up
    // as on a submit: "  Run far " is trimmed and "12,5" becomes 12.5.
    f.controller->switchToQuickCapture();
    QCOMPARE(f.switched.size(), 1);
    const Node &handed = f.switched.first();
    QCOMPARE(handed.title, QStringLiteral("Run far"));
    QVERIFY(handed.isGoal());
    QCOMPARE(handed.goalMode, std::optional<QString>(QStringLiteral("metric")));
    QCOMPARE(handed.goalTarget, std::optional<double>(12.5));
    QCOMPARE(handed.goalUnit, std::optional<QString>(QStringLiteral("km")));
    // The 30 minutes the form began with as a task survive the change to a goal and are handed on
    // too.
    QCOMPARE(handed.estimateMin, std::optional<qint64>(30));
}

// As the test class sits in a .cpp, the moc output included below must come after its definition.
WEXO_TEST_GUILESS_MAIN(TestCreateFormController)
#include "tst_create_form_controller.moc"
