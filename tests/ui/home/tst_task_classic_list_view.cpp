// The classic list and its controls as a user meets them: groups that collapse and stay pinned,
// rows that select, complete and keep their widgets, banners, sort menu and status segments.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "detail/detail_glyph_button.h"
#include "fed_kit_look.h"
#include "home/list/task_aging_review_banner.h"
#include "home/list/task_classic_empty_state.h"
#include "home/list/task_classic_group_header.h"
#include "home/list/task_classic_list_view.h"
#include "home/list/task_classic_row.h"
#include "home/list/task_list_sort_menu.h"
#include "home/list/task_list_status_segments.h"
#include "selection/ui_segmented_track.h"
#include "settings/store/settings_store.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A Wednesday morning.
const QDateTime classicViewNow(QDate(2026, 3, 18), QTime(9, 0), QTimeZone::utc());

// Dates count from the fixed clock, so dueInDays 0 is today at 09:00, and leaving it out gives a
// task without a due date. The default age of one day stays below the 30 days of the aging hint.
// Each task is estimated at 20 minutes, which the group header's total relies on.
Node classicViewNode(const QString &id, std::optional<int> dueInDays = std::nullopt,
                     int createdDaysAgo = 1)
{
    Node node(id, QStringLiteral("Task ") + id);
    node.createdAt = classicViewNow.addDays(-createdDaysAgo);
    if (dueInDays)
        node.dueDate = classicViewNow.addDays(*dueInDays);
    node.estimateMin = 20;
    return node;
}

// Ids in the order in which the list returns its rows, so comparing two results checks order as
// well as content.
QStringList rowIds(const TaskClassicListView &list)
{
    QStringList ids;
    for (TaskClassicRow *row : list.rows())
        ids.append(row->node()->id);
    return ids;
}

} // namespace

// The list tests seed the board first, then call makeList() and read the widgets; after a later
// change to the state they call settle() before looking at widgets that follow it. The sort menu
// and the status segments are built directly on the board, without a list.
class TestTaskClassicListView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void headerCollapsesItsGroupAndStaysPinned();
    void rowsSelectCompleteAndStay();
    void bannersFollowReviewMode();
    void emptyStateCreates();
    void sortMenuSetsKeyAndDirection_data();
    void sortMenuSetsKeyAndDirection();
    void segmentsCountWhatTheSearchKeeps();

private:
    TaskClassicListView &makeList(QSize size = QSize(900, 600));
    void settle();

    // The order matters: members are destroyed from last to first, so the list goes before the
    // state whose board and settings it was given, and the clock goes last. cleanup() keeps the
    // same order.
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<TaskClassicListView> _list;
    // Filled by the callbacks that makeList() hands to the list, and emptied in init() for each
    // test.
    QStringList _selects;
    QStringList _toggles;
    int _creates = 0;
};

void TestTaskClassicListView::init()
{
    // The clock is fixed before the state exists, so nothing in the state is built on the real
    // time.
    _clock = std::make_unique<ScopedClock>(classicViewNow, QTimeZone::utc());
    _state = std::make_unique<AppState>(AppStateOptions{});
    // Several tests compare literal English texts.
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _selects.clear();
    _toggles.clear();
    _creates = 0;
}

// The test object lives on between test functions, so the widgets and the state are released here
// and not left to the destructor.
void TestTaskClassicListView::cleanup()
{
    _list.reset();
    _look.reset();
    _state.reset();
    _clock.reset();
}

// Called after seeding, so the list already shows the board's tasks when it returns. The reference
// stays valid until cleanup() or another call replaces the list.
TaskClassicListView &TestTaskClassicListView::makeList(QSize size)
{
    TaskClassicListView::Inputs inputs;
    inputs.onSelect = [this](const NodePtr &node) { _selects.append(node->id); };
    // A coroutine because the input expects a task. It never suspends, so the id is recorded by
    // the time the call returns.
    inputs.onToggle = [this](NodePtr node) -> QCoro::Task<> {
        _toggles.append(node->id);
        co_return;
    };
    inputs.onCreate = [this] { ++_creates; };
    _list = std::make_unique<TaskClassicListView>(_state->board(), _state->settings(), inputs);
    _list->resize(size);
    _list->show();
    // QVERIFY contains a plain return, which does not compile in a function that returns a
    // reference, hence the lambda. A failure is recorded but does not leave makeList().
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_list.get())); }();
    settle();
    return *_list;
}

// Pending changes of settings and board are delivered first, and the events they cause are
// processed after that. The other way round, widgets could still show the earlier state.
void TestTaskClassicListView::settle()
{
    _state->settings().flushChanges();
    _state->board().flushChanges();
    QCoreApplication::processEvents();
}

