// Board groups, projects, filters, relations and comments of the application state.
#include "board_items.h"
#include "preferences/preferences.h"
#include "settings/store/settings_store.h"
#include "state_board.h"
#include "test_registry.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using test_support::awaitTask;
using test_support::Board;
using test_support::ok;
using test_support::relationTexts;
using test_support::StateFixture;

namespace {

// Builds a child of "p" whose id doubles as its title. An absent group puts it in the ungrouped
// set, which has its own numbering from 0.
Node member(const QString &id, const std::optional<QString> &group, double order)
{
    Node node(id, id);
    node.parentId = QStringLiteral("p");
    node.groupId = group;
    node.sortOrder = order;
    return node;
}

// p with the group "g" (a, b, c, d at 0..3), the ungrouped u0 and u1, and the group "h" (h0).
QCoro::Task<> addGroups(AppState &state)
{
    // "p" is added first, so that the parent is on the board before the children that name it. The
    // same sort orders recur in "g", "h" and the ungrouped set, because order counts within a
    // group.
    const QList<Node> nodes{Node(QStringLiteral("p"), QStringLiteral("p")),
                            member("a", QStringLiteral("g"), 0),
                            member("b", QStringLiteral("g"), 1),
                            member("c", QStringLiteral("g"), 2),
                            member("d", QStringLiteral("g"), 3),
                            member("u0", std::nullopt, 0),
                            member("u1", std::nullopt, 1),
                            member("h0", QStringLiteral("h"), 0)};
    // The adds are awaited one by one, which keeps the board's order that of the list; selection
    // is left alone.
    for (const Node &node : nodes)
        co_await state.board().addNode(node, {.selectAfterAdd = false});
}

// The group's members in shown order, each with its sortOrder.
QStringList groupOf(const AppState &state, const std::optional<QString> &group)
{
    // Filters by parent as well as group: without the parent check "p" itself, which has no group,
    // would be listed among the ungrouped nodes.
    QList<NodePtr> members;
    for (const NodePtr &node : state.board().nodes())
        if (node->parentId == QStringLiteral("p") && node->groupId == group)
            members.append(node);
    // A stable sort leaves nodes of equal sortOrder in board order, so a duplicate number gives a
    // repeatable text and shows up in the comparison.
    std::stable_sort(members.begin(), members.end(), [](const NodePtr &x, const NodePtr &y) {
        return x->sortOrder < y->sortOrder;
    });
    QStringList texts;
    // Writes "b=2" for node b at order 2, so one string list checks both the sequence and the
    // numbers.
    for (const NodePtr &node : members)
        texts.append(node->id + u'=' + QString::number(node->sortOrder));
    return texts;
}

} // namespace

// Tests on a StateFixture have no workspace and look at memory and the device's preferences; those
// on a Board have one loaded and also read back what the backend stored. Resetting fx.state and
// calling makeState() again builds a second state over the same preferences, which is how
// persistence on the device is checked.
class TestAppStateBoardViews : public QObject
{
    Q_OBJECT

private slots:
    // "group" is the target group after the move. "left" is what remains in the group the node
    // came from, and stays empty for moves within one group, where it is not compared.
    void movingWithinAndBetweenGroups_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<std::optional<QString>>("target");
        QTest::addColumn<std::optional<int>>("index");
        QTest::addColumn<QStringList>("group");
        QTest::addColumn<QStringList>("left");

