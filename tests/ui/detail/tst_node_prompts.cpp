// The questions around a node's completion, postponement and effort, answered through a
// scripted prompter over a signed-in board against the backend in-process.
#include "board_items.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_header_block.h"
#include "detail/detail_sidebar.h"
#include "detail/maybe_prompt_remove_parent_duration.h"
#include "detail/show_postpone_dialog.h"
#include "detail/toggle_done_with_prompt.h"
#include "fake_date_picker.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "home/home_board_area.h"
#include "node_fixtures.h"
#include "settings/store/settings_store.h"
#include "state_board.h"
#include "test_zones.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QJsonObject>
#include <QWidget>

using namespace std::chrono_literals;
using maybe_prompt_remove_parent_duration::maybePromptRemoveParentDuration;
using show_postpone_dialog::showPostponeDialog;
using test_support::awaitTask;
using test_support::EditClock;
using test_support::item;
using test_support::SharedServer;
using test_support::StateFixture;
using toggle_done_with_prompt::toggleDoneWithPrompt;

namespace {

// Forwards to the backend; the completion's answer can be replaced by a scripted one.
class ScriptedCompletions : public NodeStore
{
public:
    explicit ScriptedCompletions(NodeStore &inner)
        : _inner(inner)
    {}

    // While empty, the backend's own answer passes through. Once set, it replaces the answer of
    // every successful completion until it is reset.
    std::optional<QJsonObject> answer;

    QCoro::Task<Result<QList<Node>>> loadNodes(QString id) override { return _inner.loadNodes(id); }
    QCoro::Task<Result<QList<Edge>>> loadEdges(QString id) override { return _inner.loadEdges(id); }
    QCoro::Task<Result<void>> insertEdge(QJsonObject edge) override
    {
        return _inner.insertEdge(edge);
    }
    QCoro::Task<Result<void>> deleteEdge(QString from, QString to, QString type,
                                         QString workspaceId) override
    {
        return _inner.deleteEdge(from, to, type, workspaceId);
    }
    // The real completion runs first, so the node is done on the server whatever answer the caller
    // is then given. Only the report about the parent is scripted.
    QCoro::Task<Result<std::optional<QJsonObject>>> completeNode(QString id, bool cascade,
                                                                 QString zone) override
    {
        Result<std::optional<QJsonObject>> result = co_await _inner.completeNode(id, cascade, zone);
        // A failed result is passed on as it is; a scripted answer must not turn an error into a
        // success.
        if (result && answer)
            result = std::optional<QJsonObject>(answer);
        co_return result;
    }
    QCoro::Task<Result<void>> reopenNode(QString id) override { return _inner.reopenNode(id); }

private:
    // Not owned. It refers to the gate inside the board's fixture, so completions can be made to
    // fail there before this class sees them.
    NodeStore &_inner;
};

// A signed-in board with its own user, fake clock, prompter and date picker. Members are destroyed
// in reverse order, so the declaration order below is part of the design: what the state uses has
// to stand before fx, and what follows the state has to stand after it.
struct PromptBoard
{
    // The store chain is put together before the state is made: write tracking outside, the
    // scripted completions inside it, and the fixture's gate innermost. Whether loading worked is
    // only recorded, because a failed QVERIFY in a constructor could not end the test; each test
    // therefore checks loaded first.
    PromptBoard(wexo::server::LocalBackend *server, const char *tag)
        : fx(server)
    {
        // Ids are unique across the server's users.
        static int boards = 0;
        // The counter is shared by all tags. If the third board has the tag "chain", its prefix is
        // "chain3-" and its node "c" is stored as "chain3-c".
        prefix = QString::fromLatin1(tag) + QString::number(++boards) + u'-';
        fx.signUp(QString::fromLatin1(tag));
        scripted = std::make_unique<ScriptedCompletions>(*fx.gate);
        fx.nodeStore = std::make_unique<WriteTrackingNodeStore>(*scripted, *fx.gate);
        state = &fx.makeState(&clock.timers);
        loaded = StateFixture::waitLoaded(*state);
        state->settings().setLanguage(QStringLiteral("en"));
        look = std::make_unique<test_support::FedKitLook>(*state);
    }

