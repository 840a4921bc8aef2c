/*
 * Does calendar arithmetic in the domain clock's zone: the overloads that take instants reduce
 * them to local dates and pass these on.
 */
#include "time/local_calendar.h"

#include "time/domain_clock.h"
#include "time/instants.h"

namespace local_calendar {

QDate dateOf(const QDateTime &instant)
{
    return instants::toLocal(instant).date();
}

QDate today()
{
    return DomainClock::now().date();
}

QDateTime startOfDay(const QDate &date)
{
    return date.startOfDay(DomainClock::timeZone());
}

QDateTime startOfDay(const QDateTime &instant)
{
    return startOfDay(dateOf(instant));
}

QDateTime addDays(const QDateTime &instant, qint64 days)
{
    const QDateTime local = instants::toLocal(instant);
    // Moves the date and keeps the wall-clock time, so 09:00 stays 09:00 across a clock change,
    // where adding 24 hours would shift it.
    return instants::fromLocal(local.date().addDays(days), local.time());
}

qint64 daysBetween(const QDate &from, const QDate &to)
{
    return from.daysTo(to);
}

qint64 daysBetween(const QDateTime &from, const QDateTime &to)
{
    return daysBetween(dateOf(from), dateOf(to));
}

int isoWeekday(const QDate &date)
{
    return date.dayOfWeek();
}

int isoWeekday(const QDateTime &instant)
{
    return isoWeekday(dateOf(instant));
}

} // namespace local_calendar
