/*
 * Turns a goal and its progress into the texts, colours and row states of the goal card, and turns
 * edits into changed copies of the goal. valuesOf depends on its arguments alone. The typed,
 * picked and slid edits build on the held node and replace it through _changed, while the window
 * functions are static and work on a goal passed in. Number texts live beside the node, so an edit
 * can store a parsed value without rewriting what the user typed.
 */
#include "detail/detail_goal_tracker_model.h"

#include "app_translations.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <QLocale>

#include <cmath>

namespace {

QString goalText(const char *key, const Translator &texts, const AppTranslations::Args &args = {})
{
    return texts(QString::fromLatin1(key), args);
}

// A side without a date shows "…", so a half open window still reads as a range.
QString windowSide(const std::optional<QDateTime> &day, const Translator &texts)
{
    return day ? date_utils::formatDateLabel(local_calendar::dateOf(*day), texts.isGerman())
               : QStringLiteral("…");
}

} // namespace

QString DetailGoalTrackerModel::format(std::optional<double> value, const Translator &texts)
{
    if (!value || !std::isfinite(*value))
        return {};
    // Whole numbers show their digits alone; "-0" is 0.
    QString text = *value == 0 ? QStringLiteral("0")
                   : std::trunc(*value) == *value
                       ? QString::number(*value, 'f', 0)
                       : QString::number(*value, 'f', QLocale::FloatingPointShortest);
    // QString::number writes a point and no group separators, so this changes the decimal sign
    // alone: 2.5 becomes "2,5", while 1500 stays "1500".
    if (texts.isGerman())
        text.replace(u'.', u',');
    return text;
}