    QString id(const char *shortId) const { return prefix + QString::fromLatin1(shortId); }
    // Takes nodes with short ids and prefixes both the id and the parent link, leaving titles as
    // they are. Each addition is awaited before the next, so list a parent ahead of its children.
    // Nothing gets selected, which keeps the sidebar out of tests that do not ask for it.
    void add(const QList<Node> &nodes)
    {
        for (Node node : nodes) {
            node.id = prefix + node.id;
            if (node.parentId)
                node.parentId = prefix + *node.parentId;
            awaitTask(state->board().addNode(node, {.selectAfterAdd = false}));
        }
    }
    NodePtr find(const char *shortId) const { return state->board().findNodeById(id(shortId)); }
    // A missing node gives "gone" instead of a null access, so a comparison fails with a readable
    // value.
    QString status(const char *id) const
    {
        const NodePtr node = find(id);
        return node ? node->status : QStringLiteral("gone");
    }
    // Reads the statuses from the backend rather than from the board, which may show a change
    // before it is written. The prefix is cut off again, so "chain3-c" is found under "c".
    QMap<QString, QString> stored()
    {
        QMap<QString, QString> all;
        for (const Node &node :
             test_support::ok(awaitTask(fx.service().loadNodes(state->workspaces().workspaceId()))))
            all.insert(node.id.mid(prefix.size()), node.status);
        return all;
    }

    // Before fx: the state in fx writes through it until fx is gone.
    std::unique_ptr<ScriptedCompletions> scripted;
    QString prefix;
    // Stands before fx because the state inside fx is given a pointer to its timers.
    EditClock clock;
    StateFixture fx;
    // Owned by fx; set once the state is made at the end of the setup.
    AppState *state = nullptr;
    // Goes before the state: it stops following it.
    std::unique_ptr<test_support::FedKitLook> look;
    bool loaded = false;
    // Stands in for the widget that asks. It outlives each awaited call, so the flow never finds
    // its caller gone unless a test passes another widget.
    QWidget context;
    FakePrompter prompter;
    FakeDatePicker picker;
};

// Builds an answer that reports the parent as complete, so whether a question follows hangs on
// parent_id alone. An undefined value leaves the key out, which is a different case from an empty
// string.
QJsonObject completionAnswer(const QJsonValue &parentId)
{
    QJsonObject answer;
    answer.insert(QStringLiteral("parent_now_complete"), true);
    if (!parentId.isUndefined())
        answer.insert(QStringLiteral("parent_id"), parentId);
    return answer;
}

// An estimate of 0 leaves estimateMin unset instead of storing a zero, so tables can write "no
// estimate" as a plain number. The defer count is always set.
Node task(const char *id, const char *parent = nullptr, qint64 estimate = 0, qint64 defers = 0)
{
    Node node = item(id, parent);
    if (estimate > 0)
        node.estimateMin = estimate;
    node.deferCount = defers;
    return node;
}

} // namespace

// The tests run the prompt flows to their end and then look at three things: what the prompter was
// asked, what the board shows and, where it matters, what the server stored. They share one
// server, so each builds its own PromptBoard for a user and ids of its own.
class TestNodePrompts : public QObject
{
    Q_OBJECT

private:
    SharedServer _server;

private slots:
    void initTestCase() { _server.start(); }
    void cleanupTestCase() { _server.stop(); }

    // The parent is open and the toggled child already done. Toggling it takes the reopening
    // branch, which has nothing to ask.
    void doneNodeOnlyReopens()
    {
        PromptBoard board(_server.get(), "reopen");
        QVERIFY(board.loaded);
        board.add({task("p"), item("c", "p", "task", "done")});
        awaitTask(toggleDoneWithPrompt(board.state->board(), &board.context, *board.find("c"),
                                       board.prompter));
        QCOMPARE(board.status("c"), QStringLiteral("open"));
        QVERIFY(board.prompter.asked.isEmpty());
    }

