// The goal card's rules without widgets: number texts both ways, what the card shows for a goal
// and its progress, the fields that keep what was typed, and the copies each edit hands on.
#include "detail/detail_goal_tracker_card.h"
#include "detail/detail_goal_tracker_model.h"
#include "kit_looks.h"
#include "test_registry.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

using GoalTrackerReal = std::optional<double>;
// The data tables use an optional number as a column, and Qt Test keeps column values by their
// metatype.
Q_DECLARE_METATYPE(GoalTrackerReal)

namespace {

// A fixed zone and a fixed moment keep the day counts and dates the same on every machine. Noon is
// far enough from midnight that the date is also 11 March in UTC.
const QTimeZone goalTrackerZone("Europe/Berlin");
const QDateTime goalTrackerNoon(QDate(2026, 3, 11), QTime(12, 0), goalTrackerZone);

// The id is the same on each call, so the model takes two such goals for one and the same. A test
// that wants another goal has to change the id, as fieldsReloadOnlyForAnotherGoal() does.
Node trackedGoal(const QString &mode = QStringLiteral("metric"))
{
    Node goal(QStringLiteral("goal-1"), QStringLiteral("Run"), QStringLiteral("goal"));
    goal.goalMode = mode;
    return goal;
}

// Lets a table row name the colour it expects, since the look that holds the actual colours is
// only made in the test function.
enum class GoalTrackerTone { Muted, Warning, Danger };

QColor goalTrackerToneColour(GoalTrackerTone tone, const KitLook &look)
{
    return tone == GoalTrackerTone::Danger    ? look.danger
           : tone == GoalTrackerTone::Warning ? look.warning
                                              : look.secondaryText();
}

} // namespace

// These stand outside the unnamed namespace because the macro specialises a Qt template and must
// be used at global scope.
Q_DECLARE_METATYPE(GoalTrackerTone)
Q_DECLARE_METATYPE(GoalProgress)
Q_DECLARE_METATYPE(Node)

class TestDetailGoalTrackerModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the functions by name: the one ending in _data fills the table, then its
    // partner runs once for each row. Renaming one means renaming both.
    void formatsNumbers_data();
    void formatsNumbers();
    void parsesNumbers_data();
    void parsesNumbers();
    void progressTexts_data();
    void progressTexts();
    void rowValues_data();
    void rowValues();
    void colorsFollowTheAppearance();
    void fieldsReloadOnlyForAnotherGoal();
    void editsHandOnCopiesThatBuildOnEachOther();
    void windowDatesAndEditors();
};

void TestDetailGoalTrackerModel::formatsNumbers_data()
{
    // The column is optional so that a missing number can be a row too; it is shown as empty text,
    // not as 0.
    QTest::addColumn<GoalTrackerReal>("value");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << GoalTrackerReal(5.0) << false << "5";
    QTest::newRow("half, English") << GoalTrackerReal(12.5) << false << "12.5";
    QTest::newRow("half, German") << GoalTrackerReal(12.5) << true << "12,5";
    QTest::newRow("none") << GoalTrackerReal() << true << "";
    // Large numbers are written out in full: 1e21 is a 1 with 21 zeros. The same holds for small
    // ones, so 0.0000125 does not turn into 1.25e-05.
    QTest::newRow("large, no exponent")
        << GoalTrackerReal(1e21) << false << "1000000000000000000000";
    // In doubles 0.1 + 0.2 is slightly more than 0.3. Shortening it to "0.3" would read back as a
    // different number, so all 17 digits are kept.
    QTest::newRow("shortest that reads back")
        << GoalTrackerReal(0.1 + 0.2) << false << "0.30000000000000004";
    QTest::newRow("small, no exponent") << GoalTrackerReal(0.0000125) << true << "0,0000125";
    // The sign of minus zero is dropped, so a user does not see "-0".
    QTest::newRow("negative zero") << GoalTrackerReal(-0.0) << false << "0";
    QTest::newRow("negative") << GoalTrackerReal(-7.25) << true << "-7,25";
}

// Checks both directions in one go: 12.5 becomes "12,5" in German and parse() turns that back into
// 12.5. Rows without a number skip the way back, and minus zero is expected back as plain zero.
void TestDetailGoalTrackerModel::formatsNumbers()
{
    QFETCH(GoalTrackerReal, value);
    QFETCH(bool, german);
    QFETCH(QString, text);
    QCOMPARE(DetailGoalTrackerModel::format(value, Translator(german)), text);
    // What is shown reads back as the number in either language.
    if (value)
        QCOMPARE(DetailGoalTrackerModel::parse(text), GoalTrackerReal(*value == 0 ? 0.0 : *value));
}

