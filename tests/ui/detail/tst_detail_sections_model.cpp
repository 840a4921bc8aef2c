// The rules of the panel's lists without widgets: link addresses, subnode rows, connections,
// comment stamps, the goal's candidates and the picker's order.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "detail/detail_comments_model.h"
#include "detail/detail_connections_model.h"
#include "detail/detail_subnodes_model.h"
#include "detail/goal_task_link_model.h"
#include "detail/open_node_link.h"
#include "detail/show_searchable_node_picker.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

namespace {

// Feeds hand-built nodes, edges and comments to the plain functions behind the lists and compares
// what comes back. The helpers here build that input: a node whose title is also its id, a shared
// const copy of a node, and a comment with fixed text. Slots ending in _data fill a table, and the
// slot of the same name without the suffix runs once per row and fetches its columns. The slots
// share no state: the one that needs a board creates its own AppState, and the one that needs a
// fixed time sets its own clock.
NodePtr sectionsPtr(Node node)
{
    return std::make_shared<const Node>(std::move(node));
}

// The id doubles as the title, so a test can compare either one; pickerFilterAndOrder relies on
// this when it collects titles.
Node sectionsNode(const QString &id, const QString &kind = QStringLiteral("task"),
                  const QStringList &facets = {})
{
    Node node(id, id, kind);
    // An empty list means that the caller gave no facets, so what the constructor set stays. A
    // test that needs an explicitly empty list has to assign it itself.
    if (!facets.isEmpty())
        node.facets = facets;
    return node;
}

// The id is fixed to "c1", so a test with two comments must rename one of them. A missing author
// (nullopt) and an empty author name are different inputs and are read differently, see
// commentAuthors.
NodeComment sectionsComment(const QDateTime &created, const QDateTime &updated,
                            std::optional<QString> author = std::nullopt)
{
    NodeComment comment(QStringLiteral("c1"), QStringLiteral("w"), QStringLiteral("n"),
                        QStringLiteral("Hallo"), created, updated);
    comment.authorName = std::move(author);
    return comment;
}

} // namespace

// Qt Test finds tests through the private slots: a method moved out of that section is no longer
// run, and a table reaches its test only while the names match up to the _data suffix.
class TestDetailSectionsModel : public QObject
{
    Q_OBJECT

private slots:
    void nodeLinkUrl_data();
    void nodeLinkUrl();
    void subnodeRows_data();
    void subnodeRows();
    void unlinkKeepsTheTask();
    void connectionsReadFromEachSide();
    void connectionCandidatesLeaveOutConnectedOnes();
    void commentOrderAndEdited();
    void commentStamps_data();
    void commentStamps();
    void commentAuthors_data();
    void commentAuthors();
    void goalCandidates();
    void goalNewTask();
    void pickerFilterAndOrder_data();
    void pickerFilterAndOrder();
    void pickerSize();
};

void TestDetailSectionsModel::nodeLinkUrl_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::newRow("blank body, host as title") << " "
                                               << "example.org"
                                               << "https://example.org";
    QTest::newRow("spaces around the body") << "  example.org/a "
                                            << "t"
                                            << "https://example.org/a";
    QTest::newRow("scheme in capitals kept") << "HTTPS://x"
                                             << "t"
                                             << "HTTPS://x";
    QTest::newRow("plain http kept") << "http://x.org"
                                     << "t"
                                     << "http://x.org";
    QTest::newRow("mail address kept") << "MAILTO:a@b.de"
                                       << "t"
                                       << "MAILTO:a@b.de";
    // Having some scheme is not enough to be left alone: this one is treated like a bare host and
    // gets the prefix too.
    QTest::newRow("other scheme gets https") << "ftp://x.org"
                                             << "t"
                                             << "https://ftp://x.org";
    QTest::newRow("both blank") << ""
                                << "  "
                                << "";
}