    // Only a confirmation completes the parent. Declining and dismissing end alike here, unlike in
    // the postpone question, where declining deletes.
    void completionAsksAboutTheParent_data()
    {
        QTest::addColumn<ConfirmAnswer>("answer");
        QTest::addColumn<QString>("parentAfter");
        QTest::newRow("confirmed") << ConfirmAnswer::Confirmed << "done";
        QTest::newRow("declined") << ConfirmAnswer::Declined << "open";
        QTest::newRow("dismissed") << ConfirmAnswer::Dismissed << "open";
    }
    void completionAsksAboutTheParent()
    {
        QFETCH(ConfirmAnswer, answer);
        QFETCH(QString, parentAfter);
        PromptBoard board(_server.get(), "cascade");
        QVERIFY(board.loaded);
        Node parent = task("p");
        // The angle brackets must come back unchanged in the question, neither escaped nor dropped
        // as markup.
        parent.title = QStringLiteral("Move <flat>");
        board.add({parent, task("c", "p")});
        board.prompter.confirmAnswers = {answer};
        awaitTask(toggleDoneWithPrompt(board.state->board(), &board.context, *board.find("c"),
                                       board.prompter));
        QCOMPARE(board.status("c"), QStringLiteral("done"));
        QCOMPARE(board.prompter.asked.size(), 1);
        const ConfirmRequest &asked = board.prompter.asked.first().confirm;
        QCOMPARE(asked.title, QStringLiteral("Check off the task?"));
        QCOMPARE(asked.text,
                 QStringLiteral("Every subtask of \"Move <flat>\" is done. Check off the task "
                                "itself as well?"));
        QCOMPARE(asked.declineLabel, QStringLiteral("Keep open"));
        QCOMPARE(asked.confirmLabel, QStringLiteral("Check off"));
        // The child is done whatever the answer; the answer decides only about the parent, on the
        // board and on the server alike.
        QCOMPARE(board.status("p"), parentAfter);
        QCOMPARE(board.stored().value("p"), parentAfter);
    }

    // Completing c leaves p without open subtasks, so p is asked about. Confirming that completes
    // p, which does the same for g. The root g has no parent, so two answers are enough and no
    // third question comes.
    void confirmingClimbsOneLevelPerQuestion()
    {
        PromptBoard board(_server.get(), "chain");
        QVERIFY(board.loaded);
        board.add({task("g"), task("p", "g"), task("c", "p")});
        board.prompter.confirmAnswers = {ConfirmAnswer::Confirmed, ConfirmAnswer::Confirmed};
        awaitTask(toggleDoneWithPrompt(board.state->board(), &board.context, *board.find("c"),
                                       board.prompter));
        QCOMPARE(board.prompter.asked.size(), 2);
        QVERIFY(board.prompter.asked.at(0).confirm.text.contains(QLatin1String("\"p\"")));
        QVERIFY(board.prompter.asked.at(1).confirm.text.contains(QLatin1String("\"g\"")));
        const QMap<QString, QString> stored = board.stored();
        for (const char *id : {"g", "p", "c"})
            QCOMPARE(stored.value(QString::fromLatin1(id)), QStringLiteral("done"));
    }

    // Every row reports a completed parent but names none that is both on the board and open, so
    // the flow must end quietly after completing the child.
    void scriptedAnswersAskNothing_data()
    {
        QTest::addColumn<QJsonValue>("parentId");
        QTest::newRow("no parent_id") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("empty parent_id") << QJsonValue(QString());
        QTest::newRow("blank parent_id") << QJsonValue(QStringLiteral("  "));
        QTest::newRow("unknown parent_id") << QJsonValue(QStringLiteral("elsewhere"));
        // Compared as given: a padded id names no node.
        QTest::newRow("padded parent_id") << QJsonValue(QStringLiteral(" p"));
        // Finished elsewhere meanwhile: not asked about, and never reopened.
        QTest::newRow("parent already done") << QJsonValue(QStringLiteral("done-parent"));
    }
    void scriptedAnswersAskNothing()
    {
        QFETCH(QJsonValue, parentId);
        PromptBoard board(_server.get(), "scripted");
        QVERIFY(board.loaded);
        board.add({task("p"), task("c", "p"), item("done-parent", nullptr, "task", "done")});
        // Rows that name a node of this board use its short id, since the prefix is only known
        // once the board exists. The undefined, empty, blank and unknown values go through
        // untouched.
        if (parentId.isString() && !parentId.toString().trimmed().isEmpty() &&
            parentId.toString() != QLatin1String("elsewhere")) {
            // The id as the backend would name this board's node, padding kept.
            const QString given = parentId.toString();
            // The padding stands only in front, so the difference in length is the number of
            // leading blanks. For " p" it is 2 - 1 = 1, which gives one blank followed by the
            // prefixed id of p.
            const qsizetype lead = given.size() - given.trimmed().size();
            parentId = given.left(lead) + board.id(given.trimmed().toLatin1().constData());
        }
        // The backend's own answer would lead to a question, as c is the only subtask of p. The
        // scripted one takes its place after the real completion has gone through.
        board.scripted->answer = completionAnswer(parentId);
        awaitTask(toggleDoneWithPrompt(board.state->board(), &board.context, *board.find("c"),
                                       board.prompter));
        QVERIFY(board.prompter.asked.isEmpty());
        QCOMPARE(board.status("c"), QStringLiteral("done"));
        QCOMPARE(board.status("p"), QStringLiteral("open"));
        QCOMPARE(board.status("done-parent"), QStringLiteral("done"));
    }

