#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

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

constexpr int maxOccurrences = 1000;

// resourceUrl names events without a UID; userAddresses ("mailto:…") find the user's own
// participation status among the attendees.
QJsonArray expand(const QByteArray &calendarData, const QString &resourceUrl, const Window &window,
                  const QStringList &userAddresses);

} // namespace ical_events

} // namespace wexo::server
