/*
 * Checks how a Node is read from and written to JSON. Rows are built from small JSON fragments,
 * read with Node::fromJson() and compared by field, while the writing tests look at the object
 * toJson() returns or send it through bytes and read it again. Reading is mostly lenient about
 * missing and null members but throws a JsonTypeError for wrong types, and writing normalises
 * kinds, blanks and dates. node_payload::same() is held against toJson() so that the two keep
 * agreeing on what counts as a difference. Dates depend on the domain clock's zone, so the pinned
 * clock must be in place before a node is read or written.
 */
#include "node_fixtures.h"
#include "node_payload_keys.h"
#include "records/node.h"
#include "records/node_payload.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"
#include "json/json_type_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Turns test JSON into an object and stops the program when it does not parse.
QJsonObject row(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    // A failed parse yields an empty object. Without this stop, a typo in a table would look like
    // a row with missing keys, which the wrong-type tests could even take for the expected error.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test row: %s", json.constData());
    return object;
}

// A row with the required keys and the given extra members ("" for none).
QJsonObject rowWith(const QByteArray &members)
{
    // The comma is added only when there are members, as JSON allows no trailing one. The members
    // "stars":3 give {"id":"task-1","title":"Write report","stars":3}.
    return row(R"({"id":"task-1","title":"Write report")" +
               (members.isEmpty() ? QByteArray() : "," + members) + "}");
}

// Renders in UTC with milliseconds, so equal instants give equal text whatever zone they are held
// in. "absent" cannot be mistaken for a date, which lets tables expect a missing value by name.
QString isoOf(const std::optional<QDateTime> &instant)
{
    return instant ? instant->toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("absent");
}

// The fields the first-of and instant tables look at, as comparable values.
QVariant fieldOf(const Node &n, const QString &field)
{
    // The types returned here have to suit the expected values in the tables: stars are compared
    // with a qint64, instants with the text from isoOf().
    if (field == "stars")
        return n.stars;
    if (field == "dueDate")
        return isoOf(n.dueDate);
    if (field == "deadline")
        return isoOf(n.deadline);
    if (field == "deferDate")
        return isoOf(n.deferDate);
    if (field == "createdAt")
        return isoOf(n.createdAt);
    if (field == "recurrenceUntil")
        return isoOf(n.recurrenceUntil);
    if (field == "hold")
        return n.hold;
    // The marker keeps a missing id apart from an empty one, since an empty project_id is read as
    // an empty text.
    if (field == "projectId")
        return n.projectId ? QVariant(*n.projectId) : QVariant(QStringLiteral("absent"));
    if (field == "dbScore")
        return n.dbScore ? QVariant(*n.dbScore) : QVariant(QStringLiteral("absent"));
    if (field == "scorePercentile")
        return n.scorePercentile ? QVariant(*n.scorePercentile)
                                 : QVariant(QStringLiteral("absent"));
    // Reached by a misspelt field name in a table. qFatal() does not return, so no value is needed
    // after it.
    qFatal("unknown field %s", qPrintable(field));
}

// The keys written even for a note without a workspace. Values that are absent appear under them
// as null and the key is not dropped.
const QStringList &baseKeys()
{
    return test_support::nodePayloadKeys();
}

// The keys added when a node is written as a goal; for other kinds they are left out altogether.
const QStringList &goalKeys()
{
    return test_support::goalPayloadKeys();
}

// Works on its own copy of the list. Sorting makes the comparison independent of key order, and
// unlike a set it still shows a key that is listed twice.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Goes through compact bytes instead of handing the object straight over, so the tests see what
// survives being written as text and parsed again.
Node readBack(const Node &n)
{
    const QByteArray wire = QJsonDocument(n.toJson()).toJson(QJsonDocument::Compact);
    return Node::fromJson(QJsonDocument::fromJson(wire).object());
}

} // namespace

// Each slot reads or writes nodes of its own, so the order of the slots does not matter; the clock
// member is the only thing they share.
class TestNodeJson : public QObject
{
    Q_OBJECT

