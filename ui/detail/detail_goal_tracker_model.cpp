#include "detail/detail_goal_tracker_model.h"

#include "app_translations.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <QLocale>

#include <cmath>

namespace {

QString goalText(const char *key, bool german, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), german, args);
}

QString windowSide(const std::optional<QDateTime> &day, bool german)
{
    return day ? date_utils::formatDateLabel(local_calendar::dateOf(*day), german)
               : QStringLiteral("…");
}

} // namespace

QString DetailGoalTrackerModel::_format(std::optional<double> value, bool german)
{
    if (!value || !std::isfinite(*value))
        return {};
    // Whole numbers show their digits alone; "-0" is 0.
    QString text = *value == 0 ? QStringLiteral("0")
                   : std::trunc(*value) == *value
                       ? QString::number(*value, 'f', 0)
                       : QString::number(*value, 'f', QLocale::FloatingPointShortest);
    if (german)
        text.replace(u'.', u',');
    return text;
}

std::optional<double> DetailGoalTrackerModel::_parse(const QString &text)
{
    const QString plain = text.trimmed().replace(u',', u'.');
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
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

GoalTrackerValues DetailGoalTrackerModel::valuesOf(const Node &goal, const GoalProgress &progress,
                                                   bool german, const KitLook &look)
{
    const QColor muted = look.secondaryText();
    GoalTrackerValues values;
    if (progress.hasWindow) {
        values.pace = goalText(progress.behind ? "goal_behind" : "goal_on_track", german);
        values.paceColor = progress.behind ? look.warning : muted;
    } else {
        values.pace = goalText("goal_no_window", german);
        values.paceColor = muted;
    }
    if (progress.daysLeft) {
        const qint64 days = *progress.daysLeft;
        values.daysColor = progress.overdue ? look.danger : muted;
        if (progress.overdue)
            values.days = goalText("goal_overdue", german);
        else if (days == 0)
            values.days = goalText("goal_last_day", german);
        else if (days == 1)
            values.days = goalText("goal_days_left_one", german);
        else
            values.days = goalText("goal_days_left", german, {{QStringLiteral("count"), days}});
    }
    const QString mode = goal.goalModeOrDefault();
    if (mode == QLatin1String("subtasks"))
        values.subtasks = progress.totalSubtasks <= 0
                              ? goalText("goal_subtasks_empty", german)
                              : goalText("goal_subtasks_hint", german,
                                         {{QStringLiteral("done"), progress.doneSubtasks},
                                          {QStringLiteral("total"), progress.totalSubtasks}});
    if (goal.goalStart || goal.goalEnd)
        values.window = goalText("goal_window_value", german,
                                 {{QStringLiteral("start"), windowSide(goal.goalStart, german)},
                                  {QStringLiteral("end"), windowSide(goal.goalEnd, german)}});
    values.mode = goalText(mode == QLatin1String("manual")   ? "goal_mode_manual"
                           : mode == QLatin1String("metric") ? "goal_mode_metric"
                                                             : "goal_mode_subtasks",
                           german);
    values.valueRow = mode != QLatin1String("subtasks");
    values.sliderPosition = int(std::lround(progress.progress * 100));
    if (mode == QLatin1String("manual")) {
        values.value =
            goalText("goal_percent", german, {{QStringLiteral("count"), values.sliderPosition}});
    } else if (mode == QLatin1String("metric") && (goal.goalCurrent || goal.goalTarget)) {
        values.value = goalText("goal_metric_value", german,
                                {{QStringLiteral("current"),
                                  DetailGoalTrackerModel::_format(goal.goalCurrent, german)},
                                 {QStringLiteral("target"),
                                  DetailGoalTrackerModel::_format(goal.goalTarget, german)},
                                 {QStringLiteral("unit"), goal.goalUnit.value_or(QString())}})
                           .trimmed();
    }
    return values;
}

void DetailGoalTrackerModel::setNode(const Node &goal, bool german)
{
    _node = goal;
    if (_syncedNodeId == goal.id)
        return;
    _currentText = DetailGoalTrackerModel::_format(goal.goalCurrent, german);
    _targetText = DetailGoalTrackerModel::_format(goal.goalTarget, german);
    _unitText = goal.goalUnit.value_or(QString());
    _syncedNodeId = goal.id;
}

void DetailGoalTrackerModel::toggleEditor(const QString &key)
{
    if (_openEditor == key)
        _openEditor.reset();
    else
        _openEditor = key;
}

Node DetailGoalTrackerModel::_changed(const Node &changed)
{
    _node = changed;
    return changed;
}

Node DetailGoalTrackerModel::typedCurrent(const QString &text)
{
    _currentText = text;
    const std::optional<double> value = DetailGoalTrackerModel::_parse(text);
    return _changed(_node.copyWith(
        {.goalCurrent = value, .updatedAt = DomainClock::now(), .unsetGoalCurrent = !value}));
}

Node DetailGoalTrackerModel::typedTarget(const QString &text)
{
    _targetText = text;
    const std::optional<double> value = DetailGoalTrackerModel::_parse(text);
    return _changed(_node.copyWith(
        {.goalTarget = value, .updatedAt = DomainClock::now(), .unsetGoalTarget = !value}));
}

Node DetailGoalTrackerModel::typedUnit(const QString &text)
{
    _unitText = text;
    const QString unit = text.trimmed();
    return _changed(_node.copyWith(
        {.goalUnit = unit, .updatedAt = DomainClock::now(), .unsetGoalUnit = unit.isEmpty()}));
}

Node DetailGoalTrackerModel::pickedMode(const QString &mode)
{
    return _changed(_node.copyWith({.goalMode = mode, .updatedAt = DomainClock::now()}));
}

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

Node DetailGoalTrackerModel::withEnd(const Node &goal, const QDate &day)
{
    return goal.copyWith(
        {.goalEnd = local_calendar::startOfDay(day), .updatedAt = DomainClock::now()});
}

Node DetailGoalTrackerModel::clearedStart(const Node &goal)
{
    return goal.copyWith({.updatedAt = DomainClock::now(), .unsetGoalStart = true});
}

Node DetailGoalTrackerModel::clearedEnd(const Node &goal)
{
    return goal.copyWith({.updatedAt = DomainClock::now(), .unsetGoalEnd = true});
}
