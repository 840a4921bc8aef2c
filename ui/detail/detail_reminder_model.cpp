/*
 * Lists the reminder choices with the stored one marked, and makes the copy of a node that sets or
 * removes a reminder, leaving it to the caller to store that copy.
 */
#include "detail/detail_reminder_model.h"

#include "time/domain_clock.h"
#include "time/reminder_utils.h"

const QList<std::optional<int>> &DetailReminderModel::choices()
{
    // The order here is the order of the pills.
    static const QList<std::optional<int>> all{std::nullopt, 0, 1, 2, 7};
    return all;
}

DetailReminderModel::Parts DetailReminderModel::partsFor(const Node &node, bool emailReminders,
                                                         const Translator &texts)
{
    Parts parts;
    for (const std::optional<int> &days : choices()) {
        // A stored value that is not a choice selects no pill.
        const bool selected = node.reminderDays ? days && *days == *node.reminderDays : !days;
        parts.pills.append({days, reminder_utils::reminderLabel(days, texts.isGerman()), selected});
    }
    if (!emailReminders)
        parts.disabledHint = texts(QStringLiteral("detail_reminder_disabled_hint"));
    return parts;
}

Node DetailReminderModel::withReminder(const Node &node, std::optional<int> days)
{
    // Tests whether a value is present, not the value itself: 0 is a real reminder and must not
    // end up in the branch that removes it.
    if (!days)
        return node.copyWith({.updatedAt = DomainClock::now(), .unsetReminderDays = true});
    return node.copyWith({.reminderDays = *days, .updatedAt = DomainClock::now()});
}
