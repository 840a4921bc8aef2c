#pragma once

#include <QDateTime>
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
};
