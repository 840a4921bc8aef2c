// The detail panel's rules without widgets: kinds, row values, the copies it hands on, the link
// address, the subnode order and the open editor.
#include "detail/detail_sidebar_model.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Noon of a Wednesday, so yesterday, today and tomorrow are plain calendar days.
const QDateTime noon(QDate(2026, 3, 11), QTime(12, 0), berlin);

// The id is fixed to "n1", so two nodes built here count as the same node; a test that needs a
// different one constructs it by hand. Facets are assigned only when given, so an empty list
// leaves whatever the Node constructor set up for the kind.
Node ofKind(const QString &kind, const QStringList &facets = {})
{
    Node node(QStringLiteral("n1"), QStringLiteral("Item"), kind);
    if (!facets.isEmpty())
        node.facets = facets;
    return node;
}

// Takes today from the same instant that init() pins the clock to, so relative wording such as
// "Tomorrow" and the stamps from DomainClock agree. Fields not set here, such as edgeCount, keep
// their defaults.
DetailFacts english()
{
    DetailFacts facts;
    facts.today = noon.date();
    facts.texts = Translator::english();
    return facts;
}

// Takes the node by value, so the model gets a snapshot of its own: a test can go on editing its
// local node without changing what the model holds.
NodePtr ptr(Node node)
{
    return std::make_shared<const Node>(std::move(node));
}

// The id doubles as the title, and only parentId ties the node to its parent; goalId is left
// alone, which the goal test depends on.
Node child(const QString &id, const QString &parent)
{
    Node node(id, id);
    node.parentId = parent;
    return node;
}

} // namespace

// Each test builds its own nodes and model; the pinned clock is the only state they share. QtTest
// pairs a slot with the one of the same name ending in _data and runs it once per row.
class TestDetailSidebarModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row, after the _data slot has filled the table, so rows hold offsets such
    // as a number of days rather than times read from the clock. The pinned time is what lets
    // stamps be compared for equality.
    void init() { _clock.emplace(noon, berlin); }
    // QtTest calls this after a failed row as well, so the clock object never outlives the row it
    // was made for.
    void cleanup() { _clock.reset(); }

    void kinds_data();
    void kinds();
    void linkRowsAndBody();
    void savedBody_data();
    void savedBody();
    void reminderFollowsDeadline();
    void workOnClearAndFixedStart();
    void pickedDayLandsOnTheGivenCopy();
    void deadlineDanger_data();
    void deadlineDanger();
    void effort_data();
    void effort();
    void goalSubnodesAndConnections();
    void criticalSubnodeLeads();
    void openEditorFollowsIdentity();
    void pickerRanges();

private:
    // Optional because the test object lives through the whole run, while the clock has to be
    // built and destroyed around each row.
    std::optional<ScopedClock> _clock;
};

void TestDetailSidebarModel::kinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("facets");
    QTest::addColumn<bool>("note");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("goal");
    QTest::addColumn<bool>("drop");
    QTest::newRow("task takes drops") << "task" << QStringList() << false << false << false << true;
    QTest::newRow("goal refuses drops")
        << "goal" << QStringList() << false << false << true << false;
    QTest::newRow("note refuses drops")
        << "note" << QStringList() << true << false << false << false;
    // The note flag reads every facet; drops follow the first kind.
    QTest::newRow("task with a note facet")
        << "task" << QStringList{"task", "note"} << true << false << false << true;
    QTest::newRow("link by its kind") << "link" << QStringList() << false << true << false << false;
    // A file sets none of the three kind flags and still refuses drops, so drop cannot be derived
    // from the other flags being false.
    QTest::newRow("file") << "file" << QStringList() << false << false << false << false;
}

void TestDetailSidebarModel::kinds()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, facets);
    QFETCH(bool, note);
    QFETCH(bool, link);
    QFETCH(bool, goal);
    QFETCH(bool, drop);
    const DetailKinds kinds = DetailKinds::of(ofKind(kind, facets));
    QCOMPARE(kinds.note, note);
    QCOMPARE(kinds.link, link);
    QCOMPARE(kinds.goal, goal);
    QCOMPARE(kinds.drop, drop);
}

