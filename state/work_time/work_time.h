#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The rules of the working day: hour pairs (work window and rail range alike), the work days
// (ISO weekdays, Monday 1 .. Sunday 7) and the steps of the viewed day. Hours are whole hours of
// local time; an end of 24 is midnight at the end of the day.
namespace work_time {

struct HourRange
{
    int start = 8;
    int end = 18;

    bool operator==(const HourRange &) const = default;
};

// The start limited to 0..23 and the end to 1..24; an end not after the start becomes the
// start + 1 (at most 24), so the range always holds at least one hour.
HourRange clampHourPair(int start, int end);

// Length of the range in minutes.
int workDayMinutes(const HourRange &hours);

// The weekdays 1..7 that occur in the list, ascending and once each; other numbers dropped.
QList<int> normaliseWorkDays(const QList<int> &days);
// The day removed when present, else added; normalised.
QList<int> toggledWorkDay(const QList<int> &days, int day);
// The stored form: the numbers' decimal texts ("1".."7").
QStringList storedWorkDays(const QList<int> &days);

// Whether the date's weekday is one of the days.
bool isWorkDay(const QDate &date, const QList<int> &days);

// The same local time one calendar day on or back (the domain clock's zone). Across a
// daylight-saving change this is 23 or 25 hours, so that every date shows exactly once.
QDateTime nextDay(const QDateTime &day);
QDateTime prevDay(const QDateTime &day);

// Device keys of a workspace's hours and days: "workspace_", the id and one of the suffixes.
inline const QString workStartHourSuffix = QStringLiteral("_work_start_hour");
inline const QString workEndHourSuffix = QStringLiteral("_work_end_hour");
inline const QString railStartHourSuffix = QStringLiteral("_rail_start_hour");
inline const QString railEndHourSuffix = QStringLiteral("_rail_end_hour");
inline const QString workDaysSuffix = QStringLiteral("_work_days");
QString workspaceKey(const QString &workspaceId, const QString &suffix);

} // namespace work_time
