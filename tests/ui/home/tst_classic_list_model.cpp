// The classic list's model: which nodes show, in which order, in which groups, with which banners.
#include "home/list/classic_list_model.h"
#include "time/scoped_clock.h"

#include "test_registry.h"

#include <QTest>

namespace {

// Checks what ClassicListModel::build makes of a handful of nodes at one fixed moment. A test
// lists ClassicCase values in a ClassicFixture, sets the filter, sort, search or collapse state
// and calls the fixture's build(), which turns the cases into nodes and lookup callbacks and hands
// them to the model. The assertions then read the visible nodes, the groups, or the banner flags
// and the aging count. Dates in the cases are day offsets from classicListNow, and the clock is
// pinned to the same moment, so the results do not depend on the day of the run.
const QTimeZone classicListZone = QTimeZone::utc();
// A Wednesday.
const QDateTime classicListNow(QDate(2026, 3, 18), QTime(10, 0), QTimeZone::utc());

// The tests fill this with designated initializers, which must follow the order of declaration, so
// moving a field can break their compilation. The defaults describe an open, undated node without
// a parent, created yesterday and so too young to count as aging; a case names just what matters
// to it.
struct ClassicCase
{
    QString id;
    QString status = QStringLiteral("open");
    int createdDaysAgo = 1;
    std::optional<int> dueInDays = {};
    std::optional<int> deadlineInDays = {};
    std::optional<qint64> estimate = {};
    // Score and critical never reach the Node. ClassicFixture::build() hands them to the model
    // through the score callback.
    double score = 0;
    bool critical = false;
    QString title = {};
    qint64 stars = 0;
    std::optional<QString> parent = {};
};

NodePtr classicNode(const ClassicCase &c)
{
    // Without a title the id serves as one, so ids matter to searches and to sorting by title.
    Node node(c.id, c.title.isEmpty() ? c.id : c.title);
    node.status = c.status;
    node.createdAt = classicListNow.addDays(-c.createdDaysAgo);
    // An unset offset leaves the date unset, while 0 is a real date, today at 10:00. An offset of
    // 2 gives Friday, 20 March, 10:00.
    if (c.dueInDays)
        node.dueDate = classicListNow.addDays(*c.dueInDays);
    if (c.deadlineInDays)
        node.deadline = classicListNow.addDays(*c.deadlineInDays);
    node.estimateMin = c.estimate;
    node.stars = c.stars;
    node.parentId = c.parent;
    return std::make_shared<const Node>(node);
}

struct ClassicFixture
{
    QList<ClassicCase> cases;
    ClassicListSettings settings;
    QSet<QString> collapsed;
    bool dismissed = false;
    QHash<QString, qint64> totals;

    ClassicListModel build() const
    {
        QList<NodePtr> nodes;
        QHash<QString, std::pair<double, bool>> scores;
        for (const ClassicCase &c : cases) {
            nodes.append(classicNode(c));
            scores.insert(c.id, {c.score, c.critical});
        }
        ClassicListFacts reads;
        // The callback holds its own copy of the scores. An id missing from the hash gives {0,
        // false}.
        reads.score = [scores](const Node &node) { return scores.value(node.id); };
        // Reads totals through the fixture, which must therefore outlive the callback. A node
        // without an entry totals 0 minutes.
        reads.totalEstimate = [this](const Node &node) { return totals.value(node.id); };
        return ClassicListModel::build(nodes, settings, reads, classicListNow, collapsed, dismissed,
                                       Translator::english());
    }
};

// Keeps the order of the list, so one QCOMPARE checks both which nodes are there and how they are
// sorted.
QStringList idsOf(const QList<NodePtr> &nodes)
{
    QStringList ids;
    for (const NodePtr &node : nodes)
        ids.append(node->id);
    return ids;
}

QStringList groupKeysOf(const ClassicListModel &model)
{
    QStringList keys;
    for (const ClassicListGroup &group : model.groups)
        keys.append(group.key);
    return keys;
}

} // namespace

class TestClassicListModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function and each data row, so no
    // row inherits a clock from the one before.
    void init() { _clock.emplace(classicListNow, classicListZone); }
    void cleanup() { _clock.reset(); }

    // The child is done as well but stays out because it has a parent. The missed deadline of "a"
    // opens no overdue group, since the done list is not grouped at all.
    void doneIsOneFlatList()
    {
        ClassicFixture fx;
        fx.cases = {{.id = "open"},
                    {.id = "a", .status = "done", .deadlineInDays = -3},
                    {.id = "child", .status = "done", .parent = QStringLiteral("a")}};
        fx.settings.statusFilter = QStringLiteral("done");
        const ClassicListModel model = fx.build();
        QVERIFY(!model.grouped);
        QVERIFY(model.groups.isEmpty());
        QCOMPARE(idsOf(model.visible), QStringList{"a"});
    }

    void reviewShowsOnlyAgingOldestFirst()
    {
        ClassicFixture fx;
        // The age limit lies between these values: 29 days is too young, 40 days is old enough.
        // oldDone has the same age as older but is finished, so it neither shows nor counts, which
        // leaves an agingCount of 2.
        fx.cases = {{.id = "young", .createdDaysAgo = 29},
                    {.id = "old", .createdDaysAgo = 40},
                    {.id = "older", .createdDaysAgo = 90},
                    {.id = "oldDone", .status = "done", .createdDaysAgo = 90}};
        // What setListReviewAging on leaves: created, ascending.
        fx.settings.reviewAging = true;
        fx.settings.sort = QStringLiteral("created");
        fx.settings.ascending = true;
        const ClassicListModel model = fx.build();
        QCOMPARE(idsOf(model.visible), (QStringList{"older", "old"}));
        // Review drops the groups for one flat list and shows its own banner instead of the hint.
        QVERIFY(!model.grouped);
        QVERIFY(model.reviewBanner);
        QVERIFY(!model.hintBanner);
        QCOMPARE(model.agingCount, 2);
    }

    void groupsByDate_data()
    {
        QTest::addColumn<std::optional<int>>("due");
        QTest::addColumn<std::optional<int>>("deadline");
        QTest::addColumn<QString>("group");
        using O = std::optional<int>;
        // A past dueDate only moves the node to today; in the next row it is the past deadline
        // that makes it overdue.
        QTest::newRow("past work-on date, no deadline") << O(-3) << O() << "today";
        QTest::newRow("past deadline") << O() << O(-1) << "overdue";
        QTest::newRow("past work-on date, deadline ahead") << O(-3) << O(5) << "today";
        QTest::newRow("tomorrow") << O(1) << O() << "tomorrow";
        // Wednesday plus two days is Friday, 20 March, still in the running week. Nine days on, 27
        // March, falls under "later".
        QTest::newRow("Friday") << O(2) << O() << "this_week";
        QTest::newRow("next week") << O() << O(9) << "later";
        QTest::newRow("no date") << O() << O() << "no_date";
    }

    void groupsByDate()
    {
        QFETCH(std::optional<int>, due);
        QFETCH(std::optional<int>, deadline);
        QFETCH(QString, group);
        ClassicFixture fx;
        fx.cases = {{.id = "n", .dueInDays = due, .deadlineInDays = deadline}};
        const ClassicListModel model = fx.build();
        QVERIFY(model.grouped);
        // With a single node, comparing the whole key list also shows that groups without nodes
        // are left out.
        QCOMPARE(groupKeysOf(model), QStringList{group});
    }

    void headersCountAndSumTheGroup()
    {
        ClassicFixture fx;
        // "plain" is listed first yet belongs to today, so the expected order, overdue before
        // today, cannot come from the input.
        fx.cases = {{.id = "plain", .dueInDays = 0},
                    {.id = "a", .deadlineInDays = -2, .estimate = 60},
                    {.id = "b", .deadlineInDays = -1, .estimate = 0},
                    {.id = "parent", .deadlineInDays = -1}};
        // A node without its own estimate counts its open descendants'.
        fx.totals.insert(QStringLiteral("parent"), 30);
        // Holds group keys, not the translated labels.
        fx.collapsed = {QStringLiteral("today")};
        const ClassicListModel model = fx.build();
        QCOMPARE(groupKeysOf(model), (QStringList{"overdue", "today"}));
        const ClassicListGroup &overdue = model.groups.at(0);
        QCOMPARE(overdue.label, QStringLiteral("Overdue"));
        QCOMPARE(overdue.count, 3);
        // 60 from "a", 0 from "b" and 30 from the total entered for "parent" make 90.
        QCOMPARE(overdue.minutes, 90);
        QVERIFY(overdue.overdue && !overdue.collapsed);
        // Collapsed, the header keeps its count; nothing to sum, no time.
        const ClassicListGroup &today = model.groups.at(1);
        QVERIFY(today.collapsed);
        QCOMPARE(today.count, 1);
        QCOMPARE(today.minutes, 0);
    }

    void sorting_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("due ascending: undated last")
            << "due" << true << QStringList{"soon", "late", "undated", "critical", "high"};
        // Not the ascending order reversed: the undated nodes move to the front but keep their
        // input order among themselves, undated, critical, high.
        QTest::newRow("due descending: undated first")
            << "due" << false << QStringList{"undated", "critical", "high", "late", "soon"};
        // The critical flag ranks before the number: 20 with the flag comes first, then 900, 5, 4
        // and 3.
        QTest::newRow("critical 20 above 900")
            << "score" << false << QStringList{"critical", "high", "undated", "soon", "late"};
        // The titles run Aa, bb, Cc, dd, uu. Comparing by character code would put Cc before bb.
        QTest::newRow("title ascending, ignoring case")
            << "title" << true << QStringList{"late", "soon", "critical", "high", "undated"};
        // 3 stars first, then late and soon with 1 each, then undated and critical with 0.
        QTest::newRow("stars descending, ties keep the board's order")
            << "stars" << false << QStringList{"high", "late", "soon", "undated", "critical"};
    }

    void sorting()
    {
        QFETCH(QString, sort);
        QFETCH(bool, ascending);
        QFETCH(QStringList, order);
        ClassicFixture fx;
        // All in "no_date" or beyond this week, so one flat done-free order shows in one group.
        fx.cases = {{.id = "undated", .score = 5, .title = "uu"},
                    {.id = "late", .dueInDays = 30, .score = 3, .title = "Aa", .stars = 1},
                    {.id = "soon", .dueInDays = 20, .score = 4, .title = "bb", .stars = 1},
                    {.id = "critical", .score = 20, .critical = true, .title = "Cc"},
                    {.id = "high", .score = 900, .title = "dd", .stars = 3}};
        // The done filter gives one ungrouped list, so visible can be compared as a whole. Each
        // case then needs the status done, or the filter would drop it.
        fx.settings.statusFilter = QStringLiteral("done");
        for (ClassicCase &c : fx.cases)
            c.status = QStringLiteral("done");
        fx.settings.sort = sort;
        fx.settings.ascending = ascending;
        QCOMPARE(idsOf(fx.build().visible), order);
    }

    // The node is old enough to count, but the search leaves nothing visible. The count still says
    // 1, while an empty list shows neither banner.
    void emptyShowsNoBanner()
    {
        ClassicFixture fx;
        fx.cases = {{.id = "old", .createdDaysAgo = 60}};
        fx.settings.searchQuery = QStringLiteral("nothing like it");
        const ClassicListModel model = fx.build();
        QVERIFY(model.empty);
        QVERIFY(!model.hintBanner && !model.reviewBanner);
        QCOMPARE(model.agingCount, 1);
    }

    void hintCountsAgingTheSearchHides()
    {
        ClassicFixture fx;
        // "tax" finds "Tax" and "Tax form". Old and older count as aging although the search hides
        // older; child is 70 days old too but has a parent and is left out, hence 2.
        fx.cases = {{.id = "old", .createdDaysAgo = 60, .title = "Tax"},
                    {.id = "older", .createdDaysAgo = 70, .title = "Boxes"},
                    {.id = "child", .createdDaysAgo = 70, .parent = QStringLiteral("old")},
                    {.id = "new", .title = "Tax form"}};
        fx.settings.searchQuery = QStringLiteral("tax");
        ClassicListModel model = fx.build();
        QCOMPARE(idsOf(model.visible).size(), 2);
        QVERIFY(model.hintBanner);
        QCOMPARE(model.agingCount, 2);
        fx.dismissed = true;
        QVERIFY(!fx.build().hintBanner);
    }

private:
    std::optional<ScopedClock> _clock;
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition.
WEXO_TEST_GUILESS_MAIN(TestClassicListModel)
#include "tst_classic_list_model.moc"