void TestDetailSidebarModel::linkRowsAndBody()
{
    Node link = ofKind("link");
    link.body = QStringLiteral("  https://x.org  ");
    const DetailRows rows = DetailSidebarModel::rowsFor(link, english());
    QVERIFY(rows.linkRow);
    QCOMPARE(rows.linkValue, QStringLiteral("https://x.org"));
    QVERIFY(!rows.descriptionSection);

    // An address typed away to nothing clears the body.
    DetailSidebarModel model(ptr(link));
    // Only the model's draft is emptied; the node handed to savedBody() still carries the address.
    // A cleared result therefore shows that the draft wins over the node's own body.
    model.setBodyText(QString());
    const Node saved = model.savedBody(link);
    QVERIFY(!saved.body.has_value());

    // The counterpart to the link: a task shows the description and no link row, and the file
    // section appears for a file but not for a task.
    const DetailRows task = DetailSidebarModel::rowsFor(ofKind("task"), english());
    QVERIFY(!task.linkRow);
    QVERIFY(task.descriptionSection);
    QVERIFY(!task.fileSection);
    QVERIFY(DetailSidebarModel::rowsFor(ofKind("file"), english()).fileSection);
}

void TestDetailSidebarModel::savedBody_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "-" for no body
    QTest::newRow("trimmed") << "  Notes\n\n"
                             << "Notes";
    QTest::newRow("blanks clear") << " \n\t "
                                  << "-";
    QTest::newRow("inner blanks stay") << "a  b"
                                       << "a  b";
}

void TestDetailSidebarModel::savedBody()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Node node = ofKind("task");
    node.body = QStringLiteral("old");
    // An old stamp, so that finding the current time in the saved copy proves savedBody() set it.
    node.touchedAt = noon.addDays(-20);
    DetailSidebarModel model(ptr(node));
    QCOMPARE(model.bodyText(), QStringLiteral("old"));
    model.setBodyText(typed);
    const Node saved = model.savedBody(node);
    // A missing body reads as "-", while a body that is present but empty would read as "" and
    // fail the blanks row. Blank text must be stored as no body at all.
    QCOMPARE(saved.body.value_or(QStringLiteral("-")), stored);
    QCOMPARE(saved.touchedAt, DomainClock::now());
    QCOMPARE(saved.updatedAt, DomainClock::now());
}

void TestDetailSidebarModel::reminderFollowsDeadline()
{
    Node node = ofKind("task");
    // Reminder days alone do not bring up the row; it also needs a deadline.
    node.reminderDays = 2;
    QVERIFY(!DetailSidebarModel::rowsFor(node, english()).reminderRow);

    node.deadline = noon.addDays(5);
    const QString shown = DetailSidebarModel::rowsFor(node, english()).reminder;
    QVERIFY(DetailSidebarModel::rowsFor(node, english()).reminderRow);

    const Node cleared = DetailSidebarModel::clearedDeadline(node);
    QVERIFY(!cleared.deadline);
    // Clearing the deadline hides the reminder but keeps its 2 days, so picking a new deadline
    // brings the old choice back.
    QCOMPARE(cleared.reminderDays, std::optional<qint64>(2));
    QVERIFY(!DetailSidebarModel::rowsFor(cleared, english()).reminderRow);

    const Node again = DetailSidebarModel::withDeadline(cleared, noon.date().addDays(3));
    QVERIFY(DetailSidebarModel::rowsFor(again, english()).reminderRow);
    // The deadline is now 3 days off instead of 5, yet the text is the same: it depends on the
    // reminder days, not on the deadline's date.
    QCOMPARE(DetailSidebarModel::rowsFor(again, english()).reminder, shown);
}

void TestDetailSidebarModel::workOnClearAndFixedStart()
{
    Node node = ofKind("task");
    node.dueDate = noon.addDays(1);
    node.hardStart = true;
    QCOMPARE(DetailSidebarModel::rowsFor(node, english()).workOn,
             QStringLiteral("Tomorrow · fixed start"));
    node.hardStart = false;
    QCOMPARE(DetailSidebarModel::rowsFor(node, english()).workOn, QStringLiteral("Tomorrow"));

    // Switched on again so that the check below shows clearing the day also drops the fixed start,
    // which would otherwise wait for the next day picked.
    node.hardStart = true;
    const Node cleared = DetailSidebarModel::clearedWorkOn(node);
    QVERIFY(!cleared.dueDate);
    QVERIFY(!cleared.hardStart);
    QCOMPARE(DetailSidebarModel::rowsFor(cleared, english()).workOn, QString());
}

