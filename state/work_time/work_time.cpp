/*
 * Keeps hour pairs and work-day lists in their valid form and builds the device keys they are
 * stored under. The functions hold no state and return new values, so callers store the result
 * themselves.
 */
#include "work_time/work_time.h"

#include "time/local_calendar.h"

#include <algorithm>

namespace work_time {

HourRange clampHourPair(int start, int end)
{
    HourRange range{std::clamp(start, 0, 23), std::clamp(end, 1, 24)};
    // Both limits can hold and the pair still be reversed: 22 and 5 become 22 and 23, and 23 and 0
    // become 23 and 24.
    if (range.start >= range.end)
        range.end = std::min(range.start + 1, 24);
    return range;
}

int workDayMinutes(const HourRange &hours)
{
    return (hours.end - hours.start) * 60;
}

QList<int> normaliseWorkDays(const QList<int> &days)
{
    QList<int> result;
    // Walking the week instead of the list sorts and removes duplicates at once: 5, 1, 9, 5 gives
    // 1, 5.
    for (int day = 1; day <= 7; ++day) {
        if (days.contains(day))
            result.append(day);
    }
    return result;
}

QList<int> toggledWorkDay(const QList<int> &days, int day)
{
    QList<int> copy = days;
    if (copy.contains(day))
        copy.removeAll(day);
    else
        copy.append(day);
    return normaliseWorkDays(copy);
}

QStringList storedWorkDays(const QList<int> &days)
{
    QStringList texts;
    for (int day : days)
        texts.append(QString::number(day));
    return texts;
}

bool isWorkDay(const QDate &date, const QList<int> &days)
{
    return date.isValid() && days.contains(date.dayOfWeek());
}

QDateTime nextDay(const QDateTime &day)
{
    return local_calendar::addDays(day, 1);
}

QDateTime prevDay(const QDateTime &day)
{
    return local_calendar::addDays(day, -1);
}

QString workspaceKey(const QString &workspaceId, const QString &suffix)
{
    return QStringLiteral("workspace_") + workspaceId + suffix;
}

} // namespace work_time
