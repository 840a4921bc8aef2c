#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One event occurrence of a CalDAV calendar as the calendar function reports it. Times in local
// time; a missing start or end is the sync window's edge.
struct CaldavEventItem
{
    QString uid;
    QString title = QStringLiteral("Kalendertermin");
    QDateTime startTime;
    QDateTime endTime;
    std::optional<QString> description;
    std::optional<QString> location;
    bool isAllDay = false;
    bool isTentative = false;

    // One element of the answer; the window's edges stand in for a missing or unreadable start
    // and end, a made-up "evt-" id for a missing uid. Throws JsonTypeError for a text or flag
    // of the wrong type.
    static CaldavEventItem fromJson(const QJsonObject &event, const QDateTime &windowStart,
                                    const QDateTime &windowEnd);
    // An iCalendar date-time ("20260301T093000" with an optional "Z" for UTC), an iCalendar
    // date (local midnight) or ISO-8601, in local time; the fallback for none, blank or
    // unreadable text.
    static QDateTime parseDateTime(const QJsonValue &value, const QDateTime &fallback);
    // "is_tentative" when it is a flag, else "TENTATIVE" in "status", else in "partstat".
    static bool parseTentative(const QJsonObject &event);
};