void TestDetailSectionsModel::nodeLinkUrl()
{
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QString, address);
    Node node = sectionsNode(QStringLiteral("l"), QStringLiteral("link"));
    node.title = title;
    // An empty cell leaves the body as the constructor made it. The row "both blank" therefore
    // tests a body that was not assigned, while the row with " " tests one that was assigned but
    // holds only a blank.
    if (!body.isEmpty())
        node.body = body;
    QCOMPARE(open_node_link::nodeLinkUrl(node), address);
}

// The two enums travel through the table as int and the row's values are cast the same way before
// they are compared.
void TestDetailSectionsModel::subnodeRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("facets");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<int>("circle");
    QTest::addColumn<int>("tap");
    QTest::addColumn<bool>("zoom");
    using Circle = DetailSubnodeRow::Circle;
    using Tap = DetailSubnodeRow::Tap;
    QTest::newRow("open task") << "task" << QStringList() << "open" << false << int(Circle::Open)
                               << int(Tap::Select) << true;
    QTest::newRow("held task") << "task" << QStringList() << "open" << true << int(Circle::Held)
                               << int(Tap::Select) << true;
    // Done wins over hold: the circle is Done, and the row's held flag is false although the
    // node's hold is true.
    QTest::newRow("held and done") << "task" << QStringList() << "done" << true << int(Circle::Done)
                                   << int(Tap::Select) << true;
    QTest::newRow("goal") << "goal" << QStringList() << "open" << false << int(Circle::Open)
                          << int(Tap::Select) << true;
    // Kind and facet decide different things here. The kind "task" still gives an open circle,
    // while the facet "note" changes the tap and takes the zoom away.
    QTest::newRow("note facet on a task") << "task" << QStringList{"note"} << "open" << false
                                          << int(Circle::Open) << int(Tap::Note) << false;
    QTest::newRow("link") << "link" << QStringList() << "open" << false << int(Circle::None)
                          << int(Tap::Link) << true;
    // Links and files both go without a circle, but only the link row keeps its zoom.
    QTest::newRow("file") << "file" << QStringList() << "open" << false << int(Circle::None)
                          << int(Tap::File) << false;
}

void TestDetailSectionsModel::subnodeRows()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, facets);
    QFETCH(QString, status);
    QFETCH(bool, hold);
    QFETCH(int, circle);
    QFETCH(int, tap);
    QFETCH(bool, zoom);
    Node node = sectionsNode(QStringLiteral("s"), kind, facets);
    node.status = status;
    node.hold = hold;
    const DetailSubnodeRow row = detail_subnodes_model::rowFor(sectionsPtr(node));
    QCOMPARE(int(row.circle), circle);
    QCOMPARE(int(row.tap), tap);
    QCOMPARE(row.zoom, zoom);
    // For a held task that is done this expects true && false, so false; the hold shows again only
    // for another status.
    QCOMPARE(row.held, hold && status != QLatin1String("done"));

    // Effort only above zero.
    QVERIFY(row.effort.isEmpty());
    // Zero is a value that was set, unlike the unset estimate just before, yet both must give an
    // empty text. Each call wraps a fresh copy of the node, so the changed estimate is seen.
    node.estimateMin = 0;
    QVERIFY(detail_subnodes_model::rowFor(sectionsPtr(node)).effort.isEmpty());
    node.estimateMin = 90;
    QVERIFY(!detail_subnodes_model::rowFor(sectionsPtr(node)).effort.isEmpty());
}

// Only the goal link is taken off, and on a returned copy. The place below the parent and the
// status must survive, otherwise unlinking would move or reopen the task.
void TestDetailSectionsModel::unlinkKeepsTheTask()
{
    Node task = sectionsNode(QStringLiteral("t"));
    task.goalId = QStringLiteral("g");
    task.parentId = QStringLiteral("p");
    const Node unlinked = detail_subnodes_model::unlinkedFromGoal(task);
    QCOMPARE(unlinked.id, task.id);
    QVERIFY(!unlinked.goalId);
    QCOMPARE(unlinked.parentId, task.parentId);
    QCOMPARE(unlinked.status, task.status);
}

