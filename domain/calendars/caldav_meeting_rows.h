#pragma once

#include "records/caldav_event_item.h"
#include "records/calendar_account.h"

#include <QJsonObject>
#include <QList>

namespace caldav_meeting_rows {

// The "meetings" rows of one CalDAV account's fetched events, under the account's home
// workspace and colour. The id is "cal-", the account id, "-" and the event's uid; an id met
// earlier in the batch gets "-" and the event's position in the list appended, so that a
// repeated uid does not swallow an occurrence.
QList<QJsonObject> rowsFor(const CalendarAccount &account, const QList<CaldavEventItem> &events);

// One row per "id": a later row of an id replaces the earlier one's content in the earlier
// one's place.
QList<QJsonObject> collapsedById(const QList<QJsonObject> &rows);

} // namespace caldav_meeting_rows
