/*
 * Checks how finished tasks that are gone live on as tombstones, bare nodes that keep little more
 * than their completion. They come from two sources, JSON rows and the difference between two node
 * lists, and both must give the shape that verifyTombstoneShape() demands. withTombstones() then
 * adds them to the live nodes without replacing one of those. Each test runs between init() and
 * cleanup(), which build and drop a clock object set to a fixed noon in Berlin.
 */
#include "insights/completion_history.h"
#include "json_row.h"
#include "node_ids.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

using namespace completion_history;
using Minutes = std::optional<qint64>;
using Text = std::optional<QString>;

namespace {

const QDateTime completed(QDate(2025, 3, 5), QTime(9, 30), QTimeZone::utc());

// The defaults give a node that qualifies for a tombstone: kind task, status done and a completion
// time. Tests change one of these to see the node left out.
Node finished(const QString &id, const QString &kind = QStringLiteral("task"))
{
    Node node(id, QStringLiteral("Title ") + id, kind);
    node.status = QStringLiteral("done");
    node.completedAt = completed;
    return node;
}

// Everything a tombstone must hold besides what it keeps of the task.
void verifyTombstoneShape(const Node &node)
{
    // A failed check returns from this helper only; the calling test is marked as failed but goes
    // on with its next line.
    QCOMPARE(node.title, QString());
    QCOMPARE(node.kind, "task");
    QCOMPARE(node.facets, QStringList{"task"});
    QCOMPARE(node.status, "done");
    QCOMPARE(node.stars, 0);
    QCOMPARE(node.deferCount, 0);
    QCOMPARE(node.sortOrder, 0.0);
    QCOMPARE(node.recurrenceInterval, 1);
    QCOMPARE(node.recurrenceAnchor, "due_date");
    QVERIFY(!node.hold && !node.hardStart);
    QVERIFY(!node.body && !node.dueDate && !node.project && !node.workspaceId &&
            !node.recurrenceFreq);
    // Has to come before the next two checks, which dereference the optional.
    QVERIFY(node.completedAt);
    QCOMPARE(node.updatedAt, *node.completedAt);
    QCOMPARE(node.touchedAt, *node.completedAt);
}

} // namespace