// A relation is worded from the side of the node being viewed. An outgoing edge keeps its type,
// while an incoming "blocks" turns into "waits_for": a→b is "blocks" seen from a and "waits_for"
// seen from b.
void TestDetailSectionsModel::connectionsReadFromEachSide()
{
    const QList<Edge> edges{
        Edge(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("blocks")),
        Edge(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("depends_on")),
        Edge(QStringLiteral("a"), QStringLiteral("gone"), QStringLiteral("related"))};
    // No node "gone" is in this list although an edge points to it, so the lookup for that end
    // fails on purpose.
    const NodeList all =
        NodeList::fromNodes({sectionsNode(QStringLiteral("a")), sectionsNode(QStringLiteral("b")),
                             sectionsNode(QStringLiteral("c"))});
    // The lookup answers an unknown id with a null pointer, and ptrAt is reached only with an
    // index that is not negative. The row for "gone" therefore has no other node.
    const auto find = [&all](const QString &id) {
        const qsizetype index = all.indexOf(id);
        return index < 0 ? NodePtr() : all.ptrAt(index);
    };
    const QList<DetailConnectionRow> fromA =
        detail_connections_model::rowsFor(QStringLiteral("a"), edges, find);
    QCOMPARE(fromA.size(), 3); // the missing end still counts
    QCOMPARE(fromA.at(0).relation, QStringLiteral("blocks"));
    QCOMPARE(fromA.at(1).relation, QStringLiteral("waits_for")); // "depends_on" reads as "blocks"
    QCOMPARE(fromA.at(2).relation, QStringLiteral("related"));
    QVERIFY(!fromA.at(2).other);
    // The same edge as in the first row above, now read from its far end; the other node must then
    // be "a".
    const QList<DetailConnectionRow> fromB =
        detail_connections_model::rowsFor(QStringLiteral("b"), {edges.first()}, find);
    QCOMPARE(fromB.first().relation, QStringLiteral("waits_for"));
    QCOMPARE(fromB.first().other->id, QStringLiteral("a"));
}

