#pragma once

#include <QDateTime>
#include <QTimeZone>

class ScopedClock;

// The one clock of the domain. Every rule that needs "now" or the local time zone asks it;
// nothing in the domain calls the system clock or reads the process time zone directly.
//
// "Local time" in the domain always means timeZone(), not the process's TZ: instants are held
// as QDateTime carrying that QTimeZone, and calendar dates are taken in it. Tests pin
// both with a ScopedClock (scoped_clock.h); without one the clock is the system's real time in
// the system's zone.
//
// For calendar arithmetic (start of day, adding calendar days, days between dates, ISO
// weekdays) use local_calendar.h; for reading and writing instants use instants.h.
// Only the UI thread uses the clock; an override is not thread-safe by design.
class DomainClock
{
public:
    DomainClock() = delete;

    // The current instant, expressed in timeZone(). Millisecond precision.
    static QDateTime now();

    // The zone that "local" means for every domain rule.
    static QTimeZone timeZone();

    // now() as milliseconds since the epoch, without the zone conversion: for a check made on
    // every read, such as whether the local day has turned.
    static qint64 nowMSecs();
    // Grows whenever an override starts or ends, so what was worked out in one zone is not
    // taken for another.
    static quint64 overrideGeneration() { return s_overrideGeneration; }

    // The local day as an interval of instants, for nowMSecs() to be checked against.
    struct Day
    {
        QDate date;
        qint64 startMSecs = 0; // its first instant
        qint64 endMSecs = 0;   // the next day's first instant
        quint64 overrideGeneration = 0;

        bool holds(qint64 msecs) const
        {
            return overrideGeneration == DomainClock::overrideGeneration() && msecs >= startMSecs &&
                   msecs < endMSecs;
        }
    };
    static Day today();

private:
    friend class ScopedClock;
    // The innermost active override, or null; ScopedClock pushes and pops itself.
    static ScopedClock *s_override;
    static quint64 s_overrideGeneration;
};