// parse() is not told the language, so comma and point both have to work as the decimal sign. Text
// that is not entirely one finite number gives no value.
void TestDetailGoalTrackerModel::parsesNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<GoalTrackerReal>("value");
    QTest::newRow("comma") << "1,5" << GoalTrackerReal(1.5);
    QTest::newRow("point") << "1.5" << GoalTrackerReal(1.5);
    QTest::newRow("blanks") << " " << GoalTrackerReal();
    QTest::newRow("empty") << "" << GoalTrackerReal();
    QTest::newRow("letters") << "abc" << GoalTrackerReal();
    QTest::newRow("two decimals") << "7,25" << GoalTrackerReal(7.25);
    QTest::newRow("blanks around") << "  40 " << GoalTrackerReal(40.0);
    // Words that stand for infinity or not-a-number are refused, which keeps such values out of a
    // goal's current and target numbers.
    QTest::newRow("infinity") << "inf" << GoalTrackerReal();
    QTest::newRow("not a number") << "NaN" << GoalTrackerReal();
    // Far beyond the largest double, about 1.8e308. The result is no number rather than infinity.
    QTest::newRow("overflow") << "1e999" << GoalTrackerReal();
    // Separators for thousands are not understood: the comma counts as a decimal sign, so a point
    // after it makes the text invalid.
    QTest::newRow("two separators") << "1,000.5" << GoalTrackerReal();
    // The whole text has to be a number; the leading 12 is not picked out of it.
    QTest::newRow("trailing letters") << "12km" << GoalTrackerReal();
}

void TestDetailGoalTrackerModel::parsesNumbers()
{
    QFETCH(QString, text);
    QFETCH(GoalTrackerReal, value);
    QCOMPARE(DetailGoalTrackerModel::parse(text), value);
}

// Each row pairs a progress with the two texts and tones expected for it. Pace and days are judged
// apart, so one can be coloured while the other stays muted.
void TestDetailGoalTrackerModel::progressTexts_data()
{
    QTest::addColumn<GoalProgress>("progress");
    QTest::addColumn<QString>("pace");
    QTest::addColumn<GoalTrackerTone>("paceTone");
    QTest::addColumn<QString>("days");
    QTest::addColumn<GoalTrackerTone>("daysTone");

    // With no days text there is nothing to colour, so the last column of this row is only a
    // filler.
    QTest::newRow("no window") << GoalProgress{} << "no time window" << GoalTrackerTone::Muted << ""
                               << GoalTrackerTone::Muted;
    // An end date alone is enough to count days, but a pace needs both ends, so the pace text
    // stays at "no time window".
    QTest::newRow("only an end: days, no window")
        << GoalProgress{.daysLeft = 12} << "no time window" << GoalTrackerTone::Muted
        << "12 days left" << GoalTrackerTone::Muted;
    // Zero days left has its own wording instead of "0 days left", and one day gets the singular
    // in the next row.
    QTest::newRow("last day") << GoalProgress{.expected = 0.5, .daysLeft = 0, .hasWindow = true}
                              << "on track" << GoalTrackerTone::Muted << "last day"
                              << GoalTrackerTone::Muted;
    QTest::newRow("one day") << GoalProgress{.expected = 0.5, .daysLeft = 1, .hasWindow = true}
                             << "on track" << GoalTrackerTone::Muted << "1 day left"
                             << GoalTrackerTone::Muted;
    // Being behind colours the pace only; the 3 days that are left stay muted.
    QTest::newRow("behind")
        << GoalProgress{.expected = 0.8, .behind = true, .daysLeft = 3, .hasWindow = true}
        << "behind schedule" << GoalTrackerTone::Warning << "3 days left" << GoalTrackerTone::Muted;
    // Once the window is over the count is not shown: -2 gives "window has ended", in the danger
    // colour.
    QTest::newRow("overdue") << GoalProgress{.expected = 1,
                                             .behind = true,
                                             .daysLeft = -2,
                                             .overdue = true,
                                             .hasWindow = true}
                             << "behind schedule" << GoalTrackerTone::Warning << "window has ended"
                             << GoalTrackerTone::Danger;
}

