/*
 * Holds the fixed choices of the general settings and turns stored hours and workspace names into
 * what the widgets show.
 */
#include "settings_window/settings_general_rules.h"

#include "records/workspace.h"

namespace settings_general_rules {

QList<WorkHourPreset> workHourPresets()
{
    // Only the last label is a key to translate; its day runs from 0 to 24.
    return {{QStringLiteral("8:00 – 17:00 (9h)"), false, 8, 17},
            {QStringLiteral("9:00 – 17:00 (8h)"), false, 9, 17},
            {QStringLiteral("8:00 – 18:00 (10h)"), false, 8, 18},
            {QStringLiteral("settings_work_hours_full_day_preset"), true, 0, 24}};
}

QList<int> notifyHours()
{
    return {5, 6, 7, 8, 9, 12, 17, 20};
}

QString hourEntryLabel(int hour)
{
    // Padded to two digits: 8 gives "08:00 Uhr".
    return QStringLiteral("%1:00 Uhr").arg(hour, 2, 10, QLatin1Char('0'));
}

QString notifyHourLabel(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

int startSelectorHour(int start)
{
    // 24 is no start, so it falls back to 8.
    return start >= 0 && start <= 23 ? start : 8;
}

int endSelectorHour(int end)
{
    // 0 is no end, so it falls back to 18.
    return end >= 1 && end <= 24 ? end : 18;
}

QString workspaceTagName(const std::optional<Workspace> &workspace)
{
    if (!workspace || workspace->name.isEmpty())
        return QStringLiteral("Workspace");
    return workspace->name;
}

} // namespace settings_general_rules
