#pragma once

#include "records/caldav_event_item.h"
#include "records/calendar_account.h"

#include <QJsonObject>
#include <QList>

namespace caldav_meeting_rows {

// What one event may bring into a meetings row, in UTF-16 code units: a longer field is cut
// (ending in "…") where the events are read and again where rows are made, so that one event
// cannot make a calendar's rows too large to store.
constexpr qsizetype maxDescriptionChars = 64 * 1024;
constexpr qsizetype maxTitleChars = 4 * 1024; // title and location

// `text` cut to at most `limit` (at least 1) code units, the last one "…", never inside a
// surrogate pair.
QString bounded(const QString &text, qsizetype limit);

// The "meetings" rows of one CalDAV account's fetched events, under the account's home
// workspace and colour, fields bounded as above. The id is "cal-", the account id, "-" and the
// event's uid; an id met earlier in the batch gets "-" and the event's position in the list
// appended, so that a repeated uid does not swallow an occurrence.
QList<QJsonObject> rowsFor(const CalendarAccount &account, const QList<CaldavEventItem> &events);

// One row per "id": a later row of an id replaces the earlier one's content in the earlier
// one's place.
QList<QJsonObject> collapsedById(const QList<QJsonObject> &rows);

} // namespace caldav_meeting_rows
