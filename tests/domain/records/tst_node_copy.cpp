/*
 * Checks how a Node is copied with a set of changes and what the node's derived getters return.
 * The copy tests start from fullGoal(), pass a NodeChanges to copyWith() and compare the result
 * with the source field by field, so the fixture has to hold a value in each field that a flag can
 * clear. The getter tests are table-driven: a _data slot fills rows, and the slot of the same name
 * builds one small node per row and compares the answers. In the tables an invalid QVariant stands
 * for "not given", which is kept apart from an empty or zero value. The slots share only the
 * pinned clock and the constant table of clearing flags.
 */
#include "node_fixtures.h"
#include "records/node.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"

#include <QTest>

#include <functional>
#include <vector>

namespace {

// Ties one flag of NodeChanges to the Node field it clears, so that a loop can set a flag and
// inspect its field without naming either.
struct ClearingFlag
{
    // Points at a string literal and is used as the failure text, which tells which entry of the
    // loop broke.
    const char *name;
    // A pointer to member works on whatever NodeChanges it is applied to, and two entries can be
    // told apart by comparing it.
    bool NodeChanges::*flag;
    std::function<bool(const Node &)> present;
};

// Every clearing flag with a test for whether its field is present.
const std::vector<ClearingFlag> &clearingFlags()
{
    // Built on the first call and then shared, so the nested loops below walk the same vector. The
    // bool() conversions ask whether a value is held, not what it is: a reminderDays of 0 counts
    // as present.
    static const std::vector<ClearingFlag> flags{
        {"unsetBody", &NodeChanges::unsetBody, [](const Node &n) { return bool(n.body); }},
        {"unsetCompletedAt", &NodeChanges::unsetCompletedAt,
         [](const Node &n) { return bool(n.completedAt); }},
        {"unsetDbLane", &NodeChanges::unsetDbLane, [](const Node &n) { return bool(n.dbLane); }},
        {"unsetDbScore", &NodeChanges::unsetDbScore, [](const Node &n) { return bool(n.dbScore); }},
        {"unsetDeadline", &NodeChanges::unsetDeadline,
         [](const Node &n) { return bool(n.deadline); }},
        {"unsetDueDate", &NodeChanges::unsetDueDate, [](const Node &n) { return bool(n.dueDate); }},
        {"unsetEstimateMin", &NodeChanges::unsetEstimateMin,
         [](const Node &n) { return bool(n.estimateMin); }},
        {"unsetGoalCurrent", &NodeChanges::unsetGoalCurrent,
         [](const Node &n) { return bool(n.goalCurrent); }},
        {"unsetGoalEnd", &NodeChanges::unsetGoalEnd, [](const Node &n) { return bool(n.goalEnd); }},
        {"unsetGoalId", &NodeChanges::unsetGoalId, [](const Node &n) { return bool(n.goalId); }},
        {"unsetGoalStart", &NodeChanges::unsetGoalStart,
         [](const Node &n) { return bool(n.goalStart); }},
        {"unsetGoalTarget", &NodeChanges::unsetGoalTarget,
         [](const Node &n) { return bool(n.goalTarget); }},
        {"unsetGoalUnit", &NodeChanges::unsetGoalUnit,
         [](const Node &n) { return bool(n.goalUnit); }},
        {"unsetGroupId", &NodeChanges::unsetGroupId, [](const Node &n) { return bool(n.groupId); }},
        {"unsetNextStepEstimate", &NodeChanges::unsetNextStepEstimate,
         [](const Node &n) { return bool(n.nextStepEstimate); }},
        {"unsetParentId", &NodeChanges::unsetParentId,
         [](const Node &n) { return bool(n.parentId); }},
        {"unsetProject", &NodeChanges::unsetProject, [](const Node &n) { return bool(n.project); }},
        {"unsetProjectId", &NodeChanges::unsetProjectId,
         [](const Node &n) { return bool(n.projectId); }},
        {"unsetRecurrenceFreq", &NodeChanges::unsetRecurrenceFreq,
         [](const Node &n) { return bool(n.recurrenceFreq); }},
        {"unsetRecurrenceUntil", &NodeChanges::unsetRecurrenceUntil,
         [](const Node &n) { return bool(n.recurrenceUntil); }},
        {"unsetReminderDays", &NodeChanges::unsetReminderDays,
         [](const Node &n) { return bool(n.reminderDays); }},
        {"unsetTotalEstimate", &NodeChanges::unsetTotalEstimate,
         [](const Node &n) { return bool(n.totalEstimate); }},
    };
    return flags;
}

// Facets are assigned after construction, so the node holds exactly the given pair, even when the
// two disagree or the list is empty.
Node withKind(const QString &kind, const QStringList &facets)
{
    Node n(QStringLiteral("n-1"), QStringLiteral("Item"), kind);
    n.facets = facets;
    return n;
}

} // namespace

