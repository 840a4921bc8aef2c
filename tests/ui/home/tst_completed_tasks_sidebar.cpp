// The completed-tasks panel: its count, search, rows, footer and the two questions it asks.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "detail/detail_glyph_button.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "home/completed/completed_task_row.h"
#include "home/completed/completed_tasks_sidebar.h"
#include "settings/store/settings_store.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the real CompletedTasksSidebar with simulated clicks and keys over a seeded AppState.
// init() builds the clock, the state and the look and seeds two completed nodes and an open one;
// each test then calls makePanel(), which shows a panel whose callbacks only write a line into
// _calls. Tests compare that log, the panel's texts and rows, and the questions recorded by the
// FakePrompter. Since the callbacks change nothing on the board, a click on reopen or delete is
// judged by the log alone.
const QDateTime completedPanelNow(QDate(2026, 3, 18), QTime(12, 0), QTimeZone::utc());

// The time of completion is counted back from noon: 2 hours ago is 10:00 today, 30 hours ago is
// 06:00 on 17 March.
Node completedPanelNode(const QString &id, const QString &title, int hoursAgo)
{
    Node node(id, title);
    node.status = QStringLiteral("done");
    node.completedAt = completedPanelNow.addSecs(-3600 * hoursAgo);
    return node;
}

} // namespace

class TestCompletedTasksSidebar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void countSearchAndEmptyStates();
    void rowButtonsCallOut();
    void confirmationsAsk_data();
    void confirmationsAsk();
    void withoutCompletedOnlyClose();

private:
    CompletedTasksSidebar &makePanel();

    // These are rebuilt for each test. The look and the panel are given references to the state,
    // so the state must outlive both.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<CompletedTasksSidebar> _panel;
    // A plain member, because the panel keeps working with its address. init() assigns a new value
    // to it rather than replacing the object.
    FakePrompter _prompter;
    QStringList _calls;
};

void TestCompletedTasksSidebar::init()
{
    // The clock comes first, so that everything built after it already sees the fixed time.
    _clock = std::make_unique<ScopedClock>(completedPanelNow, QTimeZone::utc());
    _state = std::make_unique<AppState>(AppStateOptions{});
    // The tests compare English texts, so the language is set rather than left to a default.
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _prompter = FakePrompter();
    _calls.clear();
    Node invoice = completedPanelNode(QStringLiteral("invoice"), QStringLiteral("March"), 2);
    invoice.body = QStringLiteral("Send the invoice");
    Node receipts = completedPanelNode(QStringLiteral("receipts"), QStringLiteral("Receipts"), 30);
    receipts.area = QStringLiteral("Finances");
    // The open node must not turn up in the panel: the count of 2 covers just the two completed
    // ones.
    board_fixture::seedNodes(
        _state->board(),
        NodeList::fromNodes(
            {invoice, receipts, Node(QStringLiteral("open"), QStringLiteral("Still open"))}));
}

void TestCompletedTasksSidebar::cleanup()
{
    // Reverse order of creation: the panel goes before the look and the state it was built on, and
    // the clock goes last.
    _panel.reset();
    _look.reset();
    _state.reset();
    _clock.reset();
}

CompletedTasksSidebar &TestCompletedTasksSidebar::makePanel()
{
    CompletedTasksSidebar::Inputs inputs;
    AppState *state = _state.get();
    inputs.completedTasks = [state] { return state->completion().completedTasks(); };
    // A coroutine, as the input expects a QCoro::Task<>. The node is taken by value so that the
    // coroutine keeps its own copy instead of a reference to the caller's.
    inputs.onToggleDone = [this](NodePtr node) -> QCoro::Task<> {
        _calls.append(QStringLiteral("toggle ") + node->id);
        co_return;
    };
    inputs.onSelect = [this](const NodePtr &node) { _calls.append("select " + node->id); };
    inputs.onDelete = [this](const QString &id) { _calls.append("delete " + id); };
    inputs.onClose = [this] { _calls.append(QStringLiteral("close")); };
    inputs.onReopenAll = [this] { _calls.append(QStringLiteral("reopen all")); };
    inputs.onClearAll = [this] { _calls.append(QStringLiteral("clear all")); };
    _panel = std::make_unique<CompletedTasksSidebar>(_state->board(), _state->settings(), *_state,
                                                     inputs);
    // Set before any click, so that the questions go to the fake, which answers from its list and
    // records what was asked.
    _panel->setPrompter(&_prompter);
    _panel->resize(CompletedTasksSidebar::panelWidth, 800);
    _panel->show();
    // QVERIFY leaves the function with a plain return, which does not compile in one that returns
    // a reference. The lambda returns void and makes it usable; on failure the test is marked as
    // failed, but makePanel() still hands out the panel.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_panel.get())); }();
    return *_panel;
}

