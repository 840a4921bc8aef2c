/*
 * Turns a node's stored repeat fields into the texts and flags a repeat editor draws, and turns
 * each choice made there into a changed copy of the node. Nothing here writes to a store: the
 * caller gets the copy and has to hand it on. Each copy is stamped with the domain clock's current
 * time. The interval on show and the interval a step starts from come from the same helper, so a
 * press moves on from the number the user sees.
 */
#include "detail/detail_recurrence_model.h"

#include "rules/recurrence_utils.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <algorithm>

namespace {

const QString completionAnchor = QStringLiteral("completion");

} // namespace

qint64 DetailRecurrenceModel::shownInterval(const Node &node)
{
    // A stored 0 or negative interval shows as 1. There is no upper cap here, so a larger stored
    // value shows as it is.
    return std::max<qint64>(1, node.recurrenceInterval);
}

DetailRecurrenceModel::Parts
DetailRecurrenceModel::partsFor(const Node &node, bool recurringAncestor, const Translator &texts)
{
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    Parts parts;
    if (recurringAncestor)
        parts.ancestorNote = t("detail_recurrence_parent_task_repeats_subtask");
    parts.recurring = node.isRecurring();
    // One-off follows isRecurring(), while the named pills compare the stored text exactly, so a
    // stored frequency outside the four selects none of those.
    parts.frequencies.append({QString(), t("detail_recurrence_one_off"), !parts.recurring});
    for (const char *value : {"daily", "weekly", "monthly", "yearly"}) {
        const QString name = QString::fromLatin1(value);
        // The text key is built from the value, "daily" giving detail_recurrence_daily, so a new
        // frequency needs a text under its own name.
        parts.frequencies.append({name, texts(QStringLiteral("detail_recurrence_") + name),
                                  node.recurrenceFreq == name});
    }
    parts.everyLabel = t("detail_recurrence_every");
    parts.interval = shownInterval(node);
    parts.ruleLabel = recurrence_utils::recurrenceLabel(node, texts.isGerman());
    parts.fixedLabel = t("detail_recurrence_fixed_schedule");
    parts.completionLabel = t("detail_recurrence_after_completion");
    // Only the exact text "completion" counts; any other anchor shows as the fixed schedule.
    parts.afterCompletion = node.recurrenceAnchor == completionAnchor;
    parts.endsLabel = t("detail_recurrence_ends");
    parts.hasEnd = node.recurrenceUntil.has_value();
    parts.endText = parts.hasEnd ? date_utils::formatDayMonthYear(*node.recurrenceUntil)
                                 : t("detail_recurrence_end");
    return parts;
}

Node DetailRecurrenceModel::withFrequency(const Node &node, const QString &frequency)
{
    const QDateTime now = DomainClock::now();
    if (frequency.isEmpty())
        return node.copyWith(
            {.updatedAt = now, .unsetRecurrenceFreq = true, .unsetRecurrenceUntil = true});
    return node.copyWith({.recurrenceFreq = frequency, .updatedAt = now});
}

Node DetailRecurrenceModel::withIntervalStep(const Node &node, int step)
{
    // Steps from what is shown, so a stored 150 goes down to 149 but up only to 99.
    const qint64 shown = shownInterval(node);
    // Just the sign of the step matters, the size is always one: at 1 a minus stays at 1, at 99 a
    // plus stays at 99.
    const qint64 interval =
        step < 0 ? std::max<qint64>(1, shown - 1) : std::min<qint64>(maxInterval, shown + 1);
    return node.copyWith({.recurrenceInterval = interval, .updatedAt = DomainClock::now()});
}

Node DetailRecurrenceModel::withAnchor(const Node &node, const QString &anchor)
{
    return node.copyWith({.recurrenceAnchor = anchor, .updatedAt = DomainClock::now()});
}

Node DetailRecurrenceModel::withEnd(const Node &node, const QDate &day)
{
    // Stored as the start of the local day, which endRequest() turns back into a date with
    // dateOf().
    return node.copyWith(
        {.recurrenceUntil = local_calendar::startOfDay(day), .updatedAt = DomainClock::now()});
}

Node DetailRecurrenceModel::withoutEnd(const Node &node)
{
    return node.copyWith({.updatedAt = DomainClock::now(), .unsetRecurrenceUntil = true});
}

DatePickRequest DetailRecurrenceModel::endRequest(const Node &node, const QDate &today,
                                                  const Translator &texts)
{
    DatePickRequest request;
    request.first = today;
    // Since the last day lies after the first, the clamp below has a valid range: an end 4000 days
    // ahead opens on day 3650.
    request.last = today.addDays(endDaysAhead);
    const QDate initial = node.recurrenceUntil ? local_calendar::dateOf(*node.recurrenceUntil)
                                               : today.addDays(endDefaultDaysAhead);
    // A past end opens the picker on today, the nearest day it offers.
    request.initial = std::clamp(initial, request.first, request.last);
    request.texts = texts;
    return request;
}