// Qt Test runs all slots on one object, so the clock member stays in force from the first to the
// last. A slot with a _data partner runs once per row of that table, the others run once.
class TestNodeCopy : public QObject
{
    Q_OBJECT

    // Every test runs at noon on 5 March 2025 in Berlin unless it pins its own clock.
    ScopedClock _clock{utc("2025-03-05T11:00:00Z"), berlin};

private slots:
    // Sets one flag at a time and looks at all fields afterwards: 22 copies, each checked for its
    // own field being gone and for the 21 others still being there.
    void eachFlagClearsOnlyItsField()
    {
        const Node full = fullGoal();
        // A new clearing flag needs an entry in the table and a higher number here. The count
        // notices a lost entry, but it cannot see a flag that was never listed.
        QCOMPARE(clearingFlags().size(), size_t(22));
        for (const ClearingFlag &entry : clearingFlags()) {
            // Without this, a field the fixture leaves empty would pass the "cleared" check below
            // even if the flag did nothing.
            QVERIFY2(entry.present(full), entry.name);
            // A fresh object each round keeps flags from earlier rounds out of this copy.
            NodeChanges changes;
            changes.*entry.flag = true;
            const Node copy = full.copyWith(changes);
            QVERIFY2(!entry.present(copy), entry.name);
            for (const ClearingFlag &other : clearingFlags()) {
                // Compares the member pointers, so the entry under test is skipped and only its
                // neighbours must have survived.
                if (other.flag != entry.flag)
                    QVERIFY2(other.present(copy),
                             qPrintable(
                                 QStringLiteral("%1 also cleared %2").arg(entry.name, other.name)));
            }
        }
    }

    // When a change holds both a new value and the clearing flag for the same field, the field
    // ends up absent. One text and one date are tried.
    void flagWinsOverValue()
    {
        // Designated initialisers must follow the order in which NodeChanges declares its members,
        // so a new one has to be put in at its place.
        const Node n = fullGoal().copyWith({.body = QStringLiteral("new"),
                                            .dueDate = utc("2025-04-01T10:00:00Z"),
                                            .unsetBody = true,
                                            .unsetDueDate = true});
        QVERIFY(!n.body);
        QVERIFY(!n.dueDate);
    }

    // An empty change set must give back the same values, since a member that is not given means
    // "leave alone", not "clear".
    void absentValuesKeepFields()
    {
        const Node full = fullGoal();
        const Node same = full.copyWith({});
        QCOMPARE(same.body, full.body);
        QCOMPARE(same.dueDate, full.dueDate);
        QCOMPARE(same.workspaceId, full.workspaceId);
        QCOMPARE(same.goalMode, full.goalMode);
        QCOMPARE(same.nextStepEstimate, full.nextStepEstimate);
        // An explicit nullopt is the same as not naming the field at all. This is why clearing
        // needs a flag of its own.
        const Node edited = full.copyWith({.body = std::nullopt});
        QCOMPARE(edited.body, full.body);
    }

    void valuesReplaceFieldsAndFixedFieldsCarryOver()
    {
        const Node full = fullGoal();
        const QDateTime now = DomainClock::now();
        // The fixture has hold set and three stars, so false and 0 here are real edits. A copy
        // that tested the new value for truth instead of presence would keep the old ones.
        const Node copy = full.copyWith({.area = QStringLiteral("Inbox"),
                                         .deferDate = utc("2025-03-08T00:00:00Z"),
                                         .goalMode = QStringLiteral("manual"),
                                         .hold = false,
                                         .id = QStringLiteral("draft"),
                                         .sortOrder = 7.5,
                                         .stars = 0,
                                         .status = QStringLiteral("open"),
                                         .title = QStringLiteral("Renamed"),
                                         .updatedAt = now,
                                         .workspaceId = QStringLiteral("ws-2")});
        QCOMPARE(copy.area, QStringLiteral("Inbox"));
        QCOMPARE(copy.deferDate, utc("2025-03-08T00:00:00Z"));
        QCOMPARE(copy.goalMode, QStringLiteral("manual"));
        QVERIFY(!copy.hold);
        QCOMPARE(copy.id, QStringLiteral("draft"));
        QCOMPARE(copy.sortOrder, 7.5);
        QCOMPARE(copy.stars, 0);
        QCOMPARE(copy.status, QStringLiteral("open"));
        QCOMPARE(copy.title, QStringLiteral("Renamed"));
        QCOMPARE(copy.updatedAt, now);
        QCOMPARE(copy.workspaceId, QStringLiteral("ws-2"));

        // None of these was named in the changes, so each must come from the source. A field left
        // out of the copying shows up here if the fixture's value differs from the default.
        QCOMPARE(copy.createdAt, full.createdAt);
        QCOMPARE(copy.deadlineTime, full.deadlineTime);
        QCOMPARE(copy.laneOverride, full.laneOverride);
        QCOMPARE(copy.areaId, full.areaId);
        QCOMPARE(copy.meetingId, full.meetingId);
        QCOMPARE(copy.seriesId, full.seriesId);
        QCOMPARE(copy.filePath, full.filePath);
        QCOMPARE(copy.fileName, full.fileName);
        QCOMPARE(copy.fileMime, full.fileMime);
        QCOMPARE(copy.fileSize, full.fileSize);
        QCOMPARE(copy.path, full.path);
        QCOMPARE(copy.scorePercentile, full.scorePercentile);
        QCOMPARE(copy.minScore, full.minScore);
        QCOMPARE(copy.maxScore, full.maxScore);
    }