void TestTaskClassicListView::headerCollapsesItsGroupAndStaysPinned()
{
    // Two tasks due today, and 30 without a date to make the second group long enough to scroll
    // into.
    QList<Node> nodes{classicViewNode(QStringLiteral("t1"), 0), classicViewNode("t2", 0)};
    for (int i = 0; i < 30; ++i)
        nodes.append(classicViewNode(QStringLiteral("n%1").arg(i)));
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
    TaskClassicListView &list = makeList();
    TaskClassicGroupHeader *today = list.headerOf(QStringLiteral("today"));
    QVERIFY(today);
    QCOMPARE(today->inputs().count, 2);
    // Two tasks of 20 minutes each.
    QCOMPARE(today->timeText(), QStringLiteral("40 min"));
    const QStringList before = rowIds(list);
    QCOMPARE(before.mid(0, 2), (QStringList{"t1", "t2"}));

    QTest::mouseClick(today, Qt::LeftButton, {}, QPoint(60, today->height() / 2));
    QVERIFY(list.collapsed().contains(QStringLiteral("today")));
    QVERIFY(!list.rowOf(QStringLiteral("t1")));
    // The count belongs to the group, not to the visible rows, so it stays 2 while collapsed.
    QCOMPARE(list.headerOf(QStringLiteral("today"))->inputs().count, 2);
    QCOMPARE(list.headerOf(QStringLiteral("today"))->chevronAngle(), -90.0);
    // Sent to the header pointer from before the collapse, so the widget has to survive it. The
    // key opens the group again and the rows return in their old order.
    QTest::keyClick(today, Qt::Key_Return);
    QCOMPARE(rowIds(list), before);

    // Scrolled into the "no date" group, its header stays at the top of the view, above rows.
    TaskClassicGroupHeader *undated = list.headerOf(QStringLiteral("no_date"));
    // Read before scrolling, because a pinned header's y() moves along with the scroll position.
    const int sectionTop = undated->y();
    list.verticalBar()->setValue(sectionTop + 300);
    QCOMPARE(undated->y(), list.verticalBar()->value());
    // The topmost child at the header's centre is the header itself, so no row covers it.
    QCOMPARE(list.content()->childAt(undated->geometry().center()), undated);
    // "Today" went with its own section: it rests at the section's end, out of view.
    QVERIFY(today->geometry().bottom() < list.verticalBar()->value());
    // QRect::bottom() lies one pixel inside the edge, so adding 1 gives the edge itself. The right
    // side is the widget that holds the row of "t2".
    QCOMPARE(today->geometry().bottom() + 1,
             list.rowOf(QStringLiteral("t2"))->parentWidget()->geometry().bottom() + 1);
}

void TestTaskClassicListView::rowsSelectCompleteAndStay()
{
    board_fixture::seedNodes(_state->board(),
                             NodeList::fromNodes({classicViewNode(QStringLiteral("a"), 0),
                                                  classicViewNode(QStringLiteral("b"), 0)}));
    TaskClassicListView &list = makeList();
    TaskClassicRow *a = list.rowOf(QStringLiteral("a"));
    TaskClassicRow *b = list.rowOf(QStringLiteral("b"));
    QVERIFY(a && b);
    QTest::mouseClick(a, Qt::LeftButton, {}, a->rect().center());
    QCOMPARE(_selects, QStringList{"a"});
    // The check box is an area inside the row, not a widget of its own. A click there must toggle
    // only, so the number of selections stays at 1.
    QTest::mouseClick(a, Qt::LeftButton, {}, a->checkBox().center().toPoint());
    QCOMPARE(_toggles, QStringList{"a"});
    QCOMPARE(_selects.size(), 1);
    // Without children the zoom button is a row tap until the pointer is on the row.
    QVERIFY(!b->model().zoomAlways);

    // An edit rebuilds the edited row's model only; both keep their widgets.
    const ClassicRowModel bBefore = b->model();
    Node renamed = *_state->board().findNodeById(QStringLiteral("a"));
    renamed.title = QStringLiteral("Renamed");
    _state->board().updateNode(renamed);
    settle();
    // These compare pointers: the same widget objects must still be there after the edit. The
    // model of "b" is compared by value.
    QCOMPARE(list.rowOf(QStringLiteral("a")), a);
    QCOMPARE(list.rowOf(QStringLiteral("b")), b);
    QCOMPARE(a->model().title, QStringLiteral("Renamed"));
    QVERIFY(b->model() == bBefore);
}

void TestTaskClassicListView::bannersFollowReviewMode()
{
    // "old" was created 45 days ago and "new" one day ago, so only the first is past 30 days and
    // the hint counts 1.
    board_fixture::seedNodes(_state->board(),
                             NodeList::fromNodes({classicViewNode(QStringLiteral("old"), {}, 45),
                                                  classicViewNode(QStringLiteral("new"))}));
    TaskClassicListView &list = makeList();
    TaskAgingReviewBanner *hint = list.hintBanner();
    QVERIFY(hint->isVisible());
    QVERIFY(!list.reviewBanner()->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("1 tasks have been open for more than 30 days."));
    QVERIFY(hint->closeButton()->isVisible());

    QTest::mouseClick(hint->actionButton(), Qt::LeftButton);
    // The filter is set by the click itself, while the banners and rows are checked only after
    // settle().
    QVERIFY(_state->filters().listReviewAging());
    settle();
    QVERIFY(list.reviewBanner()->isVisible());
    QVERIFY(!list.reviewBanner()->closeButton()->isVisible());
    QVERIFY(!list.hintBanner()->isVisible());
    QCOMPARE(rowIds(list), QStringList{"old"});

    QTest::mouseClick(list.reviewBanner()->actionButton(), Qt::LeftButton);
    settle();
    QVERIFY(!_state->filters().listReviewAging());
    QTest::mouseClick(list.hintBanner()->closeButton(), Qt::LeftButton);
    // Closing takes effect at once, without settle(), and the list remembers that the hint was
    // dismissed.
    QVERIFY(!list.hintBanner()->isVisible());
    QVERIFY(list.hintDismissed());
}

