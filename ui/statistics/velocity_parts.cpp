/*
 * Turns a throughput summary into the texts, fractions and colours the velocity views show,
 * without touching a widget. The headline, the chart, today's block and the week list each have
 * their own function here, and they share the small text helpers at the top. Whether the velocity
 * already applies is decided in isReady, which the headline and today's block both use. Values
 * that cannot be computed are optional and end up as a dash, a gap in the line or another
 * sentence.
 */
#include "statistics/velocity_parts.h"

#include "app_translations.h"
#include "statistics/insights_parts.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"

#include <algorithm>
#include <cmath>

namespace velocity_parts {

namespace {

// Stands for a value that does not exist, as opposed to one that is zero.
const QString velocityDash = QStringLiteral("\u2013");

QString velocityText(const char *key, const Translator &texts,
                     const AppTranslations::Args &args = {})
{
    return texts(QString::fromLatin1(key), args);
}

QString velocityPercentText(double fraction, const Translator &texts)
{
    return velocityText("velocity_percent", texts,
                        {{QStringLiteral("percent"), insights_parts::percentOf(fraction)}});
}

QString velocityRatioText(const std::optional<double> &ratio, const Translator &texts)
{
    return ratio ? velocityPercentText(*ratio, texts) : velocityDash;
}

QString velocityTasksCount(qint64 count, const Translator &texts)
{
    return velocityText("velocity_tasks_count", texts, {{QStringLiteral("count"), count}});
}

VelocityDayParts velocityDayOf(const ThroughputDay &day, const Translator &texts)
{
    const QDate date = local_calendar::dateOf(day.day);
    VelocityDayParts values;
    values.key = dayKey(date);
    values.dayText = date_utils::weekdayLong(local_calendar::isoWeekday(date), texts.isGerman()) +
                     QStringLiteral(", ") + date_utils::formatDateLabel(date, texts.isGerman());
    // The bar stops at full while the ratio text does not: a ratio of 1.3 fills the bar and still
    // reads as more than 100 %. A day without a ratio gets an empty bar.
    values.barFraction = std::clamp(day.ratio().value_or(0.0), 0.0, 1.0);
    values.free =
        day.capacityMinutes > 0 ? date_utils::formatMinutes(day.capacityMinutes) : velocityDash;
    values.done = date_utils::formatMinutes(day.doneMinutes);
    values.doneSubtext = velocityTasksCount(day.tasks.size(), texts);
    values.ratio = velocityRatioText(day.ratio(), texts);
    for (const ThroughputTask &task : day.tasks) {
        VelocityTaskLineParts line;
        // A task without a title is shown as deleted.
        line.title =
            task.title.isEmpty() ? velocityText("velocity_task_deleted", texts) : task.title;
        // Tested before the minutes, so a task with a default time keeps that wording whatever its
        // minutes are. Of the others, those with zero or fewer minutes are shown as uncounted.
        if (task.defaulted)
            line.minutes =
                velocityText("velocity_task_default", texts,
                             {{QStringLiteral("time"), date_utils::formatMinutes(task.minutes)}});
        else if (task.minutes <= 0)
            line.minutes = velocityText("velocity_task_uncounted", texts);
        else
            line.minutes = date_utils::formatMinutes(task.minutes);
        values.tasks.append(line);
    }
    return values;
}

} // namespace

bool isReady(const ThroughputSummary &summary)
{
    // Enough qualifying days alone do not suffice; without capacity there is nothing to measure
    // the finished work against.
    return summary.qualifyingDays >= readyDays && summary.capacityMinutes > 0;
}

QString dayKey(const QDate &day)
{
    // Month and day are not padded, so the fifth of March ends in -3-5. The key identifies a day
    // but does not sort by date as text.
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString trendDelta(double trend)
{
    const int delta = insights_parts::percentOf(trend);
    // A negative number brings its own sign; zero and above get a plus, so 0.05 becomes +5 and no
    // change becomes +0.
    return delta < 0 ? QString::number(delta) : QStringLiteral("+") + QString::number(delta);
}

VelocityHeadlineParts headlineValues(const ThroughputSummary &summary, const KitLook &look)
{
    const Translator texts = look.translator();
    VelocityHeadlineParts values;
    values.ready = isReady(summary);
    // The raw factor can exist before the velocity is ready. The figure then already shows it, but
    // in the muted colour.
    const std::optional<double> raw = summary.rawFactor();
    const int percent = raw ? insights_parts::percentOf(*raw) : 0;
    values.figure =
        raw ? velocityText("velocity_percent", texts, {{QStringLiteral("percent"), percent}})
            : velocityDash;
    values.figureColor = values.ready ? look.success : look.muted;
    // The first case that fits wins: the trend once ready, then how many days are still needed,
    // then the tasks finished today, and last the text for no data.
    if (values.ready) {
        const std::optional<double> trend = summary.trend();
        values.side = trend ? velocityText("velocity_trend", texts,
                                           {{QStringLiteral("delta"), trendDelta(*trend)}})
                            : velocityText("velocity_trend_none", texts);
    } else if (raw) {
        values.side = velocityText("velocity_not_enough", texts,
                                   {{QStringLiteral("have"), summary.qualifyingDays},
                                    {QStringLiteral("need"), summary.requiredDays}});
    } else if (summary.tasksToday > 0) {
        // Only closed days count; today's tasks are finished all the same.
        values.side = velocityText("velocity_finished_today", texts,
                                   {{QStringLiteral("count"), summary.tasksToday}});
    } else {
        values.side = velocityText("velocity_no_data", texts);
    }
    // Puts the raw percentage next to the applied one and both limits, since the figure above
    // shows the raw one.
    if (summary.isBounded())
        values.bounded = velocityText(
            "velocity_bounded", texts,
            {{QStringLiteral("raw"), percent},
             {QStringLiteral("applied"), insights_parts::percentOf(summary.appliedFactor())},
             {QStringLiteral("min"), insights_parts::percentOf(ThroughputSummary::minFactor)},
             {QStringLiteral("max"), insights_parts::percentOf(ThroughputSummary::maxFactor)}});
    values.chartNote = velocityText("velocity_chart_note", texts, {{QStringLiteral("count"), 4}});
    return values;
}

VelocityChartSeries chartSeries(const QList<ThroughputWeek> &weeks, const Translator &texts)
{
    VelocityChartSeries series;
    // The summary lists the newest week first and the chart wants the oldest first, hence the
    // reverse walk.
    for (auto week = weeks.crbegin(); week != weeks.crend(); ++week) {
        // A week that does not count still adds an empty entry, which keeps values and labels at
        // the same index and leaves a gap in the line. Otherwise 360 minutes done of 480 give
        // 0.75.
        if (week->qualifyingDays > 0 && week->capacityMinutes > 0)
            series.values.append(double(week->doneMinutes) / double(week->capacityMinutes));
        else
            series.values.append(std::nullopt);
        series.labels.append(
            velocityText("velocity_week_label", texts,
                         {{QStringLiteral("week"),
                           date_utils::isoWeekNumber(local_calendar::dateOf(week->weekStart))}}));
    }
    return series;
}

VelocityTodayParts todayValues(const ThroughputSummary &summary, const VelocityTodayFacts &inputs,
                               const KitLook &look)
{
    const Translator texts = look.translator();
    VelocityTodayParts values;
    values.workDay = inputs.workDay;
    values.ready = isReady(summary);
    values.enabled = inputs.enabled;
    // The whole work day in minutes: from 9 to 17 it is 8 * 60 = 480.
    values.dayMinutes = (inputs.workEndHour - inputs.workStartHour) * 60;
    values.freeMinutes = inputs.workDay ? inputs.freeMinutes : 0;
    // What the free time leaves of the work day counts as meetings: 480 - 360 = 120. It stays at
    // zero on a day off or when the free time is not below the work day, so it cannot become
    // negative.
    values.meetingMinutes = inputs.workDay && values.freeMinutes < values.dayMinutes
                                ? values.dayMinutes - values.freeMinutes
                                : 0;
    // Time has only run off on the current day; for another day the whole free time remains.
    values.remainingMinutes = inputs.viewsToday ? inputs.freeMinutesFromNow : values.freeMinutes;
    const std::optional<double> preview = summary.previewFactor();
    values.hasPreview = preview.has_value();
    // Without a preview the factor of 1.0 leaves the minutes unscaled, so the doable time equals
    // the free time. hasPreview tells this apart from a real factor of 1.0.
    values.factor = preview.value_or(1.0);
    // Rounded to whole minutes: a factor of 0.8 on 360 free minutes gives 288.
    values.doableMinutes = std::llround(values.factor * values.freeMinutes);
    values.percent = insights_parts::percentOf(values.factor);
    // Guards the divisions against work hours that are empty or reversed. With a day of 480
    // minutes, 360 free and 288 doable, the fractions are 0.75 and 0.6.
    if (values.dayMinutes > 0) {
        values.freeFraction = double(values.freeMinutes) / values.dayMinutes;
        if (values.hasPreview)
            values.doableFraction = double(values.doableMinutes) / values.dayMinutes;
    }
    // The same green at half strength marks a velocity that does not apply yet.
    values.accent = values.ready ? look.success : kit_look::withAlpha(look.success, 0.5);

    const QString free = date_utils::formatMinutes(values.freeMinutes);
    const QString dot = QStringLiteral(" \u00b7 ");
    // On a day off neither the formula nor the legends are filled in.
    if (values.workDay) {
        // Formula and plain text exclude each other: without a factor only the free time can be
        // stated.
        if (values.hasPreview) {
            values.formula = velocityText(
                "velocity_today_formula", texts,
                {{QStringLiteral("free"), free}, {QStringLiteral("percent"), values.percent}});
            // Until the velocity is ready the caption counts the days gathered so far, and the
            // legend names the doable part a preview.
            values.caption = values.ready
                                 ? velocityText("velocity_today_result", texts)
                                 : velocityText("velocity_not_enough", texts,
                                                {{QStringLiteral("have"), summary.qualifyingDays},
                                                 {QStringLiteral("need"), summary.requiredDays}});
            values.doableLegend =
                velocityText(values.ready ? "velocity_bar_doable" : "velocity_bar_preview", texts) +
                dot + date_utils::formatMinutes(values.doableMinutes);
        } else {
            values.plain =
                velocityText("velocity_today_plain", texts, {{QStringLiteral("free"), free}});
        }
        values.freeLegend = velocityText("velocity_bar_free", texts) + dot + free;
        if (values.meetingMinutes > 0)
            values.meetingsLegend = velocityText("velocity_bar_meetings", texts) + dot +
                                    date_utils::formatMinutes(values.meetingMinutes);
    }
    // Needed only once part of the free time has passed. With 120 minutes left and a factor of 0.8
    // the realistic part is 96; with nothing left the text says the day is over.
    if (values.remainingMinutes < values.freeMinutes)
        values.restLine =
            values.remainingMinutes <= 0
                ? velocityText("velocity_today_over", texts)
                : velocityText(
                      "velocity_today_rest", texts,
                      {{QStringLiteral("free"), date_utils::formatMinutes(values.remainingMinutes)},
                       {QStringLiteral("realistic"),
                        date_utils::formatMinutes(
                            std::llround(values.remainingMinutes * values.factor))}});
    // Being switched off comes before waiting for more days. When the velocity is enabled and
    // ready, no note is set.
    if (!values.enabled)
        values.switchNote =
            velocityText("velocity_today_off", texts, {{QStringLiteral("free"), free}});
    else if (!values.ready)
        values.switchNote = velocityText(
            "velocity_today_waiting", texts,
            {{QStringLiteral("need"), summary.requiredDays}, {QStringLiteral("free"), free}});
    return values;
}

QList<VelocityWeekParts> weekValues(const ThroughputSummary &summary, const Translator &texts)
{
    QList<VelocityWeekParts> weeks;
    for (qsizetype i = 0; i < summary.weeks.size(); ++i) {
        const ThroughputWeek &week = summary.weeks.at(i);
        const QDate start = local_calendar::dateOf(week.weekStart);
        VelocityWeekParts values;
        values.key = dayKey(start);
        values.hasDays = !week.days.isEmpty();
        values.label = velocityText("velocity_week_label", texts,
                                    {{QStringLiteral("week"), date_utils::isoWeekNumber(start)}});
        // Index 0 is treated as the running week. If it has no days yet but tasks were finished
        // today, those are named instead of calling the week empty. Earlier weeks show their
        // range, whose end is six days after the start: from the 3rd to the 9th.
        if (!values.hasDays && i == 0 && summary.tasksToday > 0)
            values.subtitle = velocityText("velocity_finished_today", texts,
                                           {{QStringLiteral("count"), summary.tasksToday}});
        else if (!values.hasDays)
            values.subtitle = velocityText("velocity_week_empty", texts);
        else if (i == 0)
            values.subtitle = velocityText("velocity_week_current", texts);
        else
            values.subtitle = velocityText(
                "velocity_week_range", texts,
                {{QStringLiteral("from"), insights_parts::dayMonth(start, texts)},
                 {QStringLiteral("to"), insights_parts::dayMonth(start.addDays(6), texts)},
                 {QStringLiteral("days"), week.qualifyingDays}});
        // A week can have days of which none qualifies. Its free time is then a dash, while the
        // time done is still shown.
        values.free = week.qualifyingDays > 0 && week.capacityMinutes > 0
                          ? date_utils::formatMinutes(week.capacityMinutes)
                          : velocityDash;
        values.done = values.hasDays ? date_utils::formatMinutes(week.doneMinutes) : velocityDash;
        if (values.hasDays)
            values.doneSubtext = velocityTasksCount(week.taskCount, texts);
        values.ratio = velocityRatioText(week.ratio(), texts);
        // The days keep the order the summary gives them.
        for (const ThroughputDay &day : week.days)
            values.days.append(velocityDayOf(day, texts));
        weeks.append(values);
    }
    return weeks;
}

} // namespace velocity_parts
