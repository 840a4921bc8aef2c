#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One occurrence of an event of a connected Google or Microsoft 365 account, as the backend's
// synchronisation writes it into "calendar_events". The client only reads these rows.
class CalendarEventItem
{
public:
    QString id;
    QString source = QStringLiteral("m365"); // "google" or "m365"
    QString sourceUid;
    // The start the occurrence has in its series: the key of de-duplication.
    QDateTime instanceStart;
    QDateTime startsAt;
    QDateTime endsAt;
    bool isAllDay = false;
    std::optional<QString> subject;
    std::optional<QString> location;
    std::optional<QString> organizerEmail;
    std::optional<QString> webLink;
    bool isCancelled = false;
    bool isTentative = false;
    std::optional<QString> taskId;
    std::optional<QDateTime> syncedAt;
    // For Google events the connection's id, a colon and the event's own id.
    std::optional<QString> graphEventId;

    // Reads a row. Throws JsonTypeError when "id" or "user_id" is not a text, or a text or flag
    // key holds another JSON type. Unreadable required times are the time of reading.
    static CalendarEventItem fromMap(const QJsonObject &row);

    // The server writes times without a zone in UTC: such a text is read as UTC, a text with
    // "Z" or an offset as written, and what then fails to parse is tried unchanged (so a bare
    // date is local midnight). Absent for null, blank or unreadable values.
    static std::optional<QDateTime> eventTime(const QJsonValue &value);
};
