#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace wexo::server {

// When the next occurrence of a completed recurring node falls. Dates move by whole calendar
// units counted in the user's zone, so a 09:00 task stays at 09:00 across a daylight-saving
// change; a month or year step that lands past the end of a month takes its last day.
namespace next_occurrence {

struct Series
{
    QString freq;        // "daily", "weekly", "monthly", "yearly"
    qint64 interval = 1; // below 1 counts as 1
    QString anchor;      // "completion" counts from the completion, anything else from the due date
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> deadline;
    std::optional<QDate> goalStart; // a goal's window, local dates
    std::optional<QDate> goalEnd;
    std::optional<QDate> until; // last day an occurrence may fall on
};

struct Occurrence
{
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> deadline;
    std::optional<QDate> goalStart;
    std::optional<QDate> goalEnd;
};

// The next occurrence after completing at `completedAt`, or nothing when the frequency is
// unknown or the occurrence would fall after `until`.
std::optional<Occurrence> after(const Series &series, const QDateTime &completedAt,
                                const QTimeZone &zone);

// The date n units of the frequency on; an invalid date for an unknown frequency.
QDate step(const QDate &date, const QString &freq, qint64 units);

} // namespace next_occurrence

} // namespace wexo::server