void TestDetailGoalTrackerModel::progressTexts()
{
    QFETCH(GoalProgress, progress);
    QFETCH(QString, pace);
    QFETCH(GoalTrackerTone, paceTone);
    QFETCH(QString, days);
    QFETCH(GoalTrackerTone, daysTone);
    const KitLook look = kit_looks::look(false, false);
    // The goal has no dates of its own, though some rows say that there is a window. The texts
    // must therefore come from the progress handed in, not from the goal.
    const GoalTrackerParts values =
        DetailGoalTrackerModel::valuesOf(trackedGoal(), progress, Translator::english(), look);
    QCOMPARE(values.pace, pace);
    QCOMPARE(values.paceColor, goalTrackerToneColour(paceTone, look));
    QCOMPARE(values.days, days);
    if (!days.isEmpty())
        QCOMPARE(values.daysColor, goalTrackerToneColour(daysTone, look));
}

// Each row gives a goal, its progress and a language, then the texts expected in the card's rows.
// valueRow is false for subtasks, where the progress is counted and there is no value to enter.
void TestDetailGoalTrackerModel::rowValues_data()
{
    QTest::addColumn<Node>("goal");
    QTest::addColumn<GoalProgress>("progress");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("valueRow");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("subtasks");

    // The guard in rowValues() does not reach this function, so the clock is set here as well. The
    // dates are then made under the same time and zone in which they are later turned into text.
    const ScopedClock clock(goalTrackerNoon, goalTrackerZone);
    Node plain = trackedGoal(QStringLiteral("subtasks"));
    // A total of 0 gets a sentence of its own instead of "0 of 0 done".
    QTest::newRow("subtasks, none linked") << plain << GoalProgress{} << false << ""
                                           << "Subtasks" << false << ""
                                           << "No tasks linked yet.";
    QTest::newRow("subtasks, some done")
        << plain << GoalProgress{.progress = 0.5, .doneSubtasks = 2, .totalSubtasks = 4} << false
        << ""
        << "Subtasks" << false << ""
        << "Measured from the linked tasks: 2 of 4 done.";
    // With no start an ellipsis stands in front of the end. The date carries no year here, where
    // it falls in the clock's own year.
    Node endOnly = trackedGoal(QStringLiteral("subtasks"));
    endOnly.goalEnd = local_calendar::startOfDay(QDate(2026, 3, 23));
    QTest::newRow("only an end") << endOnly << GoalProgress{.totalSubtasks = 1} << false
                                 << "… – 23. Mar"
                                 << "Subtasks" << false << ""
                                 << "Measured from the linked tasks: 0 of 1 done.";
    // In German the month names change, and the number is set apart from the percent sign, unlike
    // the English "0%" further down.
    Node both = trackedGoal(QStringLiteral("manual"));
    both.goalStart = local_calendar::startOfDay(QDate(2026, 3, 5));
    both.goalEnd = local_calendar::startOfDay(QDate(2026, 4, 1));
    both.goalCurrent = 37;
    QTest::newRow("manual, German")
        << both << GoalProgress{.progress = 0.37} << true << "5. Mär – 1. Apr"
        << "Manuell" << true << "37 %"
        << "";
    // The value is put together as current, slash, target and unit. Only the decimal sign depends
    // on the language: "12,5 / 40 km" against "12.5 / 40 km".
    Node metric = trackedGoal();
    metric.goalCurrent = 12.5;
    metric.goalTarget = 40;
    metric.goalUnit = QStringLiteral("km");
    QTest::newRow("metric, German") << metric << GoalProgress{} << true << ""
                                    << "Messwert" << true << "12,5 / 40 km"
                                    << "";
    QTest::newRow("metric, English") << metric << GoalProgress{} << false << ""
                                     << "Metric" << true << "12.5 / 40 km"
                                     << "";
    // The slash stays when the target is missing, so 3 is not taken for a finished value, and no
    // blank is left after it.
    Node onlyCurrent = trackedGoal();
    onlyCurrent.goalCurrent = 3;
    QTest::newRow("metric, only current") << onlyCurrent << GoalProgress{} << false << ""
                                          << "Metric" << true << "3 /"
                                          << "";
    // With neither number the value is empty rather than a lone slash.
    QTest::newRow("metric, nothing") << trackedGoal() << GoalProgress{} << false << ""
                                     << "Metric" << true << ""
                                     << "";
    // The mode is matched without regard to case or outer blanks. No current value is set, which a
    // manual goal shows as "0%" while a metric one shows nothing for it.
    Node unknown = trackedGoal(QStringLiteral(" MANUAL "));
    QTest::newRow("mode in capitals") << unknown << GoalProgress{} << false << ""
                                      << "Manual" << true << "0%"
                                      << "";
}