    void kindAndFacets_data()
    {
        QTest::addColumn<QVariant>("kind"); // invalid: not given
        // An invalid variant means the facets are not given, while a valid one holding an empty
        // list means they are given and empty. The rows below expect different results for the
        // two.
        QTest::addColumn<QVariant>("facets");
        QTest::addColumn<QString>("expectedKind");
        QTest::addColumn<QStringList>("expectedFacets");
        // The node starts as kind "task" with facets task, note.
        QTest::newRow("kind alone resets facets")
            << QVariant("goal") << QVariant() << "goal" << QStringList{"goal"};
        // With both given, neither is adjusted to the other.
        QTest::newRow("both taken even when they disagree")
            << QVariant("note") << QVariant(QStringList{"task"}) << "note" << QStringList{"task"};
        // The first facet becomes the kind: note, task turns the task into a note.
        QTest::newRow("facets alone set the kind")
            << QVariant() << QVariant(QStringList{"note", "task"}) << "note"
            << QStringList{"note", "task"};
        // There is no first facet to take a kind from, so "task" stays, yet the list itself is
        // emptied.
        QTest::newRow("empty facets keep the kind")
            << QVariant() << QVariant(QStringList{}) << "task" << QStringList{};
        QTest::newRow("neither") << QVariant() << QVariant() << "task"
                                 << QStringList{"task", "note"};
    }
    void kindAndFacets()
    {
        QFETCH(QVariant, kind);
        QFETCH(QVariant, facets);
        QFETCH(QString, expectedKind);
        QFETCH(QStringList, expectedFacets);
        NodeChanges changes;
        // The member is set only for a valid variant, so "not given" reaches copyWith() as an
        // absent value and not as an empty text.
        if (kind.isValid())
            changes.kind = kind.toString();
        if (facets.isValid())
            changes.facets = facets.toStringList();
        const Node copy = withKind("task", {"task", "note"}).copyWith(changes);
        QCOMPARE(copy.kind, expectedKind);
        QCOMPARE(copy.facets, expectedFacets);
    }

