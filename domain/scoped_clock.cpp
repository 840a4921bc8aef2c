/*
 * Makes itself the domain clock's override while it lives and then restores the one it replaced,
 * so nested clocks must end in reverse order.
 */
#include "scoped_clock.h"

#include "domain_clock.h"

ScopedClock::ScopedClock(const QDateTime &now, const QTimeZone &zone)
    : m_previous(DomainClock::s_override)
    , m_now(now)
    , m_zone(zone)
{
    DomainClock::s_override = this;
}

ScopedClock::ScopedClock(const QTimeZone &zone)
    : m_previous(DomainClock::s_override)
    , m_zone(zone)
{
    DomainClock::s_override = this;
}

ScopedClock::~ScopedClock()
{
    DomainClock::s_override = m_previous;
}

void ScopedClock::setNow(const QDateTime &now)
{
    m_now = now;
}

void ScopedClock::advance(qint64 msecs)
{
    // Without a set time there is nothing to move.
    if (m_now)
        m_now = m_now->addMSecs(msecs);
}
