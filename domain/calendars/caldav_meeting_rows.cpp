/*
 * Turns the events fetched for one CalDAV account into JSON rows and merges rows that share an id.
 * rowsFor builds the id from account and uid, keeps ids of a repeated uid apart within its batch
 * and passes the long texts through bounded. collapsedById works on finished rows and looks at
 * nothing but their id.
 */
#include "calendars/caldav_meeting_rows.h"

#include "time/instants.h"
#include "json/json_write.h"

#include <QHash>
#include <QSet>

namespace caldav_meeting_rows {

namespace {

// Keeps a missing text missing instead of turning it into an empty one.
std::optional<QString> boundedOrNone(const std::optional<QString> &text, qsizetype limit)
{
    return text ? std::optional<QString>(bounded(*text, limit)) : std::nullopt;
}

} // namespace

QString bounded(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // One unit is reserved for the ellipsis: "abcdefgh" with limit 5 keeps 4 and gives "abcd…". If
    // the last kept unit is the first half of a surrogate pair, it goes too, and the result is one
    // unit shorter than the limit.
    qsizetype keep = limit - 1;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QList<QJsonObject> rowsFor(const CalendarAccount &account, const QList<CaldavEventItem> &events)
{
    const QString accountId = account.id.value_or(QString());
    const QString prefix = QStringLiteral("cal-") + accountId + QLatin1Char('-');
    QList<QJsonObject> rows;
    QSet<QString> used;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const CaldavEventItem &event = events.at(i);
        QString id = prefix + event.uid;
        // With uid "a" at positions 0 and 2 of account 7 the ids are "cal-7-a" and "cal-7-a-2".
        if (used.contains(id))
            id += QLatin1Char('-') + QString::number(i);
        used.insert(id);
        rows.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("workspace_id"), account.workspaceId},
            {QStringLiteral("calendar_account_id"), accountId},
            {QStringLiteral("title"), bounded(event.title, maxTitleChars)},
            {QStringLiteral("description"),
             json_write::textOrNull(boundedOrNone(event.description, maxDescriptionChars))},
            {QStringLiteral("location"),
             json_write::textOrNull(boundedOrNone(event.location, maxTitleChars))},
            {QStringLiteral("start_time"), instants::toUtcIso(event.startTime)},
            {QStringLiteral("end_time"), instants::toUtcIso(event.endTime)},
            {QStringLiteral("is_all_day"), event.isAllDay},
            {QStringLiteral("is_tentative"), event.isTentative},
            {QStringLiteral("uid"), event.uid},
            {QStringLiteral("color"), account.color},
        });
    }
    return rows;
}

QList<QJsonObject> collapsedById(const QList<QJsonObject> &rows)
{
    QList<QJsonObject> collapsed;
    // Maps an id to its index in collapsed. Rows A1, B1, A2 come out as A2, B1. Rows without a
    // text id read as the empty id and share one place.
    QHash<QString, qsizetype> placeOf;
    for (const QJsonObject &row : rows) {
        const QString id = row.value(QLatin1String("id")).toString();
        const auto at = placeOf.constFind(id);
        if (at == placeOf.constEnd()) {
            placeOf.insert(id, collapsed.size());
            collapsed.append(row);
        } else {
            collapsed[*at] = row;
        }
    }
    return collapsed;
}

} // namespace caldav_meeting_rows
