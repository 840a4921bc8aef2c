#include "time/domain_clock.h"

#include "time/scoped_clock.h"

ScopedClock *DomainClock::s_override = nullptr;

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
