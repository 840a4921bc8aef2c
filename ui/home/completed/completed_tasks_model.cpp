/*
 * Works out what a list of finished nodes shows, without touching a widget. The functions keep
 * nothing between calls: state comes in through the RowFacts callbacks and the translator, and
 * rowValues() gets its completion text from completionLabel(). That label compares with the
 * current day, so it holds only for the day on which it was made.
 */
#include "home/completed/completed_tasks_model.h"

#include "app_translations.h"
#include "markdown/body_reading.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

namespace completed_tasks {

QList<NodePtr> filter(const QList<NodePtr> &nodes, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return nodes;
    QList<NodePtr> kept;
    for (const NodePtr &node : nodes) {
        // Each field is tested on its own, so a query cannot match across the end of the title and
        // the start of the body.
        if (node->title.toLower().contains(needle) ||
            node->body.value_or(QString()).toLower().contains(needle) ||
            node->area.value_or(QString()).toLower().contains(needle))
            kept.append(node);
    }
    return kept;
}

QString completionLabel(const QDateTime &instant, const Translator &texts)
{
    const QDate day = local_calendar::dateOf(instant);
    const QDate today = local_calendar::dateOf(DomainClock::now());
    const AppTranslations::Args time{
        {QStringLiteral("time_str"), date_utils::formatTimeHm(instant)}};
    // With now at 00:30 on 10 March, 23:59 on 9 March is yesterday though only 31 minutes have
    // passed. A day in the future gets the full date.
    if (day == today)
        return texts(QStringLiteral("completed_tasks_today"), time);
    // The calendar day before, not 24 hours before: a day of 23 hours has a yesterday too.
    if (day == today.addDays(-1))
        return texts(QStringLiteral("completed_tasks_yesterday"), time);
    return QStringLiteral("%1. %2 %3")
        .arg(day.day())
        .arg(date_utils::monthShort(day.month(), texts.isGerman()))
        .arg(day.year());
}

RowParts rowValues(const Node &node, const RowFacts &reads, const Translator &texts)
{
    RowParts values;
    // Plain text in the body's own dialect: no marker shows.
    values.body = body_reading::plainLine(node).trimmed();
    // This callback may be unset, which counts as no open work. The other two are called unchecked
    // and must be set.
    values.holdsOpenWork = reads.holdsOpenWork && reads.holdsOpenWork(node.id);
    // The first facet wins over the node's kind.
    const QString kind = node.facets.isEmpty() ? node.kind : node.facets.first();
    values.kindText = reads.tr(QStringLiteral("facet_") + kind, kind.toUpper());
    values.kindColour = reads.kindColour(kind);
    values.area = node.area.value_or(QString());
    values.completion = completionLabel(node.completedAt.value_or(node.updatedAt), texts);
    return values;
}

EmptyState emptyState(const QString &typedQuery, const Translator &texts)
{
    EmptyState state;
    state.search = !typedQuery.isEmpty();
    if (state.search) {
        state.title = texts(QStringLiteral("completed_tasks_results_found"));
        state.text = texts(QStringLiteral("completed_tasks_completed_tasks_matching"),
                           {{QStringLiteral("search_query"), typedQuery}});
    } else {
        state.title = texts(QStringLiteral("completed_tasks_completed_tasks_2"));
        state.text = texts(QStringLiteral("completed_tasks_tasks_mark_as_done"));
    }
    return state;
}

} // namespace completed_tasks