// A connection in either direction rules a node out: the one edge runs from c to a, yet c is not
// offered to a. The node itself is left out as well. Kind does not matter, so the note "d" stays.
void TestDetailSectionsModel::connectionCandidatesLeaveOutConnectedOnes()
{
    const NodeList all =
        NodeList::fromNodes({sectionsNode(QStringLiteral("a")), sectionsNode(QStringLiteral("b")),
                             sectionsNode(QStringLiteral("c")),
                             sectionsNode(QStringLiteral("d"), QStringLiteral("note"))});
    const QList<Edge> edges{
        Edge(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("related"))};
    QStringList offered;
    for (const NodePtr &node :
         detail_connections_model::candidates(QStringLiteral("a"), edges, all))
        offered.append(node->id);
    QCOMPARE(offered, (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
}

void TestDetailSectionsModel::commentOrderAndEdited()
{
    const QDateTime at(QDate(2026, 3, 11), QTime(9, 0), berlin);
    NodeComment first = sectionsComment(at, at);
    // Created a minute after the first, so newest-first order must bring "c2" to the front and
    // oldest-first "c1".
    NodeComment second = sectionsComment(at.addSecs(60), at.addSecs(60));
    second.id = QStringLiteral("c2");
    const QList<NodeComment> newest = detail_comments_model::ordered({first, second}, true);
    QCOMPARE(newest.first().id, QStringLiteral("c2"));
    QCOMPARE(detail_comments_model::ordered({first, second}, false).first().id,
             QStringLiteral("c1"));
    // An update shortly after creation does not count as an edit. The limit lies at two seconds
    // inclusive: 1 and 2 are unedited, 3 is edited.
    QVERIFY(!detail_comments_model::isEdited(sectionsComment(at, at.addSecs(1))));
    QVERIFY(!detail_comments_model::isEdited(sectionsComment(at, at.addSecs(2))));
    QVERIFY(detail_comments_model::isEdited(sectionsComment(at, at.addSecs(3))));
    // Text is trimmed before it is stored, and text with nothing but white space becomes nullopt,
    // which tells the caller that there is nothing to store.
    QCOMPARE(detail_comments_model::storedText(QStringLiteral("  \n ")), std::nullopt);
    QCOMPARE(detail_comments_model::storedText(QStringLiteral("  gut \n")),
             std::optional<QString>(QStringLiteral("gut")));
}

void TestDetailSectionsModel::commentStamps_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("stamp");
    const QDateTime noon(QDate(2026, 3, 11), QTime(12, 0), berlin);
    QTest::newRow("today") << noon << QDateTime(QDate(2026, 3, 11), QTime(9, 5), berlin)
                           << "Today, 09:05";
    QTest::newRow("yesterday") << noon << QDateTime(QDate(2026, 3, 10), QTime(23, 59), berlin)
                               << "Yesterday, 23:59";
    // Day and month are written without a leading zero while the hour keeps two digits: 3 July at
    // 9:05 reads "3.7.2025, 09:05".
    QTest::newRow("older") << noon << QDateTime(QDate(2025, 7, 3), QTime(9, 5), berlin)
                           << "3.7.2025, 09:05";
    // 24 hours before 00:30 after the spring change is two dates back; the day before is not.
    QTest::newRow("after the clock change")
        << QDateTime(QDate(2026, 3, 30), QTime(0, 30), berlin)
        << QDateTime(QDate(2026, 3, 29), QTime(8, 0), berlin) << "Yesterday, 08:00";
    // Berlin is one hour ahead of UTC in early March, so 23:30 on the 10th is 00:30 on the 11th.
    // Comparing the UTC dates would give "Yesterday".
    QTest::newRow("an instant in UTC reads in local time")
        << noon << utc(QStringLiteral("2026-03-10T23:30:00Z")) << "Today, 00:30";
}

void TestDetailSectionsModel::commentStamps()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, at);
    QFETCH(QString, stamp);
    // Has to be a named variable: a temporary would be gone at the end of this line, before the
    // stamp is formed.
    const ScopedClock clock(now, berlin);
    QCOMPARE(detail_comments_model::stamp(at, now, Translator::english()), stamp);
}

// A string cell cannot say "absent", so hasAuthor does. A missing author gets a translated name,
// an empty one stays empty; the letter falls back to "U" in both cases.
void TestDetailSectionsModel::commentAuthors_data()
{
    QTest::addColumn<bool>("hasAuthor");
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::newRow("named") << true << "anna" << false << "anna"
                           << "A";
    QTest::newRow("no author, English") << false << "" << false << "User"
                                        << "U";
    QTest::newRow("no author, German") << false << "" << true << "Unbekannt"
                                       << "U";
    QTest::newRow("empty author") << true << "" << true << ""
                                  << "U";
    // The four escaped bytes are one character, which QString holds as two UTF-16 units. Taking
    // just the first unit would leave half a character as the letter.
    QTest::newRow("first whole character")
        << true << QString::fromUtf8("\xF0\x9D\x90\x80x") << false
        << QString::fromUtf8("\xF0\x9D\x90\x80x") << QString::fromUtf8("\xF0\x9D\x90\x80");
}

void TestDetailSectionsModel::commentAuthors()
{
    QFETCH(bool, hasAuthor);
    QFETCH(QString, author);
    QFETCH(bool, german);
    QFETCH(QString, name);
    QFETCH(QString, letter);
    const QDateTime at = utc(QStringLiteral("2026-03-11T09:00:00Z"));
    const NodeComment comment =
        sectionsComment(at, at, hasAuthor ? std::optional<QString>(author) : std::nullopt);
    QCOMPARE(detail_comments_model::authorName(comment, Translator(german)), name);
    QCOMPARE(detail_comments_model::avatarLetter(comment, Translator(german)), letter);
}

