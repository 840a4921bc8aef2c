#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// Pins the domain clock for as long as it lives (tests and benchmarks). Overrides nest: the
// destructor restores whatever was active before. Destroy them in reverse order of creation.
//
//   ScopedClock clock(QDateTime(QDate(2025, 3, 30), QTime(10, 0), berlin), berlin);
//   ... DomainClock::now() is that instant, local time is Europe/Berlin ...
//   clock.advance(60'000); // one minute later
class ScopedClock
{
public:
    // A fixed "now" (any zone; DomainClock::now() converts it) and the zone local time means.
    ScopedClock(const QDateTime &now, const QTimeZone &zone);
    // Only the zone is pinned; "now" keeps following the real time.
    explicit ScopedClock(const QTimeZone &zone);
    ~ScopedClock();

    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

    // Pins "now" to this instant from here on.
    void setNow(const QDateTime &now);
    // Moves a pinned "now" by the given milliseconds (no effect while it follows real time).
    void advance(qint64 msecs);

    const std::optional<QDateTime> &fixedNow() const { return _now; }
    const QTimeZone &zone() const { return _zone; }

private:
    ScopedClock *_previous;
    std::optional<QDateTime> _now;
    QTimeZone _zone;
};
