#pragma once

#include "node_fixtures.h"
#include "records/node.h"
#include "test_zones.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

// A pinned clock for the urgency tests: Wednesday 12 March 2025, 10:00 in Berlin, unless a
// test moves it. Day offsets below count calendar days from that "today".
namespace scoring_fixture {

inline const QTimeZone &zone()
{
    return berlin;
}

inline QDate today()
{
    return QDate(2025, 3, 12);
}

inline std::unique_ptr<ScopedClock> pinClock(const QDateTime &now)
{
    return std::make_unique<ScopedClock>(now, zone());
}

inline std::unique_ptr<ScopedClock> pinClock(QTime time = QTime(10, 0))
{
    return pinClock(QDateTime(today(), time, zone()));
}

// Local wall-clock time `days` calendar days from today.
inline QDateTime day(int days, QTime time = QTime(12, 0))
{
    return QDateTime(today().addDays(days), time, zone());
}

// An open task touched just now, without dates, stars or estimates.
inline Node task(const QString &id, const QString &kind = QStringLiteral("task"))
{
    return Node(id, id, kind);
}

} // namespace scoring_fixture