// Offered are tasks without a goal whose ancestors have none either, with finished ones in a list
// of their own. The nodes below each break one of these conditions, or sit in the tree where
// linking has to reach them.
void TestDetailSectionsModel::goalCandidates()
{
    AppState state(AppStateOptions{});
    Node goal = sectionsNode(QStringLiteral("goal"), QStringLiteral("goal"));
    Node linkedParent = sectionsNode(QStringLiteral("lp"));
    linkedParent.goalId = QStringLiteral("other-goal");
    // Has no goal of its own, but its parent "lp" is linked, and that is enough to keep it out of
    // the candidates.
    Node underLinked = sectionsNode(QStringLiteral("under"));
    underLinked.parentId = QStringLiteral("lp");
    Node elsewhere = sectionsNode(QStringLiteral("elsewhere"));
    elsewhere.goalId = QStringLiteral("other-goal");
    // Parents are named by id, so this node can refer to "top" before that one is built.
    Node sub = sectionsNode(QStringLiteral("sub"));
    sub.parentId = QStringLiteral("top");
    Node top = sectionsNode(QStringLiteral("top"));
    Node doneTask = sectionsNode(QStringLiteral("done"));
    doneTask.status = QStringLiteral("done");
    // Together with "theirs" this puts two linked tasks below "top": one on this goal, one on
    // another and a level deeper. Both count in the detail line, but linking "top" treats them
    // differently.
    Node mine = sectionsNode(QStringLiteral("mine"));
    mine.parentId = QStringLiteral("top");
    mine.goalId = QStringLiteral("goal");
    Node theirs = sectionsNode(QStringLiteral("theirs"));
    theirs.parentId = QStringLiteral("sub");
    theirs.goalId = QStringLiteral("other-goal");
    board_fixture::seedNodes(
        state.board(),
        NodeList::fromNodes({goal,
                             sectionsNode(QStringLiteral("other-goal"), QStringLiteral("goal")),
                             sub, linkedParent, underLinked, elsewhere, top, doneTask, mine, theirs,
                             sectionsNode(QStringLiteral("note"), QStringLiteral("note")),
                             sectionsNode(QStringLiteral("faceted"), QStringLiteral("goal"),
                                          {QStringLiteral("task")})}));

    const goal_task_link_model::Candidates found =
        goal_task_link_model::candidates(goal, state.board(), QString());
    QStringList open;
    for (const NodePtr &node : found.open)
        open.append(node->id);
    // "top" comes first although "sub" was seeded before it. The goal that carries a "task" facet
    // is missing, so here the facet does not make a candidate of it.
    QCOMPARE(open, (QStringList{QStringLiteral("top"), QStringLiteral("sub")}));
    QCOMPARE(found.done.size(), 1);
    QCOMPARE(found.done.first()->id, QStringLiteral("done"));

    // The query is trimmed and compared without regard to case: "  TO " becomes "to", which among
    // the open candidates occurs only in "top".
    QCOMPARE(
        goal_task_link_model::candidates(goal, state.board(), QStringLiteral("  TO ")).open.size(),
        1);
    QVERIFY(goal_task_link_model::candidates(goal, state.board(), QStringLiteral("zzz"))
                .open.isEmpty());

    // "top" has two linked descendants; "sub" is a subtask of it with one.
    QCOMPARE(goal_task_link_model::detailLine(top, state.board(), Translator::english()),
             QStringLiteral("contains 2 subtasks that are already linked"));
    // "theirs" is a direct child of "sub" and counts here; through "sub" it also counted for
    // "top", so the search goes below direct children.
    QCOMPARE(goal_task_link_model::detailLine(sub, state.board(), Translator::english()),
             QStringLiteral("Subtask of top · contains 1 subtasks that are already linked"));

    // Linking clears only the links to this goal below it.
    state.board().linkTaskToGoal(top, goal);
    // Read back from the board, because the local "top" is the copy from before the link was made.
    QCOMPARE(state.board().findNodeById(QStringLiteral("top"))->goalId,
             std::optional<QString>(QStringLiteral("goal")));
    // "mine" now lies under a task linked to the same goal, so its own link is dropped.
    QVERIFY(!state.board().findNodeById(QStringLiteral("mine"))->goalId);
    QCOMPARE(state.board().findNodeById(QStringLiteral("theirs"))->goalId,
             std::optional<QString>(QStringLiteral("other-goal")));
}

