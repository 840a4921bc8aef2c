#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QStringList>

#include <stdexcept>

namespace wexo::server {

// The events of one calendar object resource inside a window, as the calendar function answers
// them: series expanded (RRULE, RDATE, EXDATE, moved or cancelled instances), zoned times in UTC
// with "Z", floating ones without, all-day ones as dates.
namespace ical_events {

struct Window
{
    QDateTime start; // UTC
    QDateTime end;   // UTC
};

constexpr int maxOccurrencesPerCall = 20000;
// Transitions libical may compute for the zones one calendar object defines itself.
constexpr int maxZoneTransitions = 20000;

// What one call may spend on all the calendar objects it reads.
struct Budget
{
    QDeadlineTimer deadline;
    int occurrences = maxOccurrencesPerCall;
};

// Thrown when the budget runs out: the calendar is refused as a whole rather than shown cut.
class Exhausted : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// resourceUrl names events without a UID; userAddresses ("mailto:…") find the user's own
// participation status among the attendees. A zone the system knows by its TZID is taken from
// the system; one the calendar defines itself keeps only the yearly rules real zones use. Throws
// OutboundError when libical cannot be loaded.
QJsonArray expand(const QByteArray &calendarData, const QString &resourceUrl, const Window &window,
                  const QStringList &userAddresses, Budget &budget);

} // namespace ical_events

} // namespace wexo::server
