#pragma once

#include <QDate>
#include <QDateTime>

// Calendar-day arithmetic in local time (the domain clock's zone). Days are calendar days of
// local dates, never multiples of 24 hours, so counts and steps stay right across
// daylight-saving changes. Elapsed times (ages, minutes to a deadline) are real durations:
// use QDateTime::secsTo / msecsTo for those.
namespace local_calendar {

// The local calendar date of an instant (converted to the clock's zone first, whatever zone
// the QDateTime carries).
QDate dateOf(const QDateTime &instant);

// The local date of DomainClock::now().
QDate today();

// Local midnight of the date; on a day whose midnight is skipped by a daylight-saving change,
// the first instant of that day.
QDateTime startOfDay(const QDate &date);
// Local midnight of the instant's local day.
QDateTime startOfDay(const QDateTime &instant);

// The same local wall-clock time n calendar days on (n may be negative). Where that time does
// not exist on the target day (skipped by a daylight-saving change), it moves forward by the
// skipped span (see instants::fromLocal).
QDateTime addDays(const QDateTime &instant, qint64 days);

// Whole calendar days from one date to the other; negative when `to` is earlier.
qint64 daysBetween(const QDate &from, const QDate &to);
// The same for the local dates of two instants.
qint64 daysBetween(const QDateTime &from, const QDateTime &to);

// Monday 1 to Sunday 7.
int isoWeekday(const QDate &date);
// The ISO weekday of the instant's local date.
int isoWeekday(const QDateTime &instant);

} // namespace local_calendar