std::optional<double> DetailGoalTrackerModel::parse(const QString &text)
{
    // The comma is always a decimal sign, never a group separator: "1,5" gives 1.5, "1,000" gives
    // 1, and "1,000.5" has two points afterwards and gives none.
    const QString plain = text.trimmed().replace(u',', u'.');
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // Qt reads words such as "inf" and "nan" as valid numbers, so ok alone is not enough.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

const QStringList &DetailGoalTrackerModel::modes()
{
    static const QStringList all{QStringLiteral("subtasks"), QStringLiteral("manual"),
                                 QStringLiteral("metric")};
    return all;
}

GoalTrackerParts DetailGoalTrackerModel::valuesOf(const Node &goal, const GoalProgress &progress,
                                                  const Translator &texts, const KitLook &look)
{
    const QColor muted = look.secondaryText();
    GoalTrackerParts values;
    if (progress.hasWindow) {
        values.pace = goalText(progress.behind ? "goal_behind" : "goal_on_track", texts);
        values.paceColor = progress.behind ? look.warning : muted;
    } else {
        values.pace = goalText("goal_no_window", texts);
        values.paceColor = muted;
    }
    // With no daysLeft the text stays empty, which hides the label.
    if (progress.daysLeft) {
        const qint64 days = *progress.daysLeft;
        values.daysColor = progress.overdue ? look.danger : muted;
        // Overdue is asked first, so the count no longer matters then. Otherwise 0 is the last
        // day, 1 has its own singular text, and 5 goes into the plural text as the count.
        if (progress.overdue)
            values.days = goalText("goal_overdue", texts);
        else if (days == 0)
            values.days = goalText("goal_last_day", texts);
        else if (days == 1)
            values.days = goalText("goal_days_left_one", texts);
        else
            values.days = goalText("goal_days_left", texts, {{QStringLiteral("count"), days}});
    }
    const QString mode = goal.goalModeOrDefault();
    // Without subtasks a text of its own appears instead of "0 of 0"; with 3 of 5 done, the hint
    // gets done 3 and total 5.
    if (mode == QLatin1String("subtasks"))
        values.subtasks = progress.totalSubtasks <= 0
                              ? goalText("goal_subtasks_empty", texts)
                              : goalText("goal_subtasks_hint", texts,
                                         {{QStringLiteral("done"), progress.doneSubtasks},
                                          {QStringLiteral("total"), progress.totalSubtasks}});
    // One date is enough for a window text.
    if (goal.goalStart || goal.goalEnd)
        values.window = goalText("goal_window_value", texts,
                                 {{QStringLiteral("start"), windowSide(goal.goalStart, texts)},
                                  {QStringLiteral("end"), windowSide(goal.goalEnd, texts)}});
    values.mode = goalText(mode == QLatin1String("manual")   ? "goal_mode_manual"
                           : mode == QLatin1String("metric") ? "goal_mode_metric"
                                                             : "goal_mode_subtasks",
                           texts);
    values.valueRow = mode != QLatin1String("subtasks");
    // Rounds rather than cuts: 0.29 times 100 is slightly below 29 in floating point, and a plain
    // conversion would give 28.
    values.sliderPosition = int(std::lround(progress.progress * 100));
    if (mode == QLatin1String("manual")) {
        values.value =
            goalText("goal_percent", texts, {{QStringLiteral("count"), values.sliderPosition}});
    } else if (mode == QLatin1String("metric") && (goal.goalCurrent || goal.goalTarget)) {
        // Shown as soon as one of the two numbers exists; the other is then an empty text.
        // Trimming removes the blank that an absent unit can leave at the end.
        values.value = goalText("goal_metric_value", texts,
                                {{QStringLiteral("current"),
                                  DetailGoalTrackerModel::format(goal.goalCurrent, texts)},
                                 {QStringLiteral("target"),
                                  DetailGoalTrackerModel::format(goal.goalTarget, texts)},
                                 {QStringLiteral("unit"), goal.goalUnit.value_or(QString())}})
                           .trimmed();
    }
    return values;
}

void DetailGoalTrackerModel::setNode(const Node &goal, const Translator &texts)
{
    _node = goal;
    // The node above is taken in any case, the texts only for another id. Reloading them for the
    // same goal would turn a typed "1,50" into "1,5" under the cursor. No id is held at first, so
    // the first goal loads them.
    if (_syncedNodeId == goal.id)
        return;
    _currentText = DetailGoalTrackerModel::format(goal.goalCurrent, texts);
    _targetText = DetailGoalTrackerModel::format(goal.goalTarget, texts);
    _unitText = goal.goalUnit.value_or(QString());
    _syncedNodeId = goal.id;
}

void DetailGoalTrackerModel::toggleEditor(const QString &key)
{
    // One key is held at most, so opening a row closes the one open before.
    if (_openEditor == key)
        _openEditor.reset();
    else
        _openEditor = key;
}

// Holding the copy before it is handed out lets the next edit start from it: a target typed right
// after a current value keeps that value.
Node DetailGoalTrackerModel::_changed(const Node &changed)
{
    _node = changed;
    return changed;
}

// Blank or unreadable text removes the number from the goal but stays in the field. The removal
// needs its own flag, because edits such as pickedMode pass no goalCurrent either and must not
// clear it.
Node DetailGoalTrackerModel::typedCurrent(const QString &text)
{
    _currentText = text;
    const std::optional<double> value = DetailGoalTrackerModel::parse(text);
    return _changed(_node.copyWith(
        {.goalCurrent = value, .updatedAt = DomainClock::now(), .unsetGoalCurrent = !value}));
}

Node DetailGoalTrackerModel::typedTarget(const QString &text)
{
    _targetText = text;
    const std::optional<double> value = DetailGoalTrackerModel::parse(text);
    return _changed(_node.copyWith(
        {.goalTarget = value, .updatedAt = DomainClock::now(), .unsetGoalTarget = !value}));
}

Node DetailGoalTrackerModel::typedUnit(const QString &text)
{
    _unitText = text;
    // The goal gets the trimmed unit while the field keeps its blanks: " km " is stored as "km".
    // Blanks alone remove the unit.
    const QString unit = text.trimmed();
    return _changed(_node.copyWith(
        {.goalUnit = unit, .updatedAt = DomainClock::now(), .unsetGoalUnit = unit.isEmpty()}));
}

Node DetailGoalTrackerModel::pickedMode(const QString &mode)
{
    return _changed(_node.copyWith({.goalMode = mode, .updatedAt = DomainClock::now()}));
}

// Stores the percent itself, so 40 becomes 40.0, in the same goalCurrent that holds a metric's
// current number.
Node DetailGoalTrackerModel::slid(int position)
{
    return _changed(
        _node.copyWith({.goalCurrent = double(position), .updatedAt = DomainClock::now()}));
}

Node DetailGoalTrackerModel::withStart(const Node &goal, const QDate &day)
{
    return goal.copyWith(
        {.goalStart = local_calendar::startOfDay(day), .updatedAt = DomainClock::now()});
}

// The end is stored as the beginning of its day, like the start; code comparing instants must not
// take it for the day's last moment.
Node DetailGoalTrackerModel::withEnd(const Node &goal, const QDate &day)
{
    return goal.copyWith(
        {.goalEnd = local_calendar::startOfDay(day), .updatedAt = DomainClock::now()});
}

// Clears through the flag and leaves the end date alone.
Node DetailGoalTrackerModel::clearedStart(const Node &goal)
{
    return goal.copyWith({.updatedAt = DomainClock::now(), .unsetGoalStart = true});
}

Node DetailGoalTrackerModel::clearedEnd(const Node &goal)
{
    return goal.copyWith({.updatedAt = DomainClock::now(), .unsetGoalEnd = true});
}