void TestDetailSidebarModel::pickedDayLandsOnTheGivenCopy()
{
    Node node = ofKind("task");
    node.title = QStringLiteral("renamed meanwhile");
    const Node picked = DetailSidebarModel::withWorkOn(node, QDate(2026, 3, 20));
    QCOMPARE(picked.title, node.title);
    QCOMPARE(picked.dueDate->toTimeZone(berlin).date(), QDate(2026, 3, 20));
    // A picked day is stored as midnight in Berlin. The conversion before comparing matters:
    // midnight on 20 March there is 23:00 UTC on the 19th, so reading the date in another zone
    // could be a day off.
    QCOMPARE(picked.dueDate->toTimeZone(berlin).time(), QTime(0, 0));
    QCOMPARE(picked.updatedAt, DomainClock::now());
}

void TestDetailSidebarModel::deadlineDanger_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("danger");
    QTest::newRow("open, today") << 0 << "open" << true;
    // Being done quiets a deadline that falls today, as the next row shows, but not one that has
    // already passed.
    QTest::newRow("done, passed") << -1 << "done" << true;
    QTest::newRow("done, today") << 0 << "done" << false;
    QTest::newRow("open, next week") << 7 << "open" << false;
}

void TestDetailSidebarModel::deadlineDanger()
{
    QFETCH(int, days);
    QFETCH(QString, status);
    QFETCH(bool, danger);
    Node node = ofKind("task");
    node.status = status;
    node.deadline = noon.addDays(days);
    QCOMPARE(DetailSidebarModel::rowsFor(node, english()).deadlineDanger, danger);
    // Without a deadline the flag is off whatever the status, including for rows that were in
    // danger a moment ago.
    node.deadline.reset();
    QVERIFY(!DetailSidebarModel::rowsFor(node, english()).deadlineDanger);
}

void TestDetailSidebarModel::effort_data()
{
    QTest::addColumn<int>("next"); // -1: none
    QTest::addColumn<int>("own");  // -1: none
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("shown");
    QTest::newRow("alone") << -1 << 30 << 30 << "30 min";
    // The next step leads and the subtree total follows the slash; the node's own 45 minutes are
    // not shown. When both values are equal, as in the next row, the text appears once.
    QTest::newRow("next step and subtree") << 30 << 45 << 120 << "30 min /2 h";
    QTest::newRow("equal values once") << 60 << -1 << 60 << "1 h";
    QTest::newRow("only a total") << -1 << -1 << 90 << "1 h 30";
    QTest::newRow("none") << -1 << -1 << 0 << "";
}

void TestDetailSidebarModel::effort()
{
    QFETCH(int, next);
    QFETCH(int, own);
    QFETCH(int, total);
    QFETCH(QString, shown);
    // Turns the table's -1 into no value, while 0 would stay a real value. The total is passed as
    // it is, with 0 standing for none.
    const auto opt = [](int v) { return v < 0 ? std::nullopt : std::optional<qint64>(v); };
    QCOMPARE(DetailSidebarModel::effortText(opt(next), opt(own), total), shown);
}

void TestDetailSidebarModel::goalSubnodesAndConnections()
{
    const Node goal = ofKind("goal");
    Node linked(QStringLiteral("linked"), QStringLiteral("linked"));
    linked.goalId = goal.id;
    // The list holds one node tied by goalId and one by parentId. A goal lists only the first, so
    // "sub" must not turn up, nor the goal itself.
    const NodeList all = NodeList::fromNodes({goal, linked, child("sub", goal.id)});
    const auto flat = [](const Node &) { return ContainerScoreInfo(); };
    const QList<NodePtr> subnodes = DetailSidebarModel::subnodes(goal, all, flat);
    QCOMPARE(subnodes.size(), 1);
    QCOMPARE(subnodes.first()->id, QStringLiteral("linked"));

    DetailFacts facts = english();
    DetailRows rows = DetailSidebarModel::rowsFor(goal, facts);
    QVERIFY(rows.goalSection);
    QVERIFY(!rows.connectionsSection);
    // A goal shows its connections only once it has an edge, whereas a task shows the section even
    // with the default facts.
    facts.edgeCount = 1;
    QVERIFY(DetailSidebarModel::rowsFor(goal, facts).connectionsSection);
    QVERIFY(DetailSidebarModel::rowsFor(ofKind("task"), english()).connectionsSection);
}