        const std::optional<QString> g = QStringLiteral("g");
        const std::optional<QString> none;
        const QStringList untouchedG{"a=0", "b=1", "c=2", "d=3"};
        // The index counts the list with the moved node still in it. In a, b, c, d the index 3
        // points at d; once b is taken out, that place is 2, so b lands between c and d.
        QTest::newRow("reorder b before d")
            << "b" << g << std::optional<int>(3) << QStringList{"a=0", "c=1", "b=2", "d=3"}
            << QStringList{};
        QTest::newRow("reorder b to the front")
            << "b" << g << std::optional<int>(0) << QStringList{"b=0", "a=1", "c=2", "d=3"}
            << QStringList{};
        // Without an index the node goes last, and the ones behind it close up: c becomes 1, d 2
        // and b 3.
        QTest::newRow("same group, no index: to its end")
            << "b" << g << std::optional<int>() << QStringList{"a=0", "c=1", "d=2", "b=3"}
            << QStringList{};
        // Joining at the end takes the next free number, 4, and leaves a to d alone. The ungrouped
        // set keeps u1 at 1 although 0 is now vacant.
        QTest::newRow("into a group, appended")
            << "u0" << g << std::optional<int>() << (untouchedG + QStringList{"u0=4"})
            << QStringList{"u1=1"};
        // An index past the end is limited to the end: 10 becomes 4. Taking h0 away leaves "h"
        // without members.
        QTest::newRow("into a group, index beyond its end")
            << "h0" << g << std::optional<int>(10) << (untouchedG + QStringList{"h0=4"})
            << QStringList{};
        // Inserting at 1 pushes b, c and d up by one, to 2, 3 and 4.
        QTest::newRow("into a group at 1")
            << "u1" << g << std::optional<int>(1) << QStringList{"a=0", "u1=1", "b=2", "c=3", "d=4"}
            << QStringList{"u0=0"};
        // An absent target is a real destination, the ungrouped set, where b follows u0 and u1 as
        // 2.
        QTest::newRow("to the ungrouped set: the group left keeps its gap")
            << "b" << none << std::optional<int>() << QStringList{"u0=0", "u1=1", "b=2"}
            << QStringList{"a=0", "c=2", "d=3"};
    }

    // Compares the target group, the group left behind and the undo depth for one move in a state
    // without a workspace.
    void movingWithinAndBetweenGroups()
    {
        QFETCH(QString, node);
        QFETCH(std::optional<QString>, target);
        QFETCH(std::optional<int>, index);
        QFETCH(QStringList, group);
        QFETCH(QStringList, left);

        StateFixture fx;
        AppState &state = fx.makeState();
        awaitTask(addGroups(state));
        // Copied before the move, since afterwards the node carries its new group.
        const std::optional<QString> from = state.board().findNodeById(node)->groupId;
        const qsizetype steps = state.history().undoDepth();
        awaitTask(state.projects().moveNodeToGroup(node, target, index));
        QCOMPARE(groupOf(state, target), group);
        // For a move within a group both sides are the same list, already checked against "group".
        if (from != target)
            QCOMPARE(groupOf(state, from), left);
        // A move may renumber several nodes, yet it must be a single undo step.
        QCOMPARE(state.history().undoDepth(), steps + 1);
        // Without a workspace nothing is written.
        QVERIFY(fx.gate->upserts.isEmpty());
    }

    // Sets a title edit waiting and moves the same node at once. The move must write the
    // renumbered group with the new title in it, and the waiting write must not follow with the
    // old place.
    void aMoveWritesTheRenumberedGroupAndNoOlderEdit()
    {
        Board board("groups");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        awaitTask(addGroups(state));
        board.clock.advance(1000ms);
        // An edit still waiting must not later store the copy from before the move.
        state.board().updateNode(
            state.board().findNodeById(QStringLiteral("u0"))->copyWith({.title = "moved"}));
        // Drops the writes recorded so far, so the list compared below begins with the move.
        board.fx.gate->upserts.clear();
        awaitTask(state.projects().moveNodeToGroup(QStringLiteral("u0"), QStringLiteral("g"), 0));
        // Gives the waiting title edit time to fall due. If the move had not taken it over, "u0"
        // would be written a second time.
        board.clock.advance(1000ms);
        QVERIFY(state.board().waitForNodeWrites(20000));
        // The move puts u0 at 0 and shifts a to d to 1 to 4, so these five are written, once and
        // in the new order. u1 keeps its number in the set left behind and is not written.
        QCOMPARE(board.fx.gate->upserts, (QStringList{"u0", "a", "b", "c", "d"}));
        // Reads the nodes back from the service, to show that the stored u0 has both the move's
        // group and the earlier edit's title.
        for (const Node &node :
             ok(awaitTask(board.fx.service().loadNodes(state.workspaces().workspaceId())))) {
            if (node.id == QLatin1String("u0")) {
                QCOMPARE(node.groupId, std::optional<QString>("g"));
                QCOMPARE(node.title, QStringLiteral("moved"));
            }
        }
    }

    // A title is looked up in steps: one set by the user, then the built-in text for a known key,
    // then the general word for a group. The last two follow the language at the time of the call.
    void groupTitles()
    {
        StateFixture fx;
        AppState &state = fx.makeState();
        state.settings().setLanguage(QStringLiteral("en"));
        QCOMPARE(state.projects().getGroupTitle("group-unknown"), QStringLiteral("Group"));
        QCOMPARE(state.projects().getGroupTitle("group-security"),
                 QStringLiteral("Security & BSI audit"));
        // The same state answers in German at once, so the titles are not kept from the first
        // lookup.
        state.settings().setLanguage(QStringLiteral("de"));
        QCOMPARE(state.projects().getGroupTitle("group-unknown"), QStringLiteral("Gruppe"));
        QCOMPARE(state.projects().getGroupTitle("group-security"),
                 QStringLiteral("Sicherheit & BSI-Audit"));
        state.projects().setGroupTitle("group-security", "Audit");
        // The user's own title replaces the translated one.
        QCOMPARE(state.projects().getGroupTitle("group-security"), QStringLiteral("Audit"));
        // The title is stored on the device under "group_title_" followed by the group's key.
        QCOMPARE(fx.prefs->getString("group_title_group-security"),
                 std::optional<QString>("Audit"));
        // A new state on the device reads the titles back.
        fx.state.reset();
        // Read without setting the title again, so the text must come from the preferences.
        QCOMPARE(fx.makeState().projects().getGroupTitle("group-security"),
                 QStringLiteral("Audit"));
    }

    // "found" is the id of the project the key must lead to, empty for none; "color" is the colour
    // as ARGB.
    void projectLookupsAndColours_data()
    {
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<QString>("found");
        QTest::addColumn<quint32>("color");
        // Works as a marker because the real colours in the rows all have a non-zero value.
        const quint32 primary = 0; // replaced by the state's primary colour
        // The key "work" finds the project named "Work". Its six-digit colour #00FF00 is taken as
        // opaque, which puts FF in front: 0xFF00FF00.
        QTest::newRow("name ignoring case")
            << std::optional<QString>("work") << "p-work" << 0xFF00FF00u;
        // An eight-digit colour brings its own alpha first, so #80FF0000 stays 0x80FF0000.
        QTest::newRow("id exactly") << std::optional<QString>("p-half") << "p-half" << 0x80FF0000u;
        // Ids are compared with case, unlike names. "P-HALF" is not the id "p-half", and the name
        // is "Half", so nothing is found.
        QTest::newRow("id in another case") << std::optional<QString>("P-HALF") << "" << primary;
        // The key "p-named" is the name of one project and the id of a later one. The list is
        // searched project by project, not by all ids first, so the earlier one wins.
        QTest::newRow("an earlier name wins over a later id")
            << std::optional<QString>("p-named") << "p-first" << 0xFFFF0000u;
        // The project is found, but its colour cannot be read, so the primary colour stands in.
        QTest::newRow("colour text not hexadecimal")
            << std::optional<QString>("p-bad") << "p-bad" << primary;
        QTest::newRow("absent") << std::optional<QString>() << "" << primary;
        QTest::newRow("empty") << std::optional<QString>("") << "" << primary;
    }

    void projectLookupsAndColours()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(QString, found);
        QFETCH(quint32, color);
        StateFixture fx;
        AppState &state = fx.makeState();
        // The order of the adds matters: "p-first" has to come before "p-named" for the row in
        // which both match.
        for (const Project &project :
             {Project("p-work", "Work", "#00FF00"), Project("p-half", "Half", "#80FF0000"),
              Project("p-first", "p-named", "#FF0000"), Project("p-named", "Later", "#0000FF"),
              Project("p-bad", "Bad", "#GGHHII")})
            awaitTask(state.projects().addProject(project));
        // The lookup may return nothing, which is turned into an empty string to compare with the
        // row.
        const std::optional<Project> project = state.projects().getProjectById(key);
        QCOMPARE(project ? project->id : QString(), found);
        // A zero in the row stands for the primary colour, which is known once the state exists.
        QCOMPARE(state.projects().getProjectColor(key),
                 color ? color : state.settings().primaryColor());
    }

    // The key is a project id or, failing that, the older name field, taken from the nearest node
    // upwards that has one.
    void projectKeyWalksUpToTheNearestProject_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<std::optional<QString>>("key");
        QTest::newRow("from the parent") << "sub" << std::optional<QString>("P");
        QTest::newRow("empty id passes over the legacy name")
            << "empty" << std::optional<QString>("P");
        QTest::newRow("legacy name") << "legacy" << std::optional<QString>("Old");
        QTest::newRow("loop ends without a key") << "loop1" << std::optional<QString>();
    }

    // Builds one small forest for all rows: top, sub and empty form a chain, legacy stands alone,
    // and loop1 and loop2 are each other's parent.
    void projectKeyWalksUpToTheNearestProject()
    {
        QFETCH(QString, node);
        QFETCH(std::optional<QString>, key);
        StateFixture fx;
        AppState &state = fx.makeState();
        Node top(QStringLiteral("top"), QStringLiteral("top"));
        top.projectId = QStringLiteral("P");
        // sub has no project of its own and takes "P" from its parent.
        Node sub(QStringLiteral("sub"), QStringLiteral("sub"));
        sub.parentId = QStringLiteral("top");
        Node empty(QStringLiteral("empty"), QStringLiteral("empty"));
        empty.parentId = QStringLiteral("sub");
        // The id is present but empty, which differs from absent: the node's own name "Ignored" is
        // then skipped too. The walk goes on from empty to sub to top and returns "P".
        empty.projectId = QString();
        empty.project = QStringLiteral("Ignored");
        Node legacy(QStringLiteral("legacy"), QStringLiteral("legacy"));
        // With no id at all the name counts, so the key is "Old".
        legacy.project = QStringLiteral("Old");
        // Following the parents from loop1 leads to loop2 and back. The walk has to notice this
        // and return no key instead of running on.
        Node loop1(QStringLiteral("loop1"), QStringLiteral("loop1"));
        loop1.parentId = QStringLiteral("loop2");
        Node loop2(QStringLiteral("loop2"), QStringLiteral("loop2"));
        loop2.parentId = QStringLiteral("loop1");
        for (const Node &n : {top, sub, empty, legacy, loop1, loop2})
            awaitTask(state.board().addNode(n));
        QCOMPARE(state.projects().projectKeyOf(*state.board().findNodeById(node)), key);
    }

    // Deleting a project has to reach the project list, the filter, the nodes tied to it by id,
    // and the copy in the preferences.
    void deletingAProjectDetachesItsNodesAndLeavesTheFilter()
    {
        StateFixture fx;
        AppState &state = fx.makeState();
        awaitTask(state.projects().addProject(Project("p1", "One")));
        // Without a workspace the device copy is the bare key.
        QCOMPARE(fx.prefs->getStringList("user_projects").value_or(QStringList()).size(), 1);
        // One node is tied to the project by id and the other by name, because deletion treats the
        // two differently.
        Node byId(QStringLiteral("a"), QStringLiteral("a"));
        byId.projectId = QStringLiteral("p1");
        Node byName(QStringLiteral("b"), QStringLiteral("b"));
        byName.project = QStringLiteral("One");
        awaitTask(state.board().addNode(byId));
        awaitTask(state.board().addNode(byName));
        // The project is made an active filter first, so that its deletion has an entry to remove.
        state.filters().toggleProjectFilter("p1");
        awaitTask(state.projects().deleteProject("p1"));
        QVERIFY(state.projects().projects().isEmpty());
        QVERIFY(state.filters().projectFilters().isEmpty());
        // The id is cleared, since it would point at a project that is gone.
        QVERIFY(!state.board().findNodeById(QStringLiteral("a"))->projectId);
        // The name is plain text on the node and stays.
        QCOMPARE(state.board().findNodeById(QStringLiteral("b"))->project,
                 std::optional<QString>("One"));
        QVERIFY(fx.prefs->getStringList("user_projects").value_or(QStringList()).isEmpty());
    }

    // Walks one state through the facet, project, sort and status filters, so later steps depend
    // on what earlier ones left set.
    void filters()
    {
        StateFixture fx;
        AppState &state = fx.makeState();
        // "note" is not accepted as a facet: the filter stays at "all".
        state.filters().setFacetFilter("note");
        QCOMPARE(state.filters().facetFilter(), QStringLiteral("all"));
        state.filters().setFacetFilter("goal");
        QVERIFY(state.filters().hasBoardFilters());
        state.filters().setFacetFilter("all");
        state.filters().toggleProjectFilter("p1");
        // projectFilter() gives a value while exactly one project is chosen. With p1 and p2 both
        // chosen it is empty, although projectFilters() holds two.
        QCOMPARE(state.filters().projectFilter(), std::optional<QString>("p1"));
        state.filters().toggleProjectFilter("p2");
        QVERIFY(!state.filters().projectFilter());
        // Toggling the two again takes them out, and with the facet at "all" no board filter is
        // left.
        state.filters().toggleProjectFilter("p1");
        state.filters().toggleProjectFilter("p2");
        QVERIFY(state.filters().projectFilters().isEmpty());
        QVERIFY(!state.filters().hasBoardFilters());

        // Review mode, then another status: review ends, the sort stays.
        state.filters().setListSort("created");
        // Sorting by "created" starts in descending order.
        QVERIFY(!state.filters().listSortAscending());
        // Turning this on reverses the direction to ascending and keeps the sort key.
        state.filters().setListReviewAging(true);
        QCOMPARE(state.filters().listSort(), QStringLiteral("created"));
        QVERIFY(state.filters().listSortAscending());
        state.filters().setListStatusFilter("done");
        QVERIFY(!state.filters().listReviewAging());
        QVERIFY(state.filters().listSortAscending());
        // The mode has already ended through the status change, yet the call still puts the sort
        // back to "score". The status "done" is not touched.
        state.filters().setListReviewAging(false);
        QCOMPARE(state.filters().listSort(), QStringLiteral("score"));
        QCOMPARE(state.filters().listStatusFilter(), QStringLiteral("done"));
        state.filters().setListSort("title");
        QVERIFY(state.filters().listSortAscending());

        // A new state starts with "quick"; the chosen mode is then kept on the device and read by
        // the next state.
        QCOMPARE(state.board().lastCreateMode(), QStringLiteral("quick"));
        awaitTask(state.board().setLastCreateMode("form"));
        fx.state.reset();
        QCOMPARE(fx.makeState().board().lastCreateMode(), QStringLiteral("form"));
    }

    // The query typed and the query applied are two values: searchQuery() returns the applied one,
    // which follows after a pause in typing.
    void searchIsAppliedAfterQuiet()
    {
        StateFixture fx;
        AppState &state = fx.makeState();
        // The sign-in listener's first (signed-out) state arrives queued and clears the filters.
        QCoreApplication::processEvents();
        state.filters().setSearchQuery("a");
        // Straight after typing the applied query is still empty.
        QCOMPARE(state.filters().searchQuery(), QString());
        QVERIFY(
            QTest::qWaitFor([&] { return state.filters().searchQuery() == QLatin1String("a"); }));
        // A second character typed and taken back: nothing pending, nothing re-ranked.
        state.filters().setSearchQuery("ab");
        QVERIFY(state.filters().searchPending());
        // The typed text again equals the applied "a", so the pending change is called off at
        // once, without waiting for the pause.
        state.filters().setSearchQuery("a");
        QVERIFY(!state.filters().searchPending());
        QCOMPARE(state.filters().searchQuery(), QStringLiteral("a"));
        // Blanks are applied as typed, yet filter nothing.
        state.filters().setSearchQuery("   ");
        QVERIFY(
            QTest::qWaitFor([&] { return state.filters().searchQuery() == QLatin1String("   "); }));
        // The three blanks are the applied query, but hasBoardFilters() treats them as no search.
        QVERIFY(!state.filters().hasBoardFilters());
    }

    // Two relations join the same nodes and differ in type alone. Adding, removing and undoing
    // must each keep them apart, in memory and in the backend.
    void removingOneRelationTypeKeepsTheOther()
    {
        Board board("relations");
        QVERIFY(board.loaded);
        AppState &state = *board.state;
        for (const char *id : {"a", "b"})
            awaitTask(
                state.board().addNode(Node(QString::fromLatin1(id), QString::fromLatin1(id))));
        const Edge blocks(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("blocks"));
        const Edge related(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("related"));
        awaitTask(state.relations().addEdge(blocks));
        awaitTask(state.relations().addEdge(related));
        // A retried insert changes nothing.
        awaitTask(state.relations().addEdge(related));
        const QString workspace = state.workspaces().workspaceId();
        QCOMPARE(relationTexts(ok(awaitTask(board.fx.service().loadEdges(workspace)))),
                 (QStringList{"a>b:blocks", "a>b:related"}));
        // The list in memory holds the repeated add as well, so b has blocks, related and related,
        // which makes 3, while the backend holds two.
        QCOMPARE(state.relations().getEdgesForNode("b").size(), 3);

        awaitTask(state.relations().removeEdge(blocks));
        // Removal compares the type along with both ends: the two related entries stay in memory
        // and the one in the backend.
        QCOMPARE(relationTexts(state.relations().edges()),
                 (QStringList{"a>b:related", "a>b:related"}));
        QCOMPARE(relationTexts(ok(awaitTask(board.fx.service().loadEdges(workspace)))),
                 QStringList{"a>b:related"});
        // Undo puts the removed relation back, in memory and in the backend.
        state.history().undo();
        // undo() returns before the backend has been written, so the waiting writes are let
        // through first and the stored relations are then polled.
        QVERIFY(state.board().waitForNodeWrites(20000));
        QVERIFY(QTest::qWaitFor([&] {
            return relationTexts(ok(awaitTask(board.fx.service().loadEdges(workspace)))) ==
                   QStringList({"a>b:blocks", "a>b:related"});
        }));
    }

    // Follows two comments on one node through adding, editing, deleting and the order setting, in
    // a state without a workspace.
    void comments()
    {
        ScopedClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0), QTimeZone::utc()),
                          QTimeZone::utc());
        StateFixture fx;
        AppState &state = fx.makeState();
        // A text of blanks adds no comment.
        awaitTask(state.relations().addNodeComment("   ", "n"));
        QVERIFY(state.relations().comments().isEmpty());
        // The blanks around " first " are cut off before it is stored. Without a workspace the
        // comment still goes into memory, and the message key tells the user that it is local.
        awaitTask(state.relations().addNodeComment(" first ", "n"));
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_no_workspace_comment_local"));
        // Moves the fixed clock on, so the two comments have different times and their order is
        // settled.
        clock.advance(1000);
        awaitTask(state.relations().addNodeComment("second", "n"));
        // The thread runs from oldest to newest here, even though the newest-first setting is on
        // by default, as the check further down shows. The copy stays as it is while the store
        // changes below.
        const QList<NodeComment> thread = state.relations().getCommentsForNode("n");
        QCOMPARE(thread.size(), 2);
        QCOMPARE(thread.first().content, QStringLiteral("first"));
        QCOMPARE(thread.first().authorName, std::optional<QString>("User"));
        QVERIFY(thread.first().id.startsWith("comm-"));
        QVERIFY(thread.first().id != thread.last().id);
        // An edit to blanks is ignored and the old text stays; it does not delete the comment.
        awaitTask(state.relations().updateNodeComment(thread.first().id, "  "));
        QCOMPARE(state.relations().getCommentsForNode("n").first().content,
                 QStringLiteral("first"));
        // Deletes by the id of the first comment, so the second one remains.
        awaitTask(state.relations().deleteNodeComment(thread.first().id));
        QCOMPARE(state.relations().getCommentsForNode("n").size(), 1);

        // The order is the device's, for every user.
        QVERIFY(state.relations().commentsNewestFirst());
        awaitTask(state.relations().setCommentsNewestFirst(false));
        fx.state.reset();
        // The new state reads the setting from the preferences, where it overrides the default of
        // true.
        QVERIFY(!fx.makeState().relations().commentsNewestFirst());
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateBoardViews)
#include "tst_app_state_board_views.moc"