class TestCompletionHistory : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, so no row inherits the clock object
    // of another.
    void init() { _clock.emplace(QDateTime(QDate(2025, 3, 10), QTime(12, 0), berlin), berlin); }
    void cleanup() { _clock.reset(); }

    void fromRow_data()
    {
        QTest::addColumn<QByteArray>("json");
        // An empty optional in these columns means the tombstone must have no such value. The
        // column types have to match the QFETCH types in fromRow().
        QTest::addColumn<Text>("parentId");
        QTest::addColumn<Minutes>("estimate");
        QTest::addColumn<Text>("projectId");
        QTest::addColumn<bool>("hasDeadline");
        QTest::addColumn<QDateTime>("createdAt");
        // The smallest usable row, left without its closing brace so that a case can append one
        // more field. Without a creation time the tombstone takes the completion time, hence
        // `completed` in the last column of the bare row.
        const QByteArray base = "{'node_id':'n1','completed_at':'2025-03-05T09:30:00Z'";
        QTest::newRow("bare") << base + "}" << Text() << Minutes() << Text() << false << completed;
        QTest::newRow("root true")
            << base + ",'is_root':true}" << Text() << Minutes() << Text() << false << completed;
        // Only a real JSON false says that the task had a parent. The row doesn't name that
        // parent, so the marker takes its place; a missing flag, true or the text 'false' all give
        // no parent.
        QTest::newRow("root false") << base + ",'is_root':false}" << Text(deletedParentMarker())
                                    << Minutes() << Text() << false << completed;
        QTest::newRow("root as text")
            << base + ",'is_root':'false'}" << Text() << Minutes() << Text() << false << completed;
        // The fraction is cut off, not rounded: 45.9 gives 45. A number written as text is not
        // converted and gives no estimate.
        QTest::newRow("fractional estimate") << base + ",'estimate_min':45.9}" << Text()
                                             << Minutes(45) << Text() << false << completed;
        QTest::newRow("text estimate") << base + ",'estimate_min':'45'}" << Text() << Minutes()
                                       << Text() << false << completed;
        // Ids are read more loosely than estimates: the number 7 becomes the text "7".
        QTest::newRow("numeric project")
            << base + ",'project_id':7}" << Text() << Minutes() << Text("7") << false << completed;
        QTest::newRow("deadline") << base + ",'deadline':'2025-03-07T17:00:00Z'}" << Text()
                                  << Minutes() << Text() << true << completed;
        // An unreadable deadline is dropped and the row is still used, whereas an unreadable
        // completion time rejects the whole row.
        QTest::newRow("bad deadline") << base + ",'deadline':'friday'}" << Text() << Minutes()
                                      << Text() << false << completed;
        // 08:00 at +01:00 is 07:00 UTC. QDateTime compares instants, so the offset in the text
        // doesn't matter.
        QTest::newRow("created") << base + ",'created_at':'2025-03-01T08:00:00+01:00'}" << Text()
                                 << Minutes() << Text() << false
                                 << QDateTime(QDate(2025, 3, 1), QTime(7, 0), QTimeZone::utc());
        QTest::newRow("bad created") << base + ",'created_at':'soon'}" << Text() << Minutes()
                                     << Text() << false << completed;
    }
    void fromRow()
    {
        QFETCH(QByteArray, json);
        QFETCH(Text, parentId);
        QFETCH(Minutes, estimate);
        QFETCH(Text, projectId);
        QFETCH(bool, hasDeadline);
        QFETCH(QDateTime, createdAt);
        const std::optional<Node> node = tombstoneFromRow(jsonRow(json));
        QVERIFY(node);
        verifyTombstoneShape(*node);
        QCOMPARE(node->id, "n1");
        QCOMPARE(*node->completedAt, completed);
        QCOMPARE(node->parentId, parentId);
        QCOMPARE(node->estimateMin, estimate);
        QCOMPARE(node->projectId, projectId);
        QCOMPARE(node->deadline.has_value(), hasDeadline);
        QCOMPARE(node->createdAt, createdAt);
    }

    void unusableRowsGiveNothing_data()
    {
        // The id and the completion time are the two required fields: if either is missing or
        // unusable, the result is an empty optional, not a half-filled node.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray("{'completed_at':'2025-03-05T09:30:00Z'}");
        QTest::newRow("null id") << QByteArray(
            "{'node_id':null,'completed_at':'2025-03-05T09:30:00Z'}");
        QTest::newRow("no completion") << QByteArray("{'node_id':'n1'}");
        QTest::newRow("bad completion") << QByteArray("{'node_id':'n1','completed_at':'done'}");
    }
    void unusableRowsGiveNothing()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!tombstoneFromRow(jsonRow(json)));
    }

    void numericIdIsReadAsText()
    {
        const auto node =
            tombstoneFromRow(jsonRow("{'node_id':12,'completed_at':'2025-03-05T09:30:00Z'}"));
        QVERIFY(node);
        QCOMPARE(node->id, "12");
    }

    void removedNodes()
    {
        // Carries the optional values that a tombstone keeps, plus a body that it must lose.
        Node subtask = finished(QStringLiteral("sub"));
        subtask.parentId = QStringLiteral("parent");
        subtask.estimateMin = 30;
        subtask.projectId = QStringLiteral("proj-1");
        subtask.deadline = completed.addDays(2);
        subtask.body = QStringLiteral("kept out");
        Node open(QStringLiteral("open"));
        // Status done is not enough: without a completion time the node leaves no tombstone.
        Node noCompletion = finished(QStringLiteral("no-completion"));
        noCompletion.completedAt.reset();
        // The kind decides, not the facets.
        Node taskWithGoalFacet = finished(QStringLiteral("facet"));
        taskWithGoalFacet.facets = QStringList{QStringLiteral("goal")};
        const QList<Node> previous{finished(QStringLiteral("top")),
                                   subtask,
                                   finished(QStringLiteral("stays")),
                                   finished(QStringLiteral("goal"), QStringLiteral("goal")),
                                   finished(QStringLiteral("note"), QStringLiteral("note")),
                                   open,
                                   noCompletion,
                                   taskWithGoalFacet};
        const QList<Node> next{finished(QStringLiteral("stays"))};

        const QList<Node> tombstones = tombstonesOfRemoved(previous, next);
        // The order is that of `previous`. "stays" is still in `next`, "goal" and "note" are of
        // another kind, and "open" was never done.
        QCOMPARE(idsOf(tombstones), QStringList({"top", "sub", "facet"}));
        for (const Node &t : tombstones)
            verifyTombstoneShape(t);
        QCOMPARE(tombstones[0].parentId, std::nullopt);
        const Node &sub = tombstones[1];
        // The real parent id gives way to the marker, so a former subtask can still be told from a
        // top-level task, whose parent stays empty.
        QCOMPARE(sub.parentId, Text(deletedParentMarker()));
        QCOMPARE(sub.estimateMin, Minutes(30));
        QCOMPARE(sub.projectId, Text("proj-1"));
        QCOMPARE(sub.deadline, subtask.deadline);
        QCOMPARE(sub.createdAt, subtask.createdAt);
        QCOMPARE(*sub.completedAt, completed);
    }

    void markerIsNotARealIdNorTheRootKey()
    {
        QCOMPARE(deletedParentMarker().size(), 8);
        // The leading NUL character sets the marker apart from ordinary text ids. It must also
        // differ from NUL followed by "root", which is five characters long.
        QCOMPARE(deletedParentMarker().at(0), QChar(u'\0'));
        QVERIFY(deletedParentMarker() != QString(QChar(u'\0')) + QStringLiteral("root"));
    }

    void merge()
    {
        const QList<Node> nodes{Node(QStringLiteral("a"), QStringLiteral("live"))};
        // Equal data pointers show that, with nothing to add, the result still shares the storage
        // of the input. constData() matters here, since data() on the returned list may detach it
        // and change the pointer.
        QCOMPARE(withTombstones(nodes, {}).constData(), nodes.constData());

        Node first =
            *tombstoneFromRow(jsonRow("{'node_id':'b','completed_at':'2025-03-05T09:30:00Z'}"));
        Node second =
            *tombstoneFromRow(jsonRow("{'node_id':'b','completed_at':'2025-03-06T09:30:00Z'}"));
        Node shadowed =
            *tombstoneFromRow(jsonRow("{'node_id':'a','completed_at':'2025-03-05T09:30:00Z'}"));
        // The live node "a" hides the tombstone with the same id. Of the two tombstones for "b"
        // the first in the list wins, so 5 March is kept and 6 March is dropped.
        const QList<Node> merged = withTombstones(nodes, {shadowed, first, second});
        QCOMPARE(idsOf(merged), QStringList({"a", "b"}));
        QCOMPARE(merged[0].title, "live");
        QCOMPARE(*merged[1].completedAt, completed);
    }

    void dayKeys_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("key");
        // Month and day are padded to two digits, so these keys sort as text in date order.
        QTest::newRow("9 Dec 2024") << QDate(2024, 12, 9) << "2024-12-09";
        QTest::newRow("1 Jan 2025") << QDate(2025, 1, 1) << "2025-01-01";
        QTest::newRow("5 Mar 2025") << QDate(2025, 3, 5) << "2025-03-05";
        QTest::newRow("31 Oct 2025") << QDate(2025, 10, 31) << "2025-10-31";
    }
    void dayKeys()
    {
        QFETCH(QDate, day);
        QFETCH(QString, key);
        QCOMPARE(dayKey(day), key);
    }

private:
    // An optional, because the clock object must begin and end with each test while the test class
    // itself lives through the whole run.
    std::optional<ScopedClock> _clock;
};

WEXO_TEST_GUILESS_MAIN(TestCompletionHistory)
#include "tst_completion_history.moc"