void TestTaskClassicListView::emptyStateCreates()
{
    board_fixture::seedNodes(_state->board(),
                             NodeList::fromNodes({classicViewNode(QStringLiteral("old"), {}, 45)}));
    // The only task is open, so the "done" filter leaves no rows from the start.
    _state->filters().setListStatusFilter(QStringLiteral("done"));
    TaskClassicListView &list = makeList();
    QVERIFY(list.emptyState()->isVisible());
    QVERIFY(!list.scrollArea()->isVisible());
    QCOMPARE(list.emptyState()->title(), QStringLiteral("No tasks found"));
    QTest::mouseClick(list.emptyState()->createButton(), Qt::LeftButton);
    QCOMPARE(_creates, 1);
}

void TestTaskClassicListView::sortMenuSetsKeyAndDirection_data()
{
    // "choice" is the data of the menu action to trigger; the other two columns are the expected
    // result. Data starting with "__" sets the direction and keeps the key. A plain name sets the
    // key and brings its own direction: from score descending, "title" turns to ascending while
    // "stars" stays descending.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("ascending");
    QTest::newRow("title while descending") << "title"
                                            << "title" << true;
    QTest::newRow("stars") << "stars"
                           << "stars" << false;
    QTest::newRow("the marked direction again") << "__desc"
                                                << "score" << false;
    QTest::newRow("ascending") << "__asc"
                               << "score" << true;
}

void TestTaskClassicListView::sortMenuSetsKeyAndDirection()
{
    QFETCH(QString, choice);
    QFETCH(QString, sort);
    QFETCH(bool, ascending);
    TaskListSortMenu menu(_state->board());
    QCOMPARE(menu.label(), QStringLiteral("Score"));
    // The caller owns the menu that buildMenu() returns.
    std::unique_ptr<QMenu> items(menu.buildMenu());
    QAction *chosen = nullptr;
    QStringList checked;
    for (QAction *action : items->actions()) {
        if (action->data().toString() == choice)
            chosen = action;
        if (action->isChecked())
            checked.append(action->data().toString());
    }
    // Two actions are checked at once, the key and the direction. This is also the starting point
    // for each row of the table.
    QCOMPARE(checked, (QStringList{"score", "__desc"}));
    QVERIFY(chosen);
    chosen->trigger();
    QCOMPARE(_state->filters().listSort(), sort);
    QCOMPARE(_state->filters().listSortAscending(), ascending);
}

void TestTaskClassicListView::segmentsCountWhatTheSearchKeeps()
{
    Node starred = classicViewNode(QStringLiteral("tax"), 0);
    starred.title = QStringLiteral("Tax return");
    starred.stars = 2;
    Node done = classicViewNode(QStringLiteral("done"));
    done.title = QStringLiteral("Tax receipts");
    done.status = QStringLiteral("done");
    board_fixture::seedNodes(
        _state->board(), NodeList::fromNodes({starred, done, classicViewNode(QStringLiteral("gym")),
                                              classicViewNode("call", 1)}));
    TaskListStatusSegments segments(_state->board());
    segments.show();
    // "tax", "gym" and "call" are open, which makes 3, and the last number is the one done task.
    // Searching for "tax" drops "gym" and "call", so the first number falls to 1, while "Tax
    // receipts" keeps the last at 1.
    QCOMPARE(segments.shownCounts(), (QList<qint64>{3, 1, 1, 1}));
    _state->filters().setSearchQuery(QStringLiteral("tax"));
    QTRY_COMPARE(segments.shownCounts(), (QList<qint64>{1, 1, 1, 1}));

    _state->filters().setListReviewAging(true);
    _state->filters().setListStatusFilter(QStringLiteral("open"));
    // Setting the status filter to "open" directly leaves review mode on, so its end below comes
    // from the click.
    QVERIFY(_state->filters().listReviewAging());
    // Choosing "done" on the track ends review mode.
    segments.resize(segments.sizeHint());
    QCoreApplication::processEvents();
    // The boxes are read only after resizing and processing events, so that the click lands on the
    // laid-out segment. Index 3 is "done", the fourth count above.
    const QRectF doneBox = segments.track()->segmentBoxes().at(3);
    QTest::mouseClick(segments.track(), Qt::LeftButton, {}, doneBox.center().toPoint());
    QCOMPARE(_state->filters().listStatusFilter(), QStringLiteral("done"));
    QVERIFY(!_state->filters().listReviewAging());
}

WEXO_WIDGET_TEST_MAIN(TestTaskClassicListView)
#include "tst_task_classic_list_view.moc"
