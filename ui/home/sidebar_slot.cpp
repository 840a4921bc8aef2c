/*
 * Maps the selection and view state to the slot's content and key; the order of the returns sets
 * the priority, so the selection is tested first.
 */
#include "home/sidebar_slot.h"

namespace sidebar_slot {

Choice choose(const std::optional<QString> &selectedId, bool showCompleted, const QString &viewMode)
{
    if (selectedId)
        return {Content::Detail, QStringLiteral("sidebar-") + *selectedId};
    if (showCompleted && viewMode != QLatin1String("list"))
        return {Content::CompletedTasks, QStringLiteral("sidebar-completed-tasks")};
    return {Content::Hidden, QStringLiteral("sidebar-panel-hidden")};
}

} // namespace sidebar_slot
