#pragma once

// The seeded calendar: one file per calendar object, as a CalDAV client would have stored them.

#include <QByteArray>

namespace calendar_fixtures {

inline QByteArray wrap(const QByteArray &events)
{
    static const QByteArray berlin = R"(BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:DAYLIGHT
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
TZNAME:CEST
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
TZNAME:CET
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
END:STANDARD
END:VTIMEZONE
)";
    QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//wexo tests//EN\n" + berlin + events +
                      "END:VCALENDAR\n";
    return text.replace("\n", "\r\n");
}

// Mondays 10:00-11:00 Berlin from 2 March 2026, six times; the third left out, the fourth
// moved to Tuesday 14:00. The fifth and sixth fall after the change to summer time.
inline const QByteArray weekly = wrap(R"(BEGIN:VEVENT
UID:standup
DTSTAMP:20260101T000000Z
DTSTART;TZID=Europe/Berlin:20260302T100000
DTEND;TZID=Europe/Berlin:20260302T110000
RRULE:FREQ=WEEKLY;COUNT=6
EXDATE;TZID=Europe/Berlin:20260316T100000
SUMMARY:Standup
LOCATION:Room 1
END:VEVENT
BEGIN:VEVENT
UID:standup
DTSTAMP:20260101T000000Z
RECURRENCE-ID;TZID=Europe/Berlin:20260323T100000
DTSTART;TZID=Europe/Berlin:20260324T140000
DTEND;TZID=Europe/Berlin:20260324T150000
SUMMARY:Standup (moved)
END:VEVENT
)");

inline const QByteArray allDay = wrap(R"(BEGIN:VEVENT
UID:holiday
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20260310
DTEND;VALUE=DATE:20260311
SUMMARY:Holiday
END:VEVENT
)");

// Saturday 22:00 to Sunday 10:00 Berlin across the night clocks go forward: eleven hours.
inline const QByteArray acrossChange = wrap(R"(BEGIN:VEVENT
UID:night-shift
DTSTAMP:20260101T000000Z
DTSTART;TZID=Europe/Berlin:20260328T220000
DTEND;TZID=Europe/Berlin:20260329T100000
SUMMARY:Night shift
DESCRIPTION:Clocks go forward
END:VEVENT
)");

inline const QByteArray floating = wrap(R"(BEGIN:VEVENT
UID:floating
DTSTAMP:20260101T000000Z
DTSTART:20260312T090000
DTEND:20260312T093000
SUMMARY:Wherever I am
END:VEVENT
)");

inline const QByteArray tentative = wrap(R"(BEGIN:VEVENT
UID:maybe
DTSTAMP:20260101T000000Z
DTSTART:20260313T120000Z
DTEND:20260313T130000Z
STATUS:TENTATIVE
SUMMARY:Maybe lunch
END:VEVENT
)");

inline const QByteArray invited = wrap(R"(BEGIN:VEVENT
UID:invite
DTSTAMP:20260101T000000Z
DTSTART:20260314T120000Z
DTEND:20260314T130000Z
ORGANIZER:mailto:bob@example.org
ATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@example.org
ATTENDEE;PARTSTAT=TENTATIVE:mailto:alice@example.org
SUMMARY:Review
END:VEVENT
)");

inline const QByteArray cancelled = wrap(R"(BEGIN:VEVENT
UID:called-off
DTSTAMP:20260101T000000Z
DTSTART:20260315T120000Z
DTEND:20260315T130000Z
STATUS:CANCELLED
SUMMARY:Called off
END:VEVENT
)");

inline const QByteArray outOfWindow = wrap(R"(BEGIN:VEVENT
UID:long-ago
DTSTAMP:20250101T000000Z
DTSTART:20250105T120000Z
DTEND:20250105T130000Z
SUMMARY:Long ago
END:VEVENT
)");

// A zone whose only observance repeats every minute since 1970, as an invitation may carry.
// Text pasted from a word processor: a vertical tab in the description, a bell and an escape
// in the title, a NUL in the location. The server passes them on into its XML.
inline constexpr char pastedEvent[] = "BEGIN:VEVENT\n"
                                      "UID:pasted\n"
                                      "DTSTAMP:20260101T000000Z\n"
                                      "DTSTART:20260317T090000Z\n"
                                      "DTEND:20260317T100000Z\n"
                                      "SUMMARY:Plan\x07ning \x1b[31mred\n"
                                      "DESCRIPTION:first line\x0bsecond line\n"
                                      "LOCATION:Room\0 2\n"
                                      "END:VEVENT\n";
inline const QByteArray pasted = wrap(QByteArray(pastedEvent, sizeof pastedEvent - 1));

inline const QByteArray denseZone = QByteArray(R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//x//EN
BEGIN:VTIMEZONE
TZID:X
BEGIN:STANDARD
TZOFFSETFROM:+0100
TZOFFSETTO:+0100
DTSTART:19700101T000000
RRULE:FREQ=MINUTELY
END:STANDARD
END:VTIMEZONE
BEGIN:VEVENT
UID:a
DTSTAMP:20260101T000000Z
DTSTART;TZID=X:20260302T100000
DTEND;TZID=X:20260302T110000
END:VEVENT
END:VCALENDAR
)")
                                        .replace("\n", "\r\n");

// An event every minute from the window's first day: more occurrences than a call answers.
inline const QByteArray everyMinute = QByteArray(R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//x//EN
BEGIN:VEVENT
UID:minutes
DTSTAMP:20260101T000000Z
DTSTART:20260301T000000Z
DTEND:20260301T000030Z
RRULE:FREQ=MINUTELY
END:VEVENT
END:VCALENDAR
)")
                                          .replace("\n", "\r\n");

} // namespace calendar_fixtures