    // The gate refuses the completion, so there is no answer to act on. The child must read open
    // afterwards, with no tick left from the attempt.
    void failedCompletionAsksNothing()
    {
        PromptBoard board(_server.get(), "failed");
        QVERIFY(board.loaded);
        board.add({task("p"), task("c", "p")});
        board.fx.gate->failWrites.insert(QStringLiteral("completeNode"));
        awaitTask(toggleDoneWithPrompt(board.state->board(), &board.context, *board.find("c"),
                                       board.prompter));
        QVERIFY(board.prompter.asked.isEmpty());
        QCOMPARE(board.status("c"), QStringLiteral("open"));
    }

    // The asking widget is destroyed while its question is open. The child was completed before
    // the question and stays done, but the confirmation that arrives afterwards must not complete
    // the parent.
    void callerGoneWhileAskingStopsThere()
    {
        PromptBoard board(_server.get(), "gone");
        QVERIFY(board.loaded);
        board.add({task("p"), task("c", "p")});
        auto *caller = new QWidget;
        board.prompter.hold = true;
        board.prompter.confirmAnswers = {ConfirmAnswer::Confirmed};
        auto toggling =
            toggleDoneWithPrompt(board.state->board(), caller, *board.find("c"), board.prompter);
        // Deleting the caller only counts once the question is really pending; any earlier and the
        // test would cover a different moment of the flow.
        QVERIFY(QTest::qWaitFor([&] { return board.prompter.waiting() == 1; }, 20000));
        delete caller;
        board.prompter.release();
        // The task is awaited to its end before the board goes, as the coroutine still refers to
        // the board and the prompter.
        awaitTask(std::move(toggling));
        QCOMPARE(board.status("c"), QStringLiteral("done"));
        QCOMPARE(board.status("p"), QStringLiteral("open"));
        QCOMPARE(board.prompter.asked.size(), 1);
    }

    // The count includes the postponement under way: 3 before makes this the fourth, which goes
    // through at once, and 4 before makes it the fifth, which asks. The choice is the index of the
    // row in the first window: 0 is one day, 1 is two days.
    void postponeAsksFromTheFifthTime_data()
    {
        QTest::addColumn<qint64>("defers");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QList<ConfirmAnswer>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("after"); // "postponed", "deleted" or "unchanged"
        using A = ConfirmAnswer;
        QTest::newRow("3 before: at once") << qint64(3) << 0 << QList<A>{} << false << "postponed";
        QTest::newRow("4 before, kept")
            << qint64(4) << 1 << QList<A>{A::Confirmed} << true << "postponed";
        QTest::newRow("4 before, deleted")
            << qint64(4) << 0 << QList<A>{A::Declined} << true << "deleted";
        QTest::newRow("4 before, dismissed")
            << qint64(4) << 0 << QList<A>{A::Dismissed} << true << "unchanged";
    }
    void postponeAsksFromTheFifthTime()
    {
        QFETCH(qint64, defers);
        QFETCH(int, choice);
        QFETCH(QList<ConfirmAnswer>, answers);
        QFETCH(bool, asked);
        QFETCH(QString, after);
        PromptBoard board(_server.get(), "postpone");
        QVERIFY(board.loaded);
        Node node = task("t", nullptr, 0, defers);
        // The date lies a day ahead, so a result counted from the present instead of from the
        // node's own date would be noticed.
        const QDateTime due = DomainClock::now().addDays(1);
        node.dueDate = due;
        board.add({node});
        board.prompter.chooseAnswers = {choice};
        board.prompter.confirmAnswers = answers;
        awaitTask(showPostponeDialog(&board.context, board.state->board(), *board.find("t"),
                                     board.prompter, board.picker));
        const ChooseRequest &window = board.prompter.asked.first().choose;
        QCOMPARE(window.title, QStringLiteral("Postpone task"));
        QCOMPARE(window.rows.size(), 3);
        // The window with the choices always comes first; the question about relevance is a second
        // request after it.
        QCOMPARE(board.prompter.asked.size(), asked ? 2 : 1);
        if (asked) {
            const ConfirmRequest &question = board.prompter.asked.at(1).confirm;
            QCOMPARE(question.title, QStringLiteral("Task still relevant?"));
            QCOMPARE(question.declineLabel, QStringLiteral("Delete"));
            QCOMPARE(question.confirmLabel, QStringLiteral("Keep"));
        }
        const NodePtr now = board.find("t");
        // Declining carries the label "Delete", so the node must be gone from the board and from
        // the server. There is nothing left to read after that.
        if (after == QLatin1String("deleted")) {
            QVERIFY(!now);
            QVERIFY(!board.stored().contains(QStringLiteral("t")));
            return;
        }
        QVERIFY(now);
        if (after == QLatin1String("postponed")) {
            QCOMPARE(now->deferCount, defers + 1);
            // The new date counts from the old one: row index 1 moves it by 1 + 1 = 2 calendar
            // days, while the defer count goes from 4 to 5.
            QCOMPARE(*now->dueDate, local_calendar::addDays(due, choice + 1));
        } else {
            QCOMPARE(now->deferCount, defers);
            QCOMPARE(*now->dueDate, due);
        }
    }

