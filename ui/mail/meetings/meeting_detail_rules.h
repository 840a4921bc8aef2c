#pragma once

#include "framing/floating_window_frame.h"
#include "records/calendar_account.h"
#include "records/calendar_event_item.h"
#include "records/meeting.h"
#include "translator.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What the two meeting windows show, without widgets.
namespace meeting_detail {

inline const QColor googleColour = QColor(0xFF4285F4);
inline const QColor m365Colour = QColor(0xFF00A4EF);

// 480 wide (360 at least, the window less 32 above 360), as high as the content up to the
// window less 32 above 300 high, else 520.
FloatingWindowFrame::Options frameOptions();

// Whole minutes from start to end, the rest dropped.
qint64 durationMinutes(const QDateTime &start, const QDateTime &end);
// "09:00 - 10:30" in local time.
QString timeRange(const QDateTime &start, const QDateTime &end);

// --- A CalDAV meeting ---------------------------------------------------------------------
// The meeting's colour; none or an unreadable one gives #0284C7.
QColor meetingColour(const Meeting &meeting);
// The name of the user's calendar account the meeting came from, any workspace's; else
// "Calendar".
QString calendarName(const Meeting &meeting, const QList<CalendarAccount> &accounts,
                     const Translator &texts);

// --- A Google or Microsoft 365 event ------------------------------------------------------
bool isGoogle(const CalendarEventItem &event);
QColor sourceColour(const CalendarEventItem &event);
// The subject, or the source's stand-in when there is none; an empty subject stays empty.
QString eventTitle(const CalendarEventItem &event, const Translator &texts);
QString calendarLabel(const CalendarEventItem &event, const Translator &texts);
// "All day (date)", or "date • start - end".
QString eventTimeText(const CalendarEventItem &event, const Translator &texts);
// The duration chip's minutes; none for an all-day event.
std::optional<qint64> eventChipMinutes(const CalendarEventItem &event);
// The event's web link when it is an http or https address; no other link is offered.
std::optional<QUrl> openableLink(const CalendarEventItem &event);
bool isLinked(const CalendarEventItem &event);
QString openLabel(const CalendarEventItem &event, const Translator &texts);

} // namespace meeting_detail
