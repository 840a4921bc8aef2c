/*
 * Turns domain results and board state into the texts, colours and sizes the insights cards show.
 * For the history cards this takes two steps: flowWeeksOf, adherenceOf and projectTimeOf read the
 * board, and flowValues, adherenceValues and projectValues shape what they return. The outlook
 * arrives ready made, while goals and postponed tasks are gathered from the board here. The
 * functions keep no state between calls, so a card gets current values by calling again. Lists of
 * risks, passed deadlines, reached goals and projects are also cut to their limits here.
 */
#include "statistics/insights_parts.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "insights/goal_burnup.h"
#include "insights/insights.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <algorithm>
#include <cmath>

namespace insights_parts {

namespace {

QString valueText(const char *key, const Translator &texts, const AppTranslations::Args &args = {})
{
    return texts(QString::fromLatin1(key), args);
}

// computeGoalBurnup is given plain nodes, while the board hands out pointers. Every pointer is
// dereferenced, so the list must hold no null.
QList<Node> copiesOf(const QList<NodePtr> &nodes)
{
    QList<Node> copies;
    copies.reserve(nodes.size());
    for (const NodePtr &node : nodes)
        copies.append(*node);
    return copies;
}

} // namespace

// The dot follows the day in both languages; the language decides the month name alone.
QString dayMonth(const QDate &day, const Translator &texts)
{
    return QString::number(day.day()) + QStringLiteral(". ") +
           date_utils::monthShort(day.month(), texts.isGerman());
}

// 0.125 becomes 12.5 and then 13. Nothing is clamped, so 1.2 gives 120.
int percentOf(double fraction)
{
    return int(std::lround(fraction * 100));
}

InsightsOutlookParts outlookValues(const Outlook &outlook, const KitLook &look)
{
    const Translator texts = look.translator();
    InsightsOutlookParts values;
    values.hasOpenTasks = outlook.openTasks > 0;
    // Without open tasks the figure holds a sentence instead of a number, and below and both lists
    // stay empty. InsightsOutlookCard checks hasOpenTasks before it uses them.
    if (!values.hasOpenTasks) {
        values.figure = valueText("insights_outlook_none", texts);
        return values;
    }
    // An unknown number of days is shown as a dash. The test is for presence, so a known 0 is
    // still written as a count.
    values.figure = outlook.daysNeeded ? valueText("insights_outlook_days", texts,
                                                   {{QStringLiteral("count"), *outlook.daysNeeded}})
                                       : QStringLiteral("\u2013");
    const QString time = date_utils::formatMinutes(outlook.openMinutes);
    // Without a day on which the work is covered, a different text is used that has no place for a
    // date.
    if (outlook.coveredOn)
        values.below =
            valueText("insights_outlook_open", texts,
                      {{QStringLiteral("time"), time},
                       {QStringLiteral("count"), outlook.openTasks},
                       {QStringLiteral("date"),
                        date_utils::formatDateLabel(*outlook.coveredOn, texts.isGerman())}});
    else
        values.below = valueText(
            "insights_outlook_open_far", texts,
            {{QStringLiteral("time"), time}, {QStringLiteral("count"), outlook.openTasks}});
    // first() must not be asked for more than the list holds, hence the smaller of the two: 9
    // risks give 6 lines, 2 give 2. The order of the outlook is kept.
    for (const OutlookRisk &risk : outlook.risks.first(std::min(maxRisks, outlook.risks.size())))
        values.risks.append(
            {risk.item.title,
             valueText(
                 "insights_outlook_risk_line", texts,
                 {{QStringLiteral("needed"), date_utils::formatMinutes(risk.minutesNeeded)},
                  {QStringLiteral("available"), date_utils::formatMinutes(risk.minutesAvailable)}}),
             date_utils::formatRelativeDateLabel(risk.item.deadline, texts.isGerman()), look.danger,
             risk.item.id});
    // Limited separately from the risks, so the two lists together can reach 12 lines. The
    // subtitle stays empty because no minutes are compared for a deadline that has passed.
    for (const OutlookItem &item :
         outlook.overdue.first(std::min(maxRisks, outlook.overdue.size())))
        values.overdue.append({item.title,
                               {},
                               date_utils::formatRelativeDateLabel(item.deadline, texts.isGerman()),
                               look.danger,
                               item.id});
    return values;
}

// Sorts the goals into open and reached in one pass. Open ones keep the order of the board and are
// not limited; reached ones are put newest first and cut to maxReached.
InsightsGoalsParts goalsValues(const BoardStore &board, const KitLook &look)
{
    const Translator texts = look.translator();
    InsightsGoalsParts values;
    QList<NodePtr> reached;
    for (const NodePtr &node : board.nodes()) {
        if (node->kind != QLatin1String("goal"))
            continue;
        // A goal marked done but without a completion time fails this test and then the one for
        // open, so it appears in neither list. The sort below relies on this, as it dereferences
        // completedAt unchecked.
        if (node->status == QLatin1String("done") && node->completedAt) {
            reached.append(node);
            continue;
        }
        if (node->status != QLatin1String("open"))
            continue;
        const GoalProgress progress = board.getGoalProgress(*node);
        const GoalBurnup burnup =
            goal_burnup::computeGoalBurnup(*node, copiesOf(board.getSubtaskDescendants(node->id)));
        const bool complete = progress.progress >= 1;
        InsightsGoalEntry entry;
        entry.nodeId = node->id;
        entry.title = node->title;
        entry.progress = progress.progress;
        entry.expected = progress.expected;
        entry.percent = valueText("goal_percent", texts,
                                  {{QStringLiteral("count"), percentOf(progress.progress)}});
        // Completeness is tested first, so a finished goal is shown as a success even when it is
        // also behind or overdue.
        entry.color = complete                              ? look.success
                      : progress.behind || progress.overdue ? look.warning
                                                            : look.goal;
        // The parts are optional and keep this order: pace, days, forecast. With a window, behind,
        // at 40 % and daysLeft at -3, the status has the behind text and then 3 days overdue, the
        // sign being turned. A daysLeft of 0 counts as days left. A complete goal with -3 matches
        // neither branch and gets no text about days.
        QStringList parts;
        if (progress.hasWindow)
            parts.append(valueText(
                progress.behind ? "insights_goal_behind" : "insights_goal_on_track", texts));
        // A goal that is complete is past nothing, even after its end day.
        if (progress.daysLeft && *progress.daysLeft < 0 && !complete)
            parts.append(valueText("insights_goal_overdue", texts,
                                   {{QStringLiteral("count"), -*progress.daysLeft}}));
        else if (progress.daysLeft && *progress.daysLeft >= 0)
            parts.append(valueText("insights_goal_days_left", texts,
                                   {{QStringLiteral("count"), *progress.daysLeft}}));
        if (burnup.eta)
            parts.append(valueText(
                "insights_goal_forecast", texts,
                {{QStringLiteral("date"), dayMonth(local_calendar::dateOf(*burnup.eta), texts)}}));
        // No parts give an empty string, and GoalEntryView then leaves out the status line and its
        // height.
        entry.status = parts.join(QStringLiteral(" \u00B7 "));
        values.open.append(entry);
    }
    // Has to run before the cut, or the list would hold the first goals of the board instead of
    // the latest. Being stable, it leaves goals with equal times in board order.
    std::stable_sort(reached.begin(), reached.end(), [](const NodePtr &a, const NodePtr &b) {
        return *a->completedAt > *b->completedAt;
    });
    for (const NodePtr &goal : reached.first(std::min(maxReached, reached.size())))
        values.reached.append({goal->title,
                               {},
                               dayMonth(local_calendar::dateOf(*goal->completedAt), texts),
                               look.success,
                               goal->id});
    return values;
}

QList<InsightsLineParts> postponedValues(const BoardStore &board, const KitLook &look)
{
    const Translator texts = look.translator();
    QList<InsightsLineParts> lines;
    // Only postponed nodes can be listed; copying just those keeps a large board's rebuild short.
    QList<Node> postponed;
    for (const NodePtr &node : board.nodes()) {
        if (node->deferCount > 0)
            postponed.append(*node);
    }
    // Ranking is left to mostPostponed, and the lines keep the order it returns.
    for (const Node &task : insights::mostPostponed(postponed)) {
        const std::optional<Project> project =
            board.projects().getProjectById(board.projects().projectKeyOf(task));
        // Without a project that can be found the subtitle is empty. One or two postponements are
        // muted; from the third on the count is in the warning colour.
        lines.append(
            {task.title, project ? project->name : QString(),
             valueText("deferred_count", texts, {{QStringLiteral("count"), task.deferCount}}),
             task.deferCount < 3 ? look.muted : look.warning, task.id});
    }
    return lines;
}

InsightsFlowParts flowValues(const QList<FlowWeek> &weeks, qreal barHeight, const KitLook &look)
{
    const Translator texts = look.translator();
    InsightsFlowParts values;
    // Created and completed share one scale, so their bars can be compared across weeks. Starting
    // at 1 keeps the division in heightOf valid when every week is empty.
    qint64 largest = 1;
    for (const FlowWeek &week : weeks) {
        largest = std::max({largest, week.created, week.completed});
        values.net += week.created - week.completed;
    }
    // A count of zero still leaves a stub 2 high. With a barHeight of 72 and a largest count of
    // 10, a count of 5 gives 2 + 70 * 0.5 = 37, and 10 fills the 72.
    const auto heightOf = [barHeight, largest](qint64 count) {
        return count == 0 ? 2.0 : 2.0 + (barHeight - 2.0) * double(count) / double(largest);
    };
    // Walked from the back, because the bars run from the oldest week to the newest.
    for (auto week = weeks.crbegin(); week != weeks.crend(); ++week) {
        const int number = date_utils::isoWeekNumber(week->weekStart);
        values.bars.append(
            {QString::number(number), heightOf(week->created), heightOf(week->completed),
             valueText("insights_flow_tooltip", texts,
                       {{QStringLiteral("week"), valueText("velocity_week_label", texts,
                                                           {{QStringLiteral("week"), number}})},
                        {QStringLiteral("created"), week->created},
                        {QStringLiteral("completed"), week->completed}})});
    }
    // A net of zero takes the same text as a negative one. The count is passed with its sign, and
    // the number of weeks comes from the list rather than from a constant.
    values.subtitle = valueText(
        values.net > 0 ? "insights_flow_net_up" : "insights_flow_net_down", texts,
        {{QStringLiteral("count"), values.net}, {QStringLiteral("weeks"), qint64(weeks.size())}});
    return values;
}

InsightsAdherenceParts adherenceValues(const DeadlineAdherence &adherence, const KitLook &look)
{
    const Translator texts = look.translator();
    InsightsAdherenceParts values;
    values.color = look.muted;
    // Leaving early keeps the percentage unset, which the card reads as having nothing to rate,
    // and avoids dividing by zero.
    if (adherence.total <= 0)
        return values;
    // Converted before dividing; whole numbers would give 0 for any share below one.
    const double share = double(adherence.onTime) / double(adherence.total);
    values.percent = percentOf(share);
    values.percentText =
        valueText("velocity_percent", texts, {{QStringLiteral("percent"), *values.percent}});
    // The colour follows the exact share, not the rounded percentage: 39 of 49 is shown as 80 %
    // but is 0.796, so it still gets the warning colour.
    values.color = share >= 0.8 ? look.success : share >= 0.5 ? look.warning : look.danger;
    values.line = valueText("insights_adherence_line", texts,
                            {{QStringLiteral("on_time"), adherence.onTime},
                             {QStringLiteral("total"), adherence.total}});
    // No average leaves the late line empty. An average of 0.3 days would round to 0, so it is
    // raised to 1; 2.5 becomes 3.
    if (const std::optional<double> late = adherence.averageLateDays())
        values.late =
            valueText("insights_adherence_late", texts,
                      {{QStringLiteral("days"), std::max<qint64>(1, std::llround(*late))}});
    return values;
}

QList<InsightsProjectEntry> projectValues(const QList<ProjectTime> &entries,
                                          const BoardStore &board, const KitLook &look)
{
    // The first entry is taken as the largest, so the list has to come sorted by minutes, highest
    // first. The lower bound of 1 prevents a division by zero when it has no minutes.
    const double largest = entries.isEmpty() ? 1.0 : std::max<double>(1, entries.first().minutes);
    QList<InsightsProjectEntry> values;
    for (const ProjectTime &entry : entries.first(std::min(maxProjects, entries.size()))) {
        InsightsProjectEntry shown;
        // Work without a project gets a translated name and a faded muted colour, as there is no
        // key to look either up with.
        if (!entry.projectKey) {
            shown.name = valueText("detail_no_project", look.translator());
            shown.color = kit_look::withAlpha(look.muted, 0.5);
        } else {
            const std::optional<Project> project =
                board.projects().getProjectById(entry.projectKey);
            // A project that can no longer be found is listed under its key, so its minutes do not
            // vanish from the card.
            shown.name = project ? project->name : *entry.projectKey;
            shown.color = kit_look::argb(board.projects().getProjectColor(entry.projectKey));
        }
        shown.minutes = date_utils::formatMinutes(entry.minutes);
        // With 120 minutes in first place, an entry of 30 fills a quarter of the bar. The clamp
        // keeps the fraction drawable if the order does not hold.
        shown.fraction = std::clamp(double(entry.minutes) / largest, 0.0, 1.0);
        values.append(shown);
    }
    return values;
}

// The clock is read on each call, so results move with time even when the nodes stay the same. The
// other two readers below do likewise.
QList<FlowWeek> flowWeeksOf(const BoardStore &board)
{
    return insights::computeTaskFlow(board.statNodes(), DomainClock::now());
}

DeadlineAdherence adherenceOf(const BoardStore &board)
{
    return insights::computeDeadlineAdherence(board.statNodes(), DomainClock::now());
}

QList<ProjectTime> projectTimeOf(const BoardStore &board)
{
    // Tasks are assigned by the same projectKeyOf that postponedValues uses, so a task belongs to
    // the same project on both cards.
    return insights::computeProjectTime(
        board.statNodes(),
        [&board](const Node &node) { return board.projects().projectKeyOf(node); },
        DomainClock::now());
}

} // namespace insights_parts