void TestDetailGoalTrackerModel::rowValues()
{
    QFETCH(Node, goal);
    QFETCH(GoalProgress, progress);
    QFETCH(bool, german);
    // Set before valuesOf() runs, since the window text is made from dates and must not depend on
    // today's date.
    const ScopedClock clock(goalTrackerNoon, goalTrackerZone);
    const GoalTrackerParts values = DetailGoalTrackerModel::valuesOf(
        goal, progress, Translator(german), kit_looks::look(false, german));
    // QTEST fetches the expected value by column name, so these names must match the ones added in
    // rowValues_data().
    QTEST(values.window, "window");
    QTEST(values.mode, "mode");
    QTEST(values.valueRow, "valueRow");
    QTEST(values.value, "value");
    QTEST(values.subtasks, "subtasks");
}

void TestDetailGoalTrackerModel::colorsFollowTheAppearance()
{
    // The monochrome look's greys, not the colourful warning and danger.
    const KitLook mono = kit_looks::look(true, false, true);
    // Behind and overdue are both set, so one call brings out the warning colour for the pace and
    // the danger colour for the days.
    const GoalTrackerParts values = DetailGoalTrackerModel::valuesOf(
        trackedGoal(),
        GoalProgress{.behind = true, .daysLeft = -1, .overdue = true, .hasWindow = true},
        Translator::english(), mono);
    QCOMPARE(values.paceColor, mono.warning);
    QCOMPARE(values.daysColor, mono.danger);
    // The two checks above would pass with any look. This fixed value makes sure that the look
    // used here is the grey one.
    QCOMPARE(mono.danger, QColor(0xFFE2E8F0));
}

// Texts and goal are kept apart in the model: setNode() always takes over the goal, but reloads
// the three texts only when the id differs from the last one loaded.
void TestDetailGoalTrackerModel::fieldsReloadOnlyForAnotherGoal()
{
    Node goal = trackedGoal();
    goal.goalCurrent = 12.5;
    goal.goalTarget = 40;
    goal.goalUnit = QStringLiteral("km");
    DetailGoalTrackerModel model;
    model.setNode(goal, Translator::german());
    QCOMPARE(model.currentText(), QStringLiteral("12,5"));
    QCOMPARE(model.targetText(), QStringLiteral("40"));
    QCOMPARE(model.unitText(), QStringLiteral("km"));

    // Leaves "4" in the field, perhaps the first digit of a longer number. A reload must not
    // replace it while the user is typing.
    model.typedTarget(QStringLiteral("4"));
    // The same goal again, as the host reloads it with another target: the typed text stays.
    Node reloaded = goal;
    reloaded.goalTarget = 99;
    model.setNode(reloaded, Translator::german());
    QCOMPARE(model.targetText(), QStringLiteral("4"));
    // The goal itself was taken over, so the model holds 99 while the field still reads "4".
    QCOMPARE(model.node().goalTarget, GoalTrackerReal(99));

    Node other = trackedGoal();
    // Without a new id this would count as a reload of the first goal, and the old texts would
    // stay.
    other.id = QStringLiteral("goal-2");
    other.goalTarget = 8;
    model.setNode(other, Translator::english());
    // Fields the new goal has no value for are emptied; otherwise "12,5" and "km" would appear to
    // belong to goal-2.
    QCOMPARE(model.currentText(), QString());
    QCOMPARE(model.targetText(), QStringLiteral("8"));
    QCOMPARE(model.unitText(), QString());
    // This is the id the texts were loaded for, the one that the next setNode() is measured
    // against.
    QCOMPARE(model.syncedNodeId(), std::optional<QString>(QStringLiteral("goal-2")));
}