    // Every test runs at noon on 5 March 2025 in Berlin unless it pins its own clock.
    ScopedClock _clock{utc("2025-03-05T11:00:00Z"), berlin};

private slots:
    void roundTripOfFullGoal()
    {
        const Node original = fullGoal();
        const QJsonObject payload = original.toJson();
        // Comparing the whole key set catches a key that is missing as well as one that was added
        // without being listed. A new payload key must therefore be entered in the shared lists.
        QCOMPARE(sorted(payload.keys()),
                 sorted(baseKeys() + goalKeys() + QStringList{"workspace_id"}));

        const Node n = readBack(original);
        QCOMPARE(n.id, original.id);
        QCOMPARE(n.title, original.title);
        QCOMPARE(n.body, original.body);
        QCOMPARE(n.kind, QStringLiteral("goal"));
        QCOMPARE(n.facets, QStringList{"goal"});
        QCOMPARE(n.filePath, QStringLiteral("ws/goal.pdf"));
        QCOMPARE(n.fileName, original.fileName);
        QCOMPARE(n.fileMime, original.fileMime);
        QCOMPARE(n.fileSize, original.fileSize);
        QCOMPARE(n.stars, 3);
        QCOMPARE(n.status, QStringLiteral("done"));
        QCOMPARE(n.deferCount, 2);
        QCOMPARE(n.deadlineTime, QStringLiteral("17:30"));
        QCOMPARE(n.estimateMin, original.estimateMin);
        QCOMPARE(n.laneOverride, original.laneOverride);
        QVERIFY(n.hold);
        QVERIFY(n.hardStart);
        QCOMPARE(n.parentId, original.parentId);
        QCOMPARE(n.groupId, original.groupId);
        QCOMPARE(n.goalId, original.goalId);
        // Zero is a value here, not the lack of one, and must not come back as absent.
        QCOMPARE(n.reminderDays, std::optional<qint64>(0));
        QCOMPARE(n.projectId, original.projectId);
        QCOMPARE(n.project, original.project);
        QCOMPARE(n.area, original.area);
        QCOMPARE(n.areaId, original.areaId);
        QCOMPARE(n.meetingId, original.meetingId);
        QCOMPARE(n.workspaceId, QStringLiteral("ws-1"));
        QCOMPARE(n.sortOrder, 2.5);
        QCOMPARE(n.recurrenceFreq, original.recurrenceFreq);
        QCOMPARE(n.recurrenceInterval, 2);
        QCOMPARE(n.recurrenceAnchor, QStringLiteral("completion"));
        QCOMPARE(n.seriesId, original.seriesId);
        QCOMPARE(n.goalMode, QStringLiteral("metric"));
        QCOMPARE(n.goalCurrent, original.goalCurrent);
        QCOMPARE(n.goalTarget, original.goalTarget);
        QCOMPARE(n.goalUnit, QStringLiteral("km"));

        // Full instants come back as the same instant, held in local time.
        const auto sameInstant = [](const std::optional<QDateTime> &a,
                                    const std::optional<QDateTime> &b) {
            // QDateTime's == compares instants and ignores the zone, so the zone is checked
            // separately. Both sides must be present, or two missing values would pass as equal.
            return a && b && *a == *b && a->timeZone() == berlin;
        };
        QVERIFY(sameInstant(n.deferDate, original.deferDate));
        QVERIFY(sameInstant(n.dueDate, original.dueDate));
        QVERIFY(sameInstant(n.deadline, original.deadline));
        QVERIFY(sameInstant(n.createdAt, original.createdAt));
        QVERIFY(sameInstant(n.updatedAt, original.updatedAt));
        QVERIFY(sameInstant(n.touchedAt, original.touchedAt));
        QVERIFY(sameInstant(n.completedAt, original.completedAt));
        // Date-only values come back as local midnight of their local day.
        QCOMPARE(n.recurrenceUntil, QDateTime(QDate(2025, 7, 1), QTime(0, 0), berlin));
        QCOMPARE(n.goalStart, QDateTime(QDate(2025, 3, 1), QTime(0, 0), berlin));
        QCOMPARE(n.goalEnd, QDateTime(QDate(2025, 3, 31), QTime(0, 0), berlin));

        // Fields only the read view delivers are not written.
        QVERIFY(!n.nextStepEstimate && !n.totalEstimate && !n.path && !n.dbScore && !n.dbLane);
        QVERIFY(!n.scorePercentile && !n.minScore && !n.maxScore);
    }

    void roundTripOfNoteDropsStatusAndGoalFields()
    {
        // Starting from a full goal means the goal fields still hold values, so it is the kind
        // alone that keeps them out of the payload.
        Node original = fullGoal();
        original.kind = QStringLiteral("note");
        original.facets = {QStringLiteral("note")};
        original.status = QStringLiteral("done");
        // Blanks alone count as no value. The parent is then written as null, while for the
        // workspace the key itself is left out, as the comparison of keys below shows.
        original.parentId = QStringLiteral("   ");
        original.workspaceId = QStringLiteral("  ");
        const QJsonObject payload = original.toJson();
        QCOMPARE(sorted(payload.keys()), sorted(baseKeys()));
        QCOMPARE(payload.value("status"), QJsonValue(QJsonValue::Null));

        const Node n = readBack(original);
        // The "done" set above is lost on purpose: a note's status is written as null, and null is
        // read as "open".
        QCOMPARE(n.status, QStringLiteral("open"));
        QCOMPARE(n.parentId, std::nullopt);
        QCOMPARE(n.workspaceId, std::nullopt);
        QVERIFY(!n.goalStart && !n.goalEnd && !n.goalMode && !n.goalCurrent && !n.goalTarget &&
                !n.goalUnit);
    }