void TestDetailSectionsModel::goalNewTask()
{
    const Node goal = sectionsNode(QStringLiteral("goal"), QStringLiteral("goal"));
    // A title of only blanks creates no task, which is why the result is optional.
    QVERIFY(!goal_task_link_model::newTask(QStringLiteral("   "), goal));
    const std::optional<Node> task = goal_task_link_model::newTask(QStringLiteral(" Lesen "), goal);
    // QVERIFY leaves the slot on failure, so the lines below can dereference the result.
    QVERIFY(task);
    // Only the prefix is compared; the rest of the id is not fixed by this test.
    QVERIFY(task->id.startsWith(QStringLiteral("task-")));
    QCOMPARE(task->title, QStringLiteral("Lesen"));
    QCOMPARE(task->kind, QStringLiteral("task"));
    QCOMPARE(task->facets, QStringList{QStringLiteral("task")});
    QCOMPARE(task->status, QStringLiteral("open"));
    QCOMPARE(task->goalId, std::optional<QString>(QStringLiteral("goal")));
    QVERIFY(!task->parentId);
}

// Kinds come in the order task, goal, note, link, file, then anything else; within a kind the
// title decides without regard to case. By character code "C" (67) would come before "b" (98), so
// "b task" first shows that case is ignored.
void TestDetailSectionsModel::pickerFilterAndOrder_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("everything by kind, then title")
        << "" << QStringList{"b task", "C task", "goal", "note", "link", "file", "other"};
    QTest::newRow("blanks and case ignored") << "  TASK " << QStringList{"b task", "C task"};
    QTest::newRow("a body-only match") << "secret" << QStringList{"note"};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

// The body is searched as well as the title, again ignoring case: "secret" finds the note through
// "the Secret plan".
void TestDetailSectionsModel::pickerFilterAndOrder()
{
    QFETCH(QString, query);
    QFETCH(QStringList, shown);
    Node note = sectionsNode(QStringLiteral("note"), QStringLiteral("note"));
    note.body = QStringLiteral("the Secret plan");
    Node cTask = sectionsNode(QStringLiteral("C task"));
    // Given in an order unlike the expected one, so returning the list unsorted would fail the
    // first row.
    const QList<NodePtr> candidates{
        sectionsPtr(sectionsNode(QStringLiteral("other"), QStringLiteral("idea"))),
        sectionsPtr(sectionsNode(QStringLiteral("file"), QStringLiteral("file"))),
        sectionsPtr(note),
        sectionsPtr(cTask),
        sectionsPtr(sectionsNode(QStringLiteral("link"), QStringLiteral("link"))),
        sectionsPtr(sectionsNode(QStringLiteral("goal"), QStringLiteral("goal"))),
        sectionsPtr(sectionsNode(QStringLiteral("b task")))};
    QStringList titles;
    for (const NodePtr &node : SearchableNodePicker::filtered(candidates, query))
        titles.append(node->title);
    QCOMPARE(titles, shown);
}

// The size follows the window between limits. A height of 600 gives 360, three fifths of it; the
// same share of 1000 would be 600 and of 400 would be 240, but the results are held at 420 and
// 300. The width is likewise held at 400 and 280, with 350 between them.
void TestDetailSectionsModel::pickerSize()
{
    QCOMPARE(SearchableNodePicker::sizeFor(QSize(1400, 1000)), QSize(400, 420));
    QCOMPARE(SearchableNodePicker::sizeFor(QSize(300, 400)), QSize(280, 300));
    QCOMPARE(SearchableNodePicker::sizeFor(QSize(398, 600)), QSize(350, 360));
}

WEXO_TEST_GUILESS_MAIN(TestDetailSectionsModel)
#include "tst_detail_sections_model.moc"
