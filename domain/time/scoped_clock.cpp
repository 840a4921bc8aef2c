/*
 * Makes itself the domain clock's override when created and puts the previous one back when
 * destroyed, raising the override generation both times.
 */
#include "time/scoped_clock.h"

#include "time/domain_clock.h"

ScopedClock::ScopedClock(const QDateTime &now, const QTimeZone &zone)
    : _previous(DomainClock::s_override)
    , _now(now)
    , _zone(zone)
{
    DomainClock::s_override = this;
    ++DomainClock::s_overrideGeneration;
}

// _now stays empty here, which is how fixedNow() shows that only the zone is pinned.
ScopedClock::ScopedClock(const QTimeZone &zone)
    : _previous(DomainClock::s_override)
    , _zone(zone)
{
    DomainClock::s_override = this;
    ++DomainClock::s_overrideGeneration;
}

ScopedClock::~ScopedClock()
{
    DomainClock::s_override = _previous;
    ++DomainClock::s_overrideGeneration;
}

void ScopedClock::setNow(const QDateTime &now)
{
    _now = now;
}

void ScopedClock::advance(qint64 msecs)
{
    if (_now)
        _now = _now->addMSecs(msecs);
}