// Runs a chain of edits on one model with no setNode() in between, as when a user types faster
// than the host reloads. Each returned copy has to contain the earlier edits, or the later write
// would undo them.
void TestDetailGoalTrackerModel::editsHandOnCopiesThatBuildOnEachOther()
{
    // With the clock held still, updatedAt can be compared exactly.
    const ScopedClock clock(goalTrackerNoon, goalTrackerZone);
    Node goal = trackedGoal();
    goal.goalTarget = 10;
    goal.goalUnit = QStringLiteral("km");
    DetailGoalTrackerModel model;
    model.setNode(goal, Translator::german());

    // Invalid text clears the number in the copy, while the field keeps "abc" so that the user can
    // correct it.
    Node changed = model.typedTarget(QStringLiteral("abc"));
    QCOMPARE(changed.goalTarget, GoalTrackerReal());
    QCOMPARE(model.targetText(), QStringLiteral("abc"));
    QCOMPARE(changed.updatedAt, goalTrackerNoon);
    changed = model.typedTarget(QStringLiteral("7,25"));
    QCOMPARE(changed.goalTarget, GoalTrackerReal(7.25));
    // Built on the copy before, not on the goal the host last handed in.
    changed = model.typedCurrent(QStringLiteral("3"));
    QCOMPARE(changed.goalCurrent, GoalTrackerReal(3));
    QCOMPARE(changed.goalTarget, GoalTrackerReal(7.25));
    // Goes through the same rules as the target: "inf" is no number, so the 3 typed before is
    // cleared.
    changed = model.typedCurrent(QStringLiteral("inf"));
    QCOMPARE(changed.goalCurrent, GoalTrackerReal());
    // A unit of blanks only counts as none, not as an empty text.
    changed = model.typedUnit(QStringLiteral("  "));
    QCOMPARE(changed.goalUnit, std::optional<QString>());
    // The goal gets the trimmed unit, but the field keeps its blanks. Trimming the field as well
    // would swallow the space in the middle of typing two words.
    changed = model.typedUnit(QStringLiteral(" Seiten "));
    QCOMPARE(changed.goalUnit, std::optional<QString>(QStringLiteral("Seiten")));
    QCOMPARE(model.unitText(), QStringLiteral(" Seiten "));

    changed = model.pickedMode(QStringLiteral("manual"));
    QCOMPARE(changed.goalMode, std::optional<QString>(QStringLiteral("manual")));
    // The slider writes into goalCurrent, the same number that the current field writes. Mode and
    // unit from the edits before it are still in the copy.
    changed = model.slid(45);
    QCOMPARE(changed.goalCurrent, GoalTrackerReal(45));
    QCOMPARE(changed.goalMode, std::optional<QString>(QStringLiteral("manual")));
    QCOMPARE(changed.goalUnit, std::optional<QString>(QStringLiteral("Seiten")));
}

void TestDetailGoalTrackerModel::windowDatesAndEditors()
{
    const ScopedClock clock(goalTrackerNoon, goalTrackerZone);
    const Node goal = trackedGoal();
    // The date functions are static: they take a goal and return a changed copy without touching a
    // model, so the caller can apply them to whichever goal is current.
    const Node started = DetailGoalTrackerModel::withStart(goal, QDate(2026, 3, 1));
    QCOMPARE(local_calendar::dateOf(*started.goalStart), QDate(2026, 3, 1));
    const Node ended = DetailGoalTrackerModel::withEnd(started, QDate(2026, 6, 30));
    QCOMPARE(local_calendar::dateOf(*ended.goalEnd), QDate(2026, 6, 30));
    // Setting the end must leave the start that was set one step earlier.
    QVERIFY(ended.goalStart);
    // Both calls start from the same ended goal, since clearing returns a copy and leaves its
    // argument as it was.
    QVERIFY(!DetailGoalTrackerModel::clearedStart(ended).goalStart);
    QVERIFY(!DetailGoalTrackerModel::clearedEnd(ended).goalEnd);

    // No goal has been set on this model: which editor is open does not depend on one.
    DetailGoalTrackerModel model;
    model.toggleEditor(DetailGoalTrackerModel::windowKey);
    // The model holds a single key for the open editor, so opening the mode editor closes the
    // window editor without a separate step.
    model.toggleEditor(DetailGoalTrackerModel::modeKey);
    QCOMPARE(model.openEditor(), std::optional<QString>(DetailGoalTrackerModel::modeKey));
    // Toggling the editor that is already open closes it and leaves no key at all.
    model.toggleEditor(DetailGoalTrackerModel::modeKey);
    QCOMPARE(model.openEditor(), std::optional<QString>());
}

// These tests create no widgets, so they run without the widget environment that the card's tests
// need.
WEXO_TEST_GUILESS_MAIN(TestDetailGoalTrackerModel)
#include "tst_detail_goal_tracker_model.moc"
