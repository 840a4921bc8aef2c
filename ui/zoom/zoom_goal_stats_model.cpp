/*
 * Turns a goal's progress and burn-up into the texts and colours of its statistics. statsOf first
 * settles the status, then the factor and unit that turn fractions into tasks, points or the
 * goal's own measure, and builds the six tiles, the legend and the recent list from them. A tile
 * without a value keeps a dash, and its caption gives the reason. Nothing is stored between calls,
 * so a change of data, language or look needs a new call.
 */
#include "zoom/zoom_goal_stats_model.h"

#include "app_translations.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"

#include <algorithm>
#include <cmath>

namespace zoom_goal_stats {

namespace {

const QString dash = QStringLiteral("\u2013");

QString percentText(double fraction, const Translator &texts)
{
    return texts(QStringLiteral("goal_percent"),
                 {{QStringLiteral("count"), qint64(std::llround(fraction * 100))}});
}

QString ratio(const QString &done, const QString &total, const Translator &texts)
{
    return texts(QStringLiteral("goal_stat_ratio"),
                 {{QStringLiteral("done"), done}, {QStringLiteral("total"), total}});
}

QString dateLabelOf(const QDateTime &instant, const Translator &texts)
{
    return date_utils::formatDateLabel(local_calendar::dateOf(instant), texts.isGerman());
}

// Falls back on the last update when the node has no completion time.
QString doneDateOf(const Node &node, const Translator &texts)
{
    return dateLabelOf(node.completedAt.value_or(node.updatedAt), texts);
}

} // namespace

QString num(double value, const Translator &texts)
{
    const double tenths = double(std::llround(value * 10));
    QString text = std::fmod(tenths, 10) == 0 ? QString::number(qint64(tenths / 10))
                                              : QString::number(tenths / 10, 'f', 1);
    if (texts.isGerman())
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

ZoomGoalStats statsOf(const Node &goal, const GoalProgress &progress, const GoalBurnup &burnup,
                      qsizetype descendants, const KitLook &look)
{
    const Translator texts = look.translator();
    const auto t = [texts](const char *key, const AppTranslations::Args &args = {}) {
        return texts(QString::fromLatin1(key), args);
    };
    const QString mode = goal.goalModeOrDefault();
    const bool subtasks = mode == QLatin1String("subtasks");
    const bool manual = mode == QLatin1String("manual");

    ZoomGoalStats stats;
    // Tested before the other states below, so a reached goal shows neither as behind nor as
    // lacking a window.
    stats.reached = burnup.progress >= 1;
    stats.percent = percentText(burnup.progress, texts);
    stats.statusColor = stats.reached ? look.success : progress.behind ? look.warning : look.muted;
    if (stats.reached)
        stats.status = t("goal_stat_reached");
    else if (progress.hasWindow)
        stats.status = t(progress.behind ? "goal_behind" : "goal_on_track");
    else
        stats.status = t("goal_no_window");

    // Pace is held as a fraction of the goal per week, and this factor turns it into amounts. At
    // 0.05 a week, 40 subtasks give 2 tasks, a manual goal 5 points and a target of 200 gives 10
    // units. Any mode other than subtasks and manual counts as a numeric goal.
    const double scale = subtasks ? double(descendants)
                         : manual ? 100.0
                                  : goal.goalTarget.value_or(0);
    const QString unit = subtasks ? t("goal_stat_unit_tasks")
                         : manual ? t("goal_stat_unit_points")
                                  : goal.goalUnit.value_or(QString());
    // Trimmed because a goal without a unit can leave a blank at the edge of the text.
    const QString perWeek = t("goal_stat_per_week", {{QStringLiteral("unit"), unit}}).trimmed();
    const std::optional<double> &velocity = burnup.velocityPerWeek;
    const std::optional<double> &required = burnup.requiredPerWeek;

    ZoomGoalStatTileParts done{t("goal_stat_done"), {}, manual ? QString() : unit, {}};
    if (manual)
        done.value = percentText(progress.progress, texts);
    else if (subtasks)
        done.value = ratio(QString::number(progress.doneSubtasks),
                           QString::number(progress.totalSubtasks), texts);
    else
        done.value = ratio(num(goal.goalCurrent.value_or(0), texts),
                           num(goal.goalTarget.value_or(0), texts), texts);

    ZoomGoalStatTileParts time{t("goal_stat_time"), {}, {}, {}};
    if (!burnup.windowDays) {
        time.value = QString::number(burnup.elapsedDays);
        time.caption = t("goal_stat_days_since_start");
    } else {
        // Elapsed days are capped at the window, so day 35 of 30 shows as 30 of 30.
        time.value = ratio(QString::number(std::min(burnup.elapsedDays, *burnup.windowDays)),
                           QString::number(*burnup.windowDays), texts);
        time.caption = t("goal_stat_days_passed");
    }

    ZoomGoalStatTileParts pace{t("goal_stat_rate"), dash, t("goal_stat_no_pace"), {}};
    if (velocity) {
        pace.value = num(*velocity * scale, texts);
        pace.caption = perWeek;
    }

    ZoomGoalStatTileParts needed{t("goal_stat_needed"), dash, {}, {}};
    // The order of the tests decides the caption: a reached goal needs no pace, and a missing
    // required pace means overdue if there is an end day and open-ended if not.
    if (stats.reached)
        needed.caption = t("goal_stat_reached");
    else if (!required)
        needed.caption = t(burnup.goalEndDay ? "goal_overdue" : "goal_stat_no_end");
    else {
        needed.value = num(*required * scale, texts);
        needed.caption = perWeek;
    }
    // The small margin keeps rounding noise between two equal paces from raising the warning.
    // Having no pace at all also warns as long as one is required.
    if (required && (!velocity || *required > *velocity + 0.0001))
        needed.valueColor = look.warning;

    ZoomGoalStatTileParts forecast{t("goal_stat_forecast"), dash, {}, {}};
    if (stats.reached) {
        // The first entry of recentDone supplies the date, so the order of that list matters; when
        // it is empty the dash stays.
        if (!burnup.recentDone.isEmpty())
            forecast.value = doneDateOf(burnup.recentDone.first(), texts);
        forecast.caption = t("goal_stat_reached");
        forecast.valueColor = look.success;
    } else if (!burnup.eta) {
        forecast.caption = t("goal_stat_no_pace");
    } else {
        forecast.value = dateLabelOf(*burnup.eta, texts);
        forecast.caption = t("goal_stat_expected_done");
        // Compares calendar days, so an expected time later on the end day itself still counts as
        // on time.
        if (burnup.goalEndDay &&
            local_calendar::dateOf(*burnup.eta) > local_calendar::dateOf(*burnup.goalEndDay))
            forecast.valueColor = look.warning;
    }

    ZoomGoalStatTileParts atEnd{t("goal_stat_at_end"), dash, {}, {}};
    if (!burnup.projectedAtEnd) {
        // Without an end day there is nothing to project to, so that reason comes before the other
        // two.
        atEnd.caption = !burnup.goalEndDay ? t("goal_stat_no_end")
                        : stats.reached    ? t("goal_stat_reached")
                                           : t("goal_stat_no_pace");
    } else {
        atEnd.value = percentText(*burnup.projectedAtEnd, texts);
        atEnd.caption = t("goal_stat_at_current_pace");
        if (*burnup.projectedAtEnd < 1)
            atEnd.valueColor = look.warning;
    }
    stats.tiles = {done, time, pace, needed, forecast, atEnd};

    // Follows the same order as ZoomGoalBurnupChart::lineColorOf; the two must agree or the legend
    // would show another colour than the line.
    const QColor lineColor = stats.reached     ? look.success
                             : progress.behind ? look.warning
                                               : look.accent;
    stats.legend.append({t("goal_chart_legend_actual"), lineColor, false});
    if (burnup.goalStartDay && burnup.goalEndDay)
        stats.legend.append({t("goal_chart_legend_ideal"), look.muted, true});
    // Progress is below 1 here, so the success colour cannot apply and two colours are enough.
    if (burnup.progress < 1 && velocity && *velocity > 0)
        stats.legend.append(
            {t("goal_chart_legend_forecast"), progress.behind ? look.warning : look.accent, true});
    // Outside subtask mode the chart joins its points with a line instead of showing steps, which
    // the note has to explain.
    stats.noHistoryNote = !burnup.subtaskMode;

    for (const Node &node : burnup.recentDone)
        stats.recent.append({node.title, doneDateOf(node, texts)});
    return stats;
}

} // namespace zoom_goal_stats