    // Without a date of its own the node is postponed from the present moment. That moment falls
    // somewhere inside the call, so the result is held between two clock readings, one before and
    // one after, each plus two days.
    void twoDaysWithoutWorkOnDate()
    {
        PromptBoard board(_server.get(), "two-days");
        QVERIFY(board.loaded);
        board.add({task("t")});
        board.prompter.chooseAnswers = {1};
        const QDateTime before = DomainClock::now();
        awaitTask(showPostponeDialog(&board.context, board.state->board(), *board.find("t"),
                                     board.prompter, board.picker));
        const NodePtr now = board.find("t");
        QVERIFY(now->dueDate);
        QCOMPARE(now->deferCount, 1);
        QVERIFY(*now->dueDate >= local_calendar::addDays(before, 2));
        QVERIFY(*now->dueDate <= local_calendar::addDays(DomainClock::now(), 2));
    }

    // The question about relevance comes only after a day was picked. A cancelled picker therefore
    // ends the flow after the first window, even for a node already postponed five times.
    void pickedDay_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<qint64>("defers");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("cancelled picker") << false << qint64(5) << QStringList{"choose"};
        QTest::newRow("picked, often postponed")
            << true << qint64(5) << QStringList{"choose", "confirm"};
        QTest::newRow("picked") << true << qint64(0) << QStringList{"choose"};
    }
    void pickedDay()
    {
        QFETCH(bool, picked);
        QFETCH(qint64, defers);
        QFETCH(QStringList, asked);
        PromptBoard board(_server.get(), "picked");
        QVERIFY(board.loaded);
        board.add({task("t", nullptr, 0, defers)});
        // Index 2 is the last row, the one that opens the date picker.
        board.prompter.chooseAnswers = {2};
        board.prompter.confirmAnswers = {ConfirmAnswer::Confirmed};
        const QDate day = local_calendar::today().addDays(10);
        // With no answer set, the picker behaves as if it had been cancelled.
        if (picked)
            board.picker.answer = day;
        awaitTask(showPostponeDialog(&board.context, board.state->board(), *board.find("t"),
                                     board.prompter, board.picker));
        QCOMPARE(board.picker.asked.size(), 1);
        QStringList kinds;
        for (const FakePrompter::Asked &question : board.prompter.asked)
            kinds.append(question.kind);
        QCOMPARE(kinds, asked);
        const NodePtr now = board.find("t");
        // Cancelling must leave the node without a date, just as it was added.
        if (!picked) {
            QVERIFY(!now->dueDate);
            return;
        }
        QCOMPARE(now->deferCount, defers + 1);
        // A picked day has no time, so it is stored as the start of that day in the local zone.
        QCOMPARE(*now->dueDate, local_calendar::startOfDay(day));
    }

    // The proposal is the day after the node's date, or after today if it has none, but never
    // before today. 1 September would give 2 September, which is past, so 20 October is offered.
    // On 25 October 2026 the clocks in Berlin go back and the day lasts 25 hours: 86,400 s after
    // midnight it is still the 25th, where the calendar gives the 26th.
    void pickerOffersAYearFromToday_data()
    {
        QTest::addColumn<QDateTime>("workOn");
        QTest::addColumn<QDate>("initial");
        // Midnight in Berlin is the evening before in UTC: calendar days, not 86,400 s.
        QTest::newRow("25 October, midnight in Berlin")
            << QDateTime(QDate(2026, 10, 25), QTime(0, 0), berlin) << QDate(2026, 10, 26);
        QTest::newRow("in the past: today")
            << QDateTime(QDate(2026, 9, 1), QTime(9, 0), berlin) << QDate(2026, 10, 20);
        QTest::newRow("none: tomorrow") << QDateTime() << QDate(2026, 10, 21);
    }
    void pickerOffersAYearFromToday()
    {
        QFETCH(QDateTime, workOn);
        QFETCH(QDate, initial);
        // Fixes both the time and the zone, so today is 20 October 2026 wherever the test runs.
        const ScopedClock clock(QDateTime(QDate(2026, 10, 20), QTime(15, 0), berlin), berlin);
        Node node = task("t");
        // An invalid date in the table stands for a node without one.
        if (workOn.isValid())
            node.dueDate = workOn;
        const DatePickRequest request = show_postpone_dialog::pickRequestFor(
            node, local_calendar::today(), Translator::english());
        QCOMPARE(request.first, QDate(2026, 10, 20));
        QCOMPARE(request.last, QDate(2027, 10, 20));
        QCOMPARE(request.initial, initial);
        QVERIFY(!request.texts.isGerman());
    }

    // The question needs three things at once: an effort above 0, a parent with an estimate, and
    // no estimate on any other subtask. The first three rows each break one of them. In the last
    // row the edited subtask has 45 minutes itself, which must not count as a sibling's.
    void parentEffortQuestion_data()
    {
        QTest::addColumn<qint64>("effort");
        QTest::addColumn<qint64>("parentEstimate");
        QTest::addColumn<qint64>("siblingEstimate");
        QTest::addColumn<bool>("editedHasEstimate");
        QTest::addColumn<bool>("asked");
        QTest::newRow("effort 0") << qint64(0) << qint64(60) << qint64(0) << false << false;
        QTest::newRow("parent without estimate")
            << qint64(30) << qint64(0) << qint64(0) << false << false;
        QTest::newRow("estimated sibling")
            << qint64(30) << qint64(60) << qint64(15) << false << false;
        QTest::newRow("first estimate") << qint64(30) << qint64(60) << qint64(0) << false << true;
        QTest::newRow("the edited subtask's own estimate is no sibling")
            << qint64(30) << qint64(60) << qint64(0) << true << true;
    }
    void parentEffortQuestion()
    {
        QFETCH(qint64, effort);
        QFETCH(qint64, parentEstimate);
        QFETCH(qint64, siblingEstimate);
        QFETCH(bool, editedHasEstimate);
        QFETCH(bool, asked);
        PromptBoard board(_server.get(), "effort");
        QVERIFY(board.loaded);
        Node parent = task("p", nullptr, parentEstimate);
        // A blank title makes the question fall back to "Parent task", and the 60 minutes must be
        // written as "1 h".
        parent.title = QStringLiteral("  ");
        board.add({parent, task("sib", "p", siblingEstimate),
                   task("edited", "p", editedHasEstimate ? 45 : 0)});
        // Declined in every row, so the result is false and the estimate stays whether or not a
        // question came. The number of questions is what tells the rows apart.
        board.prompter.confirmAnswers = {ConfirmAnswer::Declined};
        const bool removed = awaitTask(
            maybePromptRemoveParentDuration(board.state->board(), &board.context, effort,
                                            *board.find("p"), board.id("edited"), board.prompter));
        QVERIFY(!removed);
        QCOMPARE(board.prompter.asked.size(), asked ? 1 : 0);
        if (asked) {
            const ConfirmRequest &question = board.prompter.asked.first().confirm;
            QCOMPARE(question.title, QStringLiteral("Remove parent task duration?"));
            QVERIFY2(question.text.contains(QLatin1String("\"Parent task\" has an estimated "
                                                          "duration of 1 h")),
                     qPrintable(question.text));
        }
        QCOMPARE(board.find("p")->estimateMin, parent.estimateMin);
    }

    // Goes through the real widgets, to show that the tile's toggle and the sidebar's toggle both
    // reach the prompter handed to the area.
    void boardTogglesAskThroughThePrompter()
    {
        PromptBoard board(_server.get(), "board-toggles");
        QVERIFY(board.loaded);
        board.add({task("p"), task("c", "p"), task("r")});
        HomeBoardArea area(*board.state, {});
        // Set before the first click, so that no toggle asks through anything but the fake.
        area.setPrompter(&board.prompter);
        area.resize(1400, 900);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_VERIFY(area.grid()->tileOf(board.id("r")));

        // The tile's toggle: the scripted answer names an open parent.
        board.scripted->answer = completionAnswer(board.id("p"));
        NodeTile *tile = area.grid()->tileOf(board.id("r"));
        // The click has to land inside the toggle box, given in the tile's own coordinates. The
        // node r has no parent, so the question can only come from the scripted answer.
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->toggleBox().center().toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(board.prompter.asked.size(), 1, 20000);
        QCOMPARE(board.prompter.asked.first().from.data(), static_cast<QWidget *>(&area));
        QTRY_COMPARE(board.status("r"), QStringLiteral("done"));
        QCOMPARE(board.status("p"), QStringLiteral("open"));
        // From here on the backend's own answer counts again. As c is the only subtask of p,
        // completing it reports p without any script.
        board.scripted->answer.reset();

        // The header's toggle of the last open subtask: confirming finishes the parent too.
        board.state->board().selectNode(board.find("c"));
        QTRY_VERIFY(area.detailSidebar());
        board.prompter.confirmAnswers = {ConfirmAnswer::Confirmed};
        QTest::mouseClick(area.detailSidebar()->headerBlock()->doneToggle(), Qt::LeftButton);
        // The count runs on from the tile's question, so 2 means one new question.
        QTRY_COMPARE_WITH_TIMEOUT(board.prompter.asked.size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(board.status("p"), QStringLiteral("done"), 20000);
        // The board shows the parent done before its write has landed; read back once none is
        // in flight, or a slow machine finds the stored parent still open.
        QVERIFY(board.state->board().waitForNodeWrites(20000));
        QTRY_VERIFY_WITH_TIMEOUT(!board.fx.nodeStore->anyInFlight(), 20000);
        // Reloading replaces what the board assumed with what the server holds, so the two checks
        // that follow no longer see an early update.
        QVERIFY(awaitTask(board.state->reloadNodesFromServer()));
        QCOMPARE(board.status("c"), QStringLiteral("done"));
        QCOMPARE(board.status("p"), QStringLiteral("done"));
        const QMap<QString, QString> stored = board.stored();
        QCOMPARE(stored.value("c"), QStringLiteral("done"));
        QCOMPARE(stored.value("p"), QStringLiteral("done"));
    }

    // The parent changes while the question is open. Clearing must start from the node as it
    // stands when the answer comes; working from the copy passed in would bring back the old
    // title.
    void confirmingClearsOnlyTheParentsEstimate()
    {
        PromptBoard board(_server.get(), "effort-clear");
        QVERIFY(board.loaded);
        Node parent = task("p", nullptr, 90);
        parent.stars = 2;
        board.add({parent, task("c", "p")});
        board.prompter.hold = true;
        board.prompter.confirmAnswers = {ConfirmAnswer::Confirmed};
        auto asking = maybePromptRemoveParentDuration(board.state->board(), &board.context, 30,
                                                      *board.find("p"), {}, board.prompter);
        // No waiting is needed: the task starts running when it is called and stops at the held
        // question.
        QCOMPARE(board.prompter.waiting(), 1);
        // Renamed while the question waits: the rename stays.
        board.state->board().updateNode(
            board.find("p")->copyWith(NodeChanges{.title = QStringLiteral("Renamed")}));
        board.prompter.release();
        // True means that the estimate was removed. The task is moved in because it can be awaited
        // only by one owner.
        QVERIFY(awaitTask(std::move(asking)));
        const NodePtr now = board.find("p");
        QVERIFY(!now->estimateMin);
        QCOMPARE(now->title, QStringLiteral("Renamed"));
        QCOMPARE(now->stars, 2);
        // The effort of 30 only decides whether to ask; this call does not write it to the
        // subtask.
        QCOMPARE(board.find("c")->estimateMin, std::nullopt);
    }
};

WEXO_WIDGET_TEST_MAIN(TestNodePrompts)
#include "tst_node_prompts.moc"