    // The rows show facets being asked before the kind, which counts only when no facet is a known
    // one. They also show that the getters do not normalise text alike, so changing one getter to
    // match another would alter results here.
    void kindPredicates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("facets");
        QTest::addColumn<bool>("goal");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("taskOrGoal");
        QTest::newRow("task") << "task" << QStringList{"task"} << false << false << false << true;
        QTest::newRow("goal") << "goal" << QStringList{"goal"} << true << false << false << true;
        // The known facet "task" hides the kind, so this is no goal although its kind says so.
        QTest::newRow("goal kind, task facet")
            << "goal" << QStringList{"task"} << false << false << false << true;
        // isGoal() overlooks case and the trailing blank. isTaskOrGoal() does not accept the
        // blank, so the two answers differ for the same node.
        QTest::newRow("capitalised goal with blank")
            << "Goal " << QStringList{"Goal "} << true << false << false << false;
        // "link" is a known facet, so the kind "task" is not consulted.
        QTest::newRow("task kind, link facet")
            << "task" << QStringList{"link"} << false << false << false << false;
        // "odd" is passed over and the search goes on to "task"; the first facet alone does not
        // decide.
        QTest::newRow("task found among later facets")
            << "weird" << QStringList{"odd", "task"} << false << false << false << true;
        // No facet is known, so the answer falls back on the kind.
        QTest::newRow("unknown facet, task kind")
            << "task" << QStringList{"custom"} << false << false << false << true;
        QTest::newRow("nothing known")
            << "custom" << QStringList{"other"} << false << false << false << false;
        QTest::newRow("upper-case note, no facets")
            << "NOTE" << QStringList{} << false << true << false << false;
        // The padded facet makes it a file, but isTaskOrGoal() does not recognise it with its
        // blanks and falls back on the kind "task". In the next row "FILE" has no blanks, is
        // recognised, and the answer turns to false.
        QTest::newRow("file with blanks")
            << "task" << QStringList{" File "} << false << false << true << true;
        QTest::newRow("upper-case file")
            << "task" << QStringList{"FILE"} << false << false << true << false;
    }
    void kindPredicates()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, facets);
        QFETCH(bool, goal);
        QFETCH(bool, note);
        QFETCH(bool, file);
        QFETCH(bool, taskOrGoal);
        const Node n = withKind(kind, facets);
        QCOMPARE(n.isGoal(), goal);
        QCOMPARE(n.isNote(), note);
        QCOMPARE(n.isFileItem(), file);
        QCOMPARE(n.isTaskOrGoal(), taskOrGoal);
    }

    void isRecurring_data()
    {
        QTest::addColumn<QVariant>("freq");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("empty") << QVariant("") << false;
        // Only the empty text counts as no recurrence; the value is not trimmed first.
        QTest::newRow("blanks") << QVariant("  ") << true;
        QTest::newRow("weekly") << QVariant("weekly") << true;
    }
    void isRecurring()
    {
        QFETCH(QVariant, freq);
        QFETCH(bool, expected);
        Node n;
        if (freq.isValid())
            n.recurrenceFreq = freq.toString();
        QCOMPARE(n.isRecurring(), expected);
    }

    // The mode is trimmed and lower-cased before it is matched, and whatever does not match,
    // including an absent or empty mode, gives "subtasks".
    void goalModeOrDefault_data()
    {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QVariant() << "subtasks";
        QTest::newRow("metric with capital and blanks") << QVariant(" Metric ") << "metric";
        QTest::newRow("manual upper-case") << QVariant("MANUAL") << "manual";
        QTest::newRow("unknown") << QVariant("weekly") << "subtasks";
        QTest::newRow("empty") << QVariant("") << "subtasks";
    }
    void goalModeOrDefault()
    {
        QFETCH(QVariant, mode);
        QFETCH(QString, expected);
        Node n;
        if (mode.isValid())
            n.goalMode = mode.toString();
        QCOMPARE(n.goalModeOrDefault(), expected);
    }

    void formattedDuration_data()
    {
        QTest::addColumn<QVariant>("estimate");
        QTest::addColumn<QVariant>("nextStep");
        QTest::addColumn<QString>("expected");
        // An absent estimate gives an empty text, whereas a known estimate of 0 in the next row is
        // still shown as "0 min".
        QTest::newRow("no estimates") << QVariant() << QVariant() << "";
        QTest::newRow("0") << QVariant(0) << QVariant() << "0 min";
        QTest::newRow("45") << QVariant(45) << QVariant() << "45 min";
        QTest::newRow("59") << QVariant(59) << QVariant() << "59 min";
        // From 60 on the value is split into hours and a remainder: 60 leaves 0, which is not
        // written, and 61 leaves 1, giving "1 h 1".
        QTest::newRow("60") << QVariant(60) << QVariant() << "1 h";
        QTest::newRow("61") << QVariant(61) << QVariant() << "1 h 1";
        // The minutes are not padded, so 65 gives "1 h 5" and not "1 h 05".
        QTest::newRow("65") << QVariant(65) << QVariant() << "1 h 5";
        QTest::newRow("90") << QVariant(90) << QVariant() << "1 h 30";
        QTest::newRow("120") << QVariant(120) << QVariant() << "2 h";
        // The next step's estimate stands in only while the node has none of its own; with 30 and
        // 20 the result is 30.
        QTest::newRow("next step when no estimate") << QVariant() << QVariant(20) << "20 min";
        QTest::newRow("own estimate first") << QVariant(30) << QVariant(20) << "30 min";
    }
    void formattedDuration()
    {
        QFETCH(QVariant, estimate);
        QFETCH(QVariant, nextStep);
        QFETCH(QString, expected);
        Node n;
        if (estimate.isValid())
            n.estimateMin = estimate.toLongLong();
        if (nextStep.isValid())
            n.nextStepEstimate = nextStep.toLongLong();
        QCOMPARE(n.formattedDuration(), expected);
    }
};

// The .moc include below has to follow the class, because a Q_OBJECT class declared in a .cpp file
// gets its meta-object code from there.
WEXO_TEST_GUILESS_MAIN(TestNodeCopy)
#include "tst_node_copy.moc"