void TestDetailSidebarModel::criticalSubnodeLeads()
{
    const Node parent = ofKind("task");
    const NodeList all = NodeList::fromNodes(
        {child("high", parent.id), child("critical", parent.id), child("low", parent.id)});
    const auto scores = [](const Node &node) {
        ContainerScoreInfo info;
        // The critical node scores just 5 against 900, so it can come first only through its flag.
        // The other two then follow by falling score, 900 before 1.
        info.score = node.id == QLatin1String("high") ? 900 : node.id == "critical" ? 5 : 1;
        info.critical = node.id == QLatin1String("critical");
        return info;
    };
    QStringList order;
    for (const NodePtr &node : DetailSidebarModel::subnodes(parent, all, scores))
        order.append(node->id);
    QCOMPARE(order, (QStringList{"critical", "high", "low"}));
}

void TestDetailSidebarModel::openEditorFollowsIdentity()
{
    Node first = ofKind("task");
    first.body = QStringLiteral("first");
    DetailSidebarModel model(ptr(first));
    QVERIFY(!model.openEditorKey());
    model.toggleEditor(DetailSidebarModel::linkKey);
    // Toggling a second key replaces the first, so at most one editor is open at a time.
    model.toggleEditor(DetailSidebarModel::repeatKey);
    QCOMPARE(model.openEditorKey(), DetailSidebarModel::repeatKey);
    model.setBodyText(QStringLiteral("typing"));

    // A newer copy of the same node keeps the editor and what is being typed.
    model.setNode(ptr(first.copyWith({.stars = 2})));
    QCOMPARE(model.openEditorKey(), DetailSidebarModel::repeatKey);
    // The newer copy still carries the body "first", so this shows that the draft is not
    // overwritten by an update with the same id.
    QCOMPARE(model.bodyText(), QStringLiteral("typing"));

    // A different id closes the editor and drops the draft; with no body on the new node, the text
    // becomes empty.
    Node second(QStringLiteral("n2"), QStringLiteral("Other"));
    model.setNode(ptr(second));
    QVERIFY(!model.openEditorKey());
    QCOMPARE(model.bodyText(), QString());

    model.toggleEditor(DetailSidebarModel::workKey);
    model.toggleEditor(DetailSidebarModel::workKey);
    QVERIFY(!model.openEditorKey());
}

void TestDetailSidebarModel::pickerRanges()
{
    const QDate today = noon.date();
    const DatePickRequest work = DetailSidebarModel::workOnRequest(today, Translator::german());
    QCOMPARE(work.first, today.addDays(-365));
    QCOMPARE(work.initial, today);
    QCOMPARE(work.last, today.addDays(730));

    Node node = ofKind("task");
    node.deadline = noon.addDays(10);
    QCOMPARE(DetailSidebarModel::deadlineRequest(node, today, Translator::english()).initial,
             today.addDays(10));
    // A deadline older than the range opens the picker on its first day.
    node.deadline = noon.addDays(-400);
    // 400 days back is 35 days before the range begins, so the initial day is clamped to today
    // minus 365.
    QCOMPARE(DetailSidebarModel::deadlineRequest(node, today, Translator::english()).initial,
             today.addDays(-365));
    node.deadline.reset();
    QCOMPARE(DetailSidebarModel::deadlineRequest(node, today, Translator::english()).initial,
             today);
}

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after
// it, as the last line does.
WEXO_TEST_GUILESS_MAIN(TestDetailSidebarModel)
#include "tst_detail_sidebar_model.moc"
