/*
 * Answers with the active override's time and zone, or the system's where none is set. An override
 * may set the zone alone; real time then runs on, expressed in that zone.
 */
#include "time/domain_clock.h"

#include "time/scoped_clock.h"

ScopedClock *DomainClock::s_override = nullptr;
quint64 DomainClock::s_overrideGeneration = 0;

QDateTime DomainClock::now()
{
    if (s_override && s_override->fixedNow())
        return s_override->fixedNow()->toTimeZone(timeZone());
    return QDateTime::currentDateTimeUtc().toTimeZone(timeZone());
}

QTimeZone DomainClock::timeZone()
{
    if (s_override)
        return s_override->zone();
    // Looked up once: asking the system for its zone reads the file system.
    static const QTimeZone system = QTimeZone::systemTimeZone();
    return system;
}

qint64 DomainClock::nowMSecs()
{
    if (s_override && s_override->fixedNow())
        return s_override->fixedNow()->toMSecsSinceEpoch();
    return QDateTime::currentMSecsSinceEpoch();
}

DomainClock::Day DomainClock::today()
{
    const QDate date = now().date();
    const QTimeZone zone = timeZone();
    // Both bounds are looked up in the zone, so a day with a clock change can last 23 or 25 hours.
    return Day{date, date.startOfDay(zone).toMSecsSinceEpoch(),
               date.addDays(1).startOfDay(zone).toMSecsSinceEpoch(), s_overrideGeneration};
}