    // The kind is written from the facets when there are some and from the node's kind when there
    // are none. The status depends on that written kind: tasks and goals carry one, notes, links
    // and files have null.
    void writtenKindAndStatus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("facets");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expectedKind");
        QTest::addColumn<QJsonValue>("expectedStatus");
        QTest::addColumn<bool>("goalKeys");
        // One shared value for the rows that expect an explicit null, which differs from a key
        // that is missing.
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("goal facet wins over task kind") << "task" << QStringList{"goal"} << "open"
                                                        << "goal" << QJsonValue("open") << true;
        // Case and blanks are removed before the kind is matched, so "Goal " is written as "goal"
        // and brings its goal keys along.
        QTest::newRow("capitalised goal with blank") << "Goal " << QStringList{"Goal "} << "open"
                                                     << "goal" << QJsonValue("open") << true;
        QTest::newRow("empty facets use the kind") << "note" << QStringList{} << "done"
                                                   << "note" << null << false;
        QTest::newRow("link has no status") << "task" << QStringList{"LINK"} << "open"
                                            << "link" << null << false;
        QTest::newRow("file has no status") << "file" << QStringList{"file"} << "done"
                                            << "file" << null << false;
        // An unknown kind is written as "task" and then treated like one, so its status is kept,
        // even a status such as "dropped".
        QTest::newRow("unknown kind is a task") << "custom" << QStringList{"custom"} << "dropped"
                                                << "task" << QJsonValue("dropped") << false;
        QTest::newRow("empty status written as open") << "task" << QStringList{"task"} << ""
                                                      << "task" << QJsonValue("open") << false;
        QTest::newRow("blank status written as open") << "task" << QStringList{"task"} << "  "
                                                      << "task" << QJsonValue("open") << false;
        // Trimming serves only to find a blank status. One that has text goes out with its blanks,
        // so " done " is not shortened.
        QTest::newRow("status written as held") << "task" << QStringList{"task"} << " done "
                                                << "task" << QJsonValue(" done ") << false;
        QTest::newRow("task with goal fields writes no goal keys")
            << "task" << QStringList{"task"} << "open"
            << "task" << QJsonValue("open") << false;
    }
    void writtenKindAndStatus()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, facets);
        QFETCH(QString, status);
        QFETCH(QString, expectedKind);
        QFETCH(QJsonValue, expectedStatus);
        // This name hides the helper function goalKeys(), which is why the loop below calls it
        // with a leading ::.
        QFETCH(bool, goalKeys);
        Node n = fullGoal(); // goal fields set on every row
        n.kind = kind;
        n.facets = facets;
        n.status = status;
        const QJsonObject payload = n.toJson();
        QCOMPARE(payload.value("kind"), QJsonValue(expectedKind));
        QCOMPARE(payload.value("status"), expectedStatus);
        // Checks each goal key by itself, so the result must be all of them or none, never a part.
        for (const QString &key : ::goalKeys())
            QCOMPARE(payload.contains(key), goalKeys);
    }

    void writtenValues()
    {
        // Only the fields set below differ from a new node, so the other values in the payload are
        // the defaults.
        Node n(QStringLiteral("task-1"), QStringLiteral("Report"));
        n.parentId = QStringLiteral("");
        n.project = QStringLiteral(" \t");
        n.laneOverride = QStringLiteral(" xs ");
        n.recurrenceAnchor = QStringLiteral(" ");
        // Half past midnight in Berlin is 23:30 UTC on 4 March. The payload must say 5 March,
        // which proves that the day is taken in local time and not in UTC.
        n.recurrenceUntil = QDateTime(QDate(2025, 3, 5), QTime(0, 30), berlin);
        n.sortOrder = 2;
        n.workspaceId = QStringLiteral("  ws-9\t");
        const QJsonObject payload = n.toJson();
        QCOMPARE(payload.value("parent_id"), QJsonValue(QJsonValue::Null));
        QCOMPARE(payload.value("project"), QJsonValue(QJsonValue::Null));
        // Surrounding blanks are cut from text that has content: " xs " goes out as "xs".
        QCOMPARE(payload.value("lane_override"), QJsonValue("xs"));
        // A blank anchor is replaced by the default instead of becoming null like the blank parent
        // and project.
        QCOMPARE(payload.value("recurrence_anchor"), QJsonValue("due_date"));
        QCOMPARE(payload.value("recurrence_until"), QJsonValue("2025-03-05"));
        // Never set on this node, yet the key is there with null.
        QCOMPARE(payload.value("estimate_min"), QJsonValue(QJsonValue::Null));
        // QJsonValue reports Double for whole numbers too, so this rules out null and text, not an
        // integer form.
        QCOMPARE(payload.value("sort_order").type(), QJsonValue::Double);
        // The creation time was not set here, so it comes from the pinned clock: noon in Berlin,
        // written as 11:00 UTC with milliseconds.
        QCOMPARE(payload.value("created_at"), QJsonValue("2025-03-05T11:00:00.000Z"));
        QCOMPARE(payload.value("workspace_id"), QJsonValue("ws-9"));
    }

    // The change column selects a branch in the test below, so the two texts must match exactly.
    // With an unmatched name both nodes stay equal, and a row expecting true would pass without
    // testing anything.
    void samePayloadWithoutWriting_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("rescored: score, lane, percentile, path, aggregates") << "rescored" << true;
        QTest::newRow("padded text") << "padded group" << true;
        QTest::newRow("blank text is absent") << "blank project" << true;
        QTest::newRow("instant in another zone") << "zone" << true;
        QTest::newRow("blank status is open") << "blank status" << true;
        QTest::newRow("capitalised kind") << "Goal" << true;
        // Goal fields are not written for a task, so a difference between them is no difference in
        // the payload.
        QTest::newRow("goal fields of a task") << "task goal target" << true;
        QTest::newRow("status of a note") << "note status" << true;
        QTest::newRow("blank anchor is the due date") << "blank anchor" << true;
        QTest::newRow("title") << "title" << false;
        // Instants are written to the millisecond, so the smallest step QDateTime can hold already
        // counts.
        QTest::newRow("due a millisecond later") << "due" << false;
        // The stars in use stay the same. What differs is the number kept from reading, and that
        // is the one written back.
        QTest::newRow("stored stars beyond the range") << "stored stars" << false;
        QTest::newRow("goal mode") << "goal mode" << false;
        QTest::newRow("kind") << "kind" << false;
        QTest::newRow("workspace") << "workspace" << false;
    }
    void samePayloadWithoutWriting()
    {
        QFETCH(QString, change);
        QFETCH(bool, same);
        Node a = fullGoal();
        // Both nodes start equal, so the payloads can differ only by what the chosen branch
        // changes.
        Node b = a;
        if (change == "rescored") {
            // Values from the read view that toJson() leaves out. Should one of them ever be
            // written, this row fails.
            b.dbScore = 7;
            b.dbLane = QStringLiteral("l");
            b.scorePercentile = 0.1;
            b.path = QStringLiteral("x/y");
            b.minScore = 0;
            b.maxScore = 3;
            b.nextStepEstimate = 1;
            b.totalEstimate = 2;
        } else if (change == "padded group") {
            // Equal only because text is trimmed before it is compared, just as it is when
            // written.
            b.groupId = QStringLiteral(" group-1\t");
        } else if (change == "blank project") {
            // One side has no project, the other a blank one; both are written as null.
            a.project.reset();
            b.project = QStringLiteral("  ");
        } else if (change == "zone") {
            // Moves the zone and keeps the instant. Comparing local times or zones instead of
            // instants would call these different.
            b.dueDate = b.dueDate->toTimeZone(berlin);
            b.createdAt = b.createdAt.toTimeZone(berlin);
        } else if (change == "blank status") {
            a.status = QStringLiteral("open");
            b.status = QStringLiteral(" ");
        } else if (change == "Goal") {
            // Changes the spelling of the kind and of the facet, both of which normalise to
            // "goal".
            b.kind = QStringLiteral("Goal ");
            b.facets = {QStringLiteral("GOAL")};
        } else if (change == "task goal target") {
            // The facets are emptied on both sides so that the kind decides. Left at "goal", they
            // would win and the goal fields would count.
            a.kind = b.kind = QStringLiteral("task");
            a.facets = b.facets = {};
            b.goalTarget = 1;
            b.goalMode = QStringLiteral("manual");
        } else if (change == "note status") {
            a.kind = b.kind = QStringLiteral("note");
            a.facets = b.facets = {};
            // A note's status is written as null whatever it holds, so even a meaningless text
            // makes no difference.
            b.status = QStringLiteral("done!");
        } else if (change == "blank anchor") {
            a.recurrenceAnchor = QStringLiteral("due_date");
            b.recurrenceAnchor = QStringLiteral("");
        } else if (change == "title") {
            b.title += u'!';
        } else if (change == "due") {
            b.dueDate = b.dueDate->addMSecs(1);
        } else if (change == "stored stars") {
            b.stored.stars = 7;
        } else if (change == "goal mode") {
            // Both nodes are still goals, so unlike in the task row the mode is part of the
            // payload.
            b.goalMode = QStringLiteral("manual");
            a.goalMode = QStringLiteral("metric");
        } else if (change == "kind") {
            // The facets have to go as well, since the "goal" facet would otherwise outweigh the
            // new kind.
            b.kind = QStringLiteral("note");
            b.facets = {};
        } else if (change == "workspace") {
            // Without a workspace the key disappears from the payload, which is a difference
            // although no other value changed.
            b.workspaceId.reset();
        }
        QCOMPARE(a.toJson() == b.toJson(), same); // the table itself states what toJson does
        // Taken after the two toJson() calls above, so that only the calls to same() lie between
        // the two readings of the counter.
        const quint64 built = node_payload::built();
        QCOMPARE(node_payload::same(a, b), same);
        // Asked both ways round, because a check on one side only, such as "a has a value that b
        // lacks", could miss the opposite case.
        QCOMPARE(node_payload::same(b, a), same);
        // An unchanged counter shows that the comparison got its answer without building a
        // payload.
        QCOMPARE(node_payload::built(), built);
    }

    void readDefaultsAndPlainValues_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("facets");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("minimal row") << QByteArray() << "task" << QStringList{"task"} << "open"
                                     << "due_date";
        // Null is treated like a missing member and gives the same defaults as the minimal row.
        QTest::newRow("nulls") << QByteArray(R"("kind":null,"facets":null,"status":null,)"
                                             R"("recurrence_anchor":null)")
                               << "task" << QStringList{"task"} << "open"
                               << "due_date";
        // With no facets in the row, the list is made of the kind alone.
        QTest::newRow("facets follow the kind")
            << QByteArray(R"("kind":"note")") << "note" << QStringList{"note"} << "open"
            << "due_date";
        // An empty list was given, so it is kept and not filled from the kind.
        QTest::newRow("empty facets stay empty")
            << QByteArray(R"("kind":"note","facets":[])") << "note" << QStringList{} << "open"
            << "due_date";
        // Each element is turned into text, null included. The kind stays "task" although "goal"
        // comes first: on reading, the facets do not set the kind as they do in copyWith().
        QTest::newRow("facet elements become text")
            << QByteArray(R"("facets":["goal",1,2.5,true,null])") << "task"
            << QStringList{"goal", "1", "2.5", "true", "null"} << "open"
            << "due_date";
        // An empty text is a value and gets no default, and the facets follow the empty kind to a
        // list with one empty entry. Defaults for blanks are put in on writing, not here.
        QTest::newRow("empty texts read unchanged")
            << QByteArray(R"("kind":"","status":"","recurrence_anchor":"")") << ""
            << QStringList{""} << ""
            << "";
    }
    void readDefaultsAndPlainValues()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, kind);
        QFETCH(QStringList, facets);
        QFETCH(QString, status);
        QFETCH(QString, anchor);
        const Node n = Node::fromJson(rowWith(members));
        QCOMPARE(n.kind, kind);
        QCOMPARE(n.facets, facets);
        QCOMPARE(n.status, status);
        QCOMPARE(n.recurrenceAnchor, anchor);
        // No row supplies these members, so the defaults must show in each of them. The interval's
        // is 1, not 0.
        QCOMPARE(n.stars, 0);
        QCOMPARE(n.deferCount, 0);
        QCOMPARE(n.recurrenceInterval, 1);
        QCOMPARE(n.sortOrder, 0.0);
        QVERIFY(!n.hold && !n.hardStart);
        // An exact comparison works because the clock is pinned; with a running clock the two
        // readings could differ.
        QCOMPARE(n.createdAt, DomainClock::now());
        QCOMPARE(n.touchedAt.timeZone(), berlin);
    }

    void readNumbers()
    {
        const Node n = Node::fromJson(
            rowWith(R"("estimate_min":30.7,"reminder_days":-1.5,"file_size":2048.0,"sort_order":2,)"
                    R"("recurrence_interval":3.9,"next_step_estimate":9007199254740993,)"
                    R"("goal_current":0.25,"min_score":-4)"));
        // Fractions are cut off towards zero, not rounded: 30.7 gives 30, and -1.5 below gives -1,
        // not -2. Stars are stricter and reject a fraction, as the wrong-type table shows.
        QCOMPARE(n.estimateMin, 30);
        QCOMPARE(n.reminderDays, -1);
        QCOMPARE(n.fileSize, 2048);
        QCOMPARE(n.sortOrder, 2.0);
        QCOMPARE(n.recurrenceInterval, 3);
        // This is 2^53 + 1, the first whole number a double cannot hold. Read by way of a double
        // it would come back as 9007199254740992.
        QCOMPARE(n.nextStepEstimate, 9007199254740993LL);
        QCOMPARE(n.goalCurrent, 0.25);
        // A whole number is accepted for a field that holds a fraction, and a score may be
        // negative.
        QCOMPARE(n.minScore, -4.0);
    }

    // Numbers the program turns into stars drawn and postponements counted read within what the
    // program sets; the stored number goes back unchanged until that field itself is edited.
    void boundedNumbers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("read");
        QTest::newRow("stars of a peer") << "stars" << 99'999'999'999LL << 3LL;
        // A value of 4 is read as 3. It was found under own_stars but goes back under "stars",
        // still as 4.
        QTest::newRow("stars under own_stars") << "own_stars" << 4LL << 3LL;
        QTest::newRow("negative stars") << "stars" << -2LL << 0LL;
        QTest::newRow("three stars") << "stars" << 3LL << 3LL;
        // Large enough that keeping the stored number in a double would change its last digit, so
        // the write-back check below would fail.
        QTest::newRow("stars beyond a double's whole numbers")
            << "stars" << 9'007'199'254'740'993LL << 3LL;
        QTest::newRow("postponed beyond counting")
            << "defer_count" << 99'999'999'999LL << node::maxDeferCount;
        QTest::newRow("negative postponements") << "defer_count" << -1LL << 0LL;
        // Exactly at the upper limit, so the number must pass unchanged.
        QTest::newRow("postponed 10,000 times")
            << "defer_count" << node::maxDeferCount << node::maxDeferCount;
    }

    void boundedNumbers()
    {
        QFETCH(QString, key);
        QFETCH(qint64, stored);
        QFETCH(qint64, read);
        // Puts key and number into one member, such as "stars":99999999999, without quotes around
        // the number so that it stays a JSON number.
        const Node n =
            Node::fromJson(rowWith(QStringLiteral(R"("%1":%2)").arg(key).arg(stored).toUtf8()));
        // True for both "stars" and "own_stars", which fill the same field.
        const bool stars = key.endsWith(QLatin1String("stars"));
        const QString written = stars ? QStringLiteral("stars") : key;
        // The field holds the bounded number, while the next check expects the payload to hold the
        // original. For a stored 99,999,999,999 stars the two are 3 and 99,999,999,999.
        QCOMPARE(stars ? n.stars : n.deferCount, read);
        QCOMPARE(n.toJson()[written].toInteger(), stored);
        // Another field edited: still the stored number; read back: the same again.
        const Node retitled = n.copyWith({.title = QStringLiteral("Renamed")});
        QCOMPARE(retitled.toJson()[written].toInteger(), stored);
        // The second trip reads what the first one wrote, so the limit must not creep into the
        // stored number on repeated syncs.
        QCOMPARE(Node::fromJson(retitled.toJson()).toJson()[written].toInteger(), stored);
        // The field edited: the new number.
        const Node edited = stars ? n.copyWith({.stars = 1}) : n.copyWith({.deferCount = 1});
        // Editing the field gives up the stored number; otherwise the user's edit would be shown
        // but never written.
        QCOMPARE(edited.toJson()[written].toInteger(), 1);
    }

    // Several keys can feed one field. They are tried in a fixed order, and the first that is
    // present and not null wins, so 0, false and an empty text win while null passes on to the
    // next.
    void firstOf_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        const QString absent("absent");
        QTest::newRow("own_stars 0 wins")
            << QByteArray(R"("own_stars":0,"stars":3)") << "stars" << QVariant(qint64(0));
        QTest::newRow("own_stars null passes on")
            << QByteArray(R"("own_stars":null,"stars":3)") << "stars" << QVariant(qint64(3));
        QTest::newRow("no stars") << QByteArray() << "stars" << QVariant(qint64(0));
        QTest::newRow("own_due_date wins")
            << QByteArray(R"("own_due_date":"2025-03-06T10:00:00Z","due_date":"2025-03-09")")
            << "dueDate" << QVariant("2025-03-06T10:00:00.000Z");
        // The key is chosen before its value is read. The empty text wins, yields no date, and the
        // usable due_date behind it is not tried.
        QTest::newRow("empty own_due_date wins and reads absent")
            << QByteArray(R"("own_due_date":"","due_date":"2025-03-09")") << "dueDate"
            << QVariant(absent);
        // Midnight on 9 March in Berlin is 23:00 UTC on 8 March, hence the earlier day in the
        // expected text.
        QTest::newRow("due_date when own is null")
            << QByteArray(R"("own_due_date":null,"due_date":"2025-03-09")") << "dueDate"
            << QVariant("2025-03-08T23:00:00.000Z");
        QTest::newRow("own_deadline wins")
            << QByteArray(R"("own_deadline":"2025-03-06","deadline":"2025-03-09")") << "deadline"
            << QVariant("2025-03-05T23:00:00.000Z");
        QTest::newRow("deadline when own is missing")
            << QByteArray(R"("deadline":"2025-03-09")") << "deadline"
            << QVariant("2025-03-08T23:00:00.000Z");
        QTest::newRow("own_hold false wins")
            << QByteArray(R"("own_hold":false,"hold":true)") << "hold" << QVariant(false);
        QTest::newRow("hold when own is null")
            << QByteArray(R"("own_hold":null,"hold":true)") << "hold" << QVariant(true);
        // The id stays an empty text and is not turned into an absent one.
        QTest::newRow("project_id wins even empty")
            << QByteArray(R"("project_id":"","projectId":"p-2")") << "projectId" << QVariant("");
        QTest::newRow("projectId when project_id null")
            << QByteArray(R"("project_id":null,"projectId":"p-2")") << "projectId"
            << QVariant("p-2");
        // The order is score, container_score, own_score. Null skips the first, so 12.5 is taken
        // before 4.
        QTest::newRow("container_score after null score")
            << QByteArray(R"("score":null,"container_score":12.5,"own_score":4)") << "dbScore"
            << QVariant(12.5);
        // Zero is a valid score and must not be mistaken for a missing one.
        QTest::newRow("score 0 wins")
            << QByteArray(R"("score":0,"container_score":12.5)") << "dbScore" << QVariant(0.0);
        QTest::newRow("own_score last")
            << QByteArray(R"("own_score":4)") << "dbScore" << QVariant(4.0);
        QTest::newRow("no score") << QByteArray() << "dbScore" << QVariant(absent);
        QTest::newRow("score_percentile wins")
            << QByteArray(R"("score_percentile":0.5,"percentile":0.9)") << "scorePercentile"
            << QVariant(0.5);
        QTest::newRow("percentile after null")
            << QByteArray(R"("score_percentile":null,"percentile":0.9)") << "scorePercentile"
            << QVariant(0.9);
    }
    void firstOf()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        QCOMPARE(fieldOf(Node::fromJson(rowWith(members)), field), expected);
    }

    void readInstants_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expectedUtc");
        // The instant of the pinned clock in the form isoOf() produces, expected wherever the
        // creation time cannot be read.
        const QString now("2025-03-05T11:00:00.000Z");
        QTest::newRow("empty due date") << QByteArray(R"("due_date":"")") << "dueDate"
                                        << "absent";
        // A text that is no date makes an optional instant absent and raises no error; only a
        // wrong JSON type does that.
        QTest::newRow("due date no date") << QByteArray(R"("due_date":"next week")") << "dueDate"
                                          << "absent";
        QTest::newRow("due date without time is local midnight")
            << QByteArray(R"("due_date":"2025-03-10")") << "dueDate"
            << "2025-03-09T23:00:00.000Z";
        // The offset in the text counts, not the local zone: 08:00 at five hours behind UTC is
        // 13:00 UTC.
        QTest::newRow("due date with zone")
            << QByteArray(R"("due_date":"2025-03-10T08:00:00-05:00")") << "dueDate"
            << "2025-03-10T13:00:00.000Z";
        // The defer date is read from the value's text, so the number 20250310 passes as 10 March.
        // For due_date a number is a type error.
        QTest::newRow("defer date from a number")
            << QByteArray(R"("defer_date":20250310)") << "deferDate"
            << "2025-03-09T23:00:00.000Z";
        // A flag is accepted in the same way, but its text is no date, so the result is absent.
        QTest::newRow("defer date from a flag") << QByteArray(R"("defer_date":true)") << "deferDate"
                                                << "absent";
        QTest::newRow("recurrence end date-only")
            << QByteArray(R"("recurrence_until":"2025-12-31")") << "recurrenceUntil"
            << "2025-12-30T23:00:00.000Z";
        // QDateTime holds milliseconds, so .123456 is cut to .123.
        QTest::newRow("created with microseconds")
            << QByteArray(R"("created_at":"2025-01-02T03:04:05.123456+00:00")") << "createdAt"
            << "2025-01-02T03:04:05.123Z";
        // The creation time always has a value, so an empty, unreadable or null one falls back on
        // the clock where other dates would be absent.
        QTest::newRow("created empty is now")
            << QByteArray(R"("created_at":"")") << "createdAt" << now;
        QTest::newRow("created unreadable is now")
            << QByteArray(R"("created_at":"yesterday")") << "createdAt" << now;
        QTest::newRow("created null is now")
            << QByteArray(R"("created_at":null)") << "createdAt" << now;
    }
    void readInstants()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, field);
        QFETCH(QString, expectedUtc);
        QCOMPARE(fieldOf(Node::fromJson(rowWith(members)), field), QVariant(expectedUtc));
    }

    // Rows are whole objects here and do not use rowWith(), because some of them need the id or
    // title itself to be wrong. The key column is the name the error must report.
    void wrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        // The id has no default, so leaving it out is an error, as is a null title in the next
        // row.
        QTest::newRow("missing id") << QByteArray(R"({"title":"x"})") << "id";
        QTest::newRow("null title") << QByteArray(R"({"id":"a","title":null})") << "title";
        QTest::newRow("number title") << QByteArray(R"({"id":"a","title":5})") << "title";
        QTest::newRow("number body") << QByteArray(R"({"id":"a","title":"x","body":1})") << "body";
        QTest::newRow("fractional stars")
            << QByteArray(R"({"id":"a","title":"x","stars":1.5})") << "stars";
        // The key is chosen first and checked afterwards, so the valid stars do not rescue the
        // row, and the error names own_stars.
        QTest::newRow("fractional own_stars shadows stars")
            << QByteArray(R"({"id":"a","title":"x","own_stars":1.5,"stars":2})") << "own_stars";
        QTest::newRow("text defer_count")
            << QByteArray(R"({"id":"a","title":"x","defer_count":"2"})") << "defer_count";
        // Text is not converted: "true" is no flag, just as "2" is no count and "30" no estimate.
        QTest::newRow("text hold")
            << QByteArray(R"({"id":"a","title":"x","hold":"true"})") << "hold";
        QTest::newRow("number hard_start")
            << QByteArray(R"({"id":"a","title":"x","hard_start":1})") << "hard_start";
        QTest::newRow("text estimate")
            << QByteArray(R"({"id":"a","title":"x","estimate_min":"30"})") << "estimate_min";
        QTest::newRow("flag sort_order")
            << QByteArray(R"({"id":"a","title":"x","sort_order":false})") << "sort_order";
        QTest::newRow("number due_date")
            << QByteArray(R"({"id":"a","title":"x","due_date":20250305})") << "due_date";
        QTest::newRow("list own_deadline")
            << QByteArray(R"({"id":"a","title":"x","own_deadline":[]})") << "own_deadline";
        QTest::newRow("text facets")
            << QByteArray(R"({"id":"a","title":"x","facets":"task"})") << "facets";
        QTest::newRow("number kind") << QByteArray(R"({"id":"a","title":"x","kind":3})") << "kind";
        QTest::newRow("text score")
            << QByteArray(R"({"id":"a","title":"x","score":"12"})") << "score";
        // Null in project_id passes on to projectId, so the error must name the key that was
        // really read.
        QTest::newRow("number projectId")
            << QByteArray(R"({"id":"a","title":"x","project_id":null,"projectId":7})")
            << "projectId";
    }
    void wrongTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        try {
            Node::fromJson(row(json));
            // Reached only when reading raised nothing; without it a row that is wrongly accepted
            // would pass in silence.
            QFAIL("no type error");
        } catch (const JsonTypeError &error) {
            // The key is checked as a value of its own and again inside the message, so that both
            // a handler and a log show which member was wrong.
            QCOMPARE(error.key(), key);
            QVERIFY(QByteArray(error.what()).contains(key.toUtf8()));
        }
    }

    void formatDateOnly_data()
    {
        QTest::addColumn<QByteArray>("zoneName");
        QTest::addColumn<QString>("instantUtc");
        QTest::addColumn<QString>("expected");
        // Hides the zone object of the same name. The table carries zone names as bytes, and the
        // test builds the zone from them.
        const QByteArray berlin("Europe/Berlin");
        const QByteArray newYork("America/New_York");
        // 23:30 UTC is already the next day in Berlin but the same day in New York.
        QTest::newRow("east, after local midnight") << berlin << "2025-03-05T23:30:00Z"
                                                    << "2025-03-06";
        // One second before midnight in Berlin, where winter time is an hour ahead of UTC:
        // 22:59:59 is 23:59:59 local, still 5 March.
        QTest::newRow("east, before local midnight") << berlin << "2025-03-05T22:59:59Z"
                                                     << "2025-03-05";
        QTest::newRow("west, late utc") << newYork << "2025-03-05T23:30:00Z"
                                        << "2025-03-05";
        // 04:30 UTC is still the previous evening in New York.
        QTest::newRow("west, before local midnight") << newYork << "2025-03-06T04:30:00Z"
                                                     << "2025-03-05";
        // New York is five hours behind in winter, so 05:00 UTC is exactly 00:00 local and the new
        // day has begun.
        QTest::newRow("west, at local midnight") << newYork << "2025-03-06T05:00:00Z"
                                                 << "2025-03-06";
        // In summer Berlin is two hours ahead, so 22:00 UTC is already midnight on 1 July. A fixed
        // offset of one hour would give 30 June.
        QTest::newRow("east, summer midnight") << berlin << "2025-06-30T22:00:00Z"
                                               << "2025-07-01";
    }
    void formatDateOnly()
    {
        QFETCH(QByteArray, zoneName);
        QFETCH(QString, instantUtc);
        QFETCH(QString, expected);
        const QTimeZone zone(zoneName);
        // Puts the row's zone in force over the member clock. It must stand before the calls
        // below, since both formatting and reading take the day in the domain's zone.
        ScopedClock clock(utc("2025-03-05T11:00:00Z"), zone);
        QCOMPARE(node::formatDateOnly(utc(instantUtc)), expected);
        // A local date read back names the same day in that zone.
        const Node n = Node::fromJson(
            rowWith(QByteArray(R"("recurrence_until":")") + expected.toUtf8() + "\""));
        // Stops the test before the value is dereferenced on the next line.
        QVERIFY(n.recurrenceUntil);
        QCOMPARE(n.recurrenceUntil->timeZone(), zone);
        // Closes the circle: day to local midnight and back to the same day, with no shift in
        // zones east or west of UTC.
        QCOMPARE(node::formatDateOnly(n.recurrenceUntil), expected);
    }

    // An absent instant gives an absent result and not an empty text, so callers can pass an
    // optional field straight in.
    void formatDateOnlyOfAbsent() { QCOMPARE(node::formatDateOnly(std::nullopt), std::nullopt); }
};

WEXO_TEST_GUILESS_MAIN(TestNodeJson)
#include "tst_node_json.moc"
