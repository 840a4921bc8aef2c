#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One entry of a day's calendar, as the time rail, the meeting windows and the capacity see it.
// CalDAV meetings are rows of "meetings"; Google and Microsoft 365 meetings are built in memory.
// A value that is never changed once built. Times are held in local time (the domain clock's
// zone).
class Meeting
{
public:
    QString id;
    QString title = QStringLiteral("Meeting");
    QDateTime startTime;
    QDateTime endTime;
    std::optional<QString> workspaceId;
    std::optional<QString> calendarAccountId;
    std::optional<QString> description;
    std::optional<QString> location;
    bool isAllDay = false;
    std::optional<QString> uid;
    std::optional<QString> color; // "#" and six hexadecimal digits
    bool isTentative = false;

    // Reads a row of "meetings". Throws JsonTypeError when "id" is not a text or a text or flag
    // key holds another JSON type. A missing or unreadable start is the time of reading, a
    // missing or unreadable end that time plus 30 minutes (not the start plus 30 minutes).
    static Meeting fromJson(const QJsonObject &row);

    // "id", "title", "start_time", "end_time", "is_all_day", "is_tentative", then each optional
    // text only when set. Times as UTC ISO-8601 with milliseconds and "Z".
    QJsonObject toJson() const;
};