void TestCompletedTasksSidebar::countSearchAndEmptyStates()
{
    CompletedTasksSidebar &panel = makePanel();
    QCOMPARE(panel.countText(), QStringLiteral("2"));
    QCOMPARE(panel.rows().size(), 2);
    // The invoice comes first, completed two hours before noon.
    QCOMPARE(panel.rows().first()->values().completion, QStringLiteral("Today, 10:00"));

    // The title of this node is "March"; the match comes from its body, "Send the invoice",
    // regardless of case.
    QTest::keyClicks(panel.searchField(), QStringLiteral("INVOICE"));
    QCOMPARE(panel.rows().size(), 1);
    QCOMPARE(panel.rows().first()->node()->id, QStringLiteral("invoice"));
    // The header counts the whole list.
    QCOMPARE(panel.countText(), QStringLiteral("2"));

    panel.searchField()->setText(QStringLiteral("nothing"));
    QVERIFY(panel.rows().isEmpty());
    QCOMPARE(panel.emptyTitle(), QStringLiteral("No results found"));
    QCOMPARE(panel.emptyText(), QStringLiteral("No results for \"nothing\""));
    // The clear icon empties the search.
    QAction *clear = panel.searchField()->actions().last();
    QVERIFY(clear->isVisible());
    clear->trigger();
    QCOMPARE(panel.rows().size(), 2);
    // The icon shows only while there is text to clear.
    QVERIFY(!clear->isVisible());
}

void TestCompletedTasksSidebar::rowButtonsCallOut()
{
    CompletedTasksSidebar &panel = makePanel();
    CompletedTaskRow *row = panel.rows().first();
    // The reopen button and the check button both end in onToggleDone, hence two equal "toggle"
    // entries.
    QTest::mouseClick(row->reopenButton(), Qt::LeftButton);
    QTest::mouseClick(row->checkButton(), Qt::LeftButton);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    // Aims at the middle of the row, 14 pixels from its top, to hit the row itself and not one of
    // its buttons.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 14));
    QTest::mouseClick(panel.headerCloseButton(), Qt::LeftButton);
    QTest::mouseClick(panel.closeButton(), Qt::LeftButton);
    // The full log also shows that a click on a button does not select the row as well, since
    // "select" appears once.
    QCOMPARE(_calls, (QStringList{"toggle invoice", "toggle invoice", "delete invoice",
                                  "select invoice", "close", "close"}));
    // Deleting asked nothing.
    QVERIFY(_prompter.asked.isEmpty());
}

void TestCompletedTasksSidebar::confirmationsAsk_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<ConfirmAnswer>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("reopen all, confirmed")
        << true << ConfirmAnswer::Confirmed << QStringList{"reopen all"};
    // Declined and Dismissed are different answers with the same outcome: nothing is called.
    QTest::newRow("reopen all, cancelled") << true << ConfirmAnswer::Declined << QStringList{};
    QTest::newRow("clear all, confirmed")
        << false << ConfirmAnswer::Confirmed << QStringList{"clear all"};
    QTest::newRow("clear all, a click beside it")
        << false << ConfirmAnswer::Dismissed << QStringList{};
}

void TestCompletedTasksSidebar::confirmationsAsk()
{
    QFETCH(bool, reopen);
    QFETCH(ConfirmAnswer, answer);
    QFETCH(QStringList, calls);
    CompletedTasksSidebar &panel = makePanel();
    // The answer has to be queued before the click, because the question and the resulting call
    // are checked straight after it, without waiting.
    _prompter.confirmAnswers = {answer};
    QTest::mouseClick(reopen ? panel.reopenAllButton() : panel.clearAllButton(), Qt::LeftButton);
    QCOMPARE(_prompter.asked.size(), 1);
    // Refers into the prompter's list, so nothing may ask again while it is in use.
    const ConfirmRequest &asked = _prompter.asked.first().confirm;
    QCOMPARE(asked.title, reopen ? QStringLiteral("Reopen all tasks?")
                                 : QStringLiteral("Clear completed tasks?"));
    QCOMPARE(asked.confirmLabel,
             reopen ? QStringLiteral("Reopen all") : QStringLiteral("Delete all"));
    QCOMPARE(asked.declineLabel, QStringLiteral("Cancel"));
    QCOMPARE(_calls, calls);
}

void TestCompletedTasksSidebar::withoutCompletedOnlyClose()
{
    // Replaces the nodes seeded by init(), and does so before the panel is built. The count of 0
    // at the end confirms that the two completed ones are gone.
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({Node(QStringLiteral("open"))}));
    CompletedTasksSidebar &panel = makePanel();
    // isVisible() is false for any child of a window that is not shown. The check means something
    // only because makePanel() has shown the panel, as the visible close button confirms.
    QVERIFY(!panel.reopenAllButton()->isVisible());
    QVERIFY(!panel.clearAllButton()->isVisible());
    QVERIFY(panel.closeButton()->isVisible());
    QCOMPARE(panel.emptyTitle(), QStringLiteral("Nothing completed yet"));
    QCOMPARE(panel.countText(), QStringLiteral("0"));
}

WEXO_WIDGET_TEST_MAIN(TestCompletedTasksSidebar)
#include "tst_completed_tasks_sidebar.moc"
