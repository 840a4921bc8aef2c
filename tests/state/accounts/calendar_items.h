#pragma once

// Two calendar objects that carry the same uid, as a server may hold after an import, and one
// event too large to store whole.

#include "caldav/calendar_fixtures.h"

namespace calendar_items {

inline const QByteArray twinFirst = calendar_fixtures::wrap(R"(BEGIN:VEVENT
UID:twin
DTSTAMP:20260101T000000Z
DTSTART:20260318T090000Z
DTEND:20260318T093000Z
SUMMARY:Review
END:VEVENT
)");

inline const QByteArray twinSecond = calendar_fixtures::wrap(R"(BEGIN:VEVENT
UID:twin
DTSTAMP:20260101T000000Z
DTSTART:20260319T090000Z
DTEND:20260319T093000Z
SUMMARY:Review again
END:VEVENT
)");

// An event whose description is `size` bytes of text, folded as the format asks.
inline QByteArray hugeDescription(qsizetype size)
{
    QByteArray line = "DESCRIPTION:" + QByteArray(size, 'x');
    QByteArray folded;
    for (qsizetype at = 0; at < line.size(); at += 74)
        folded += (at > 0 ? " " : "") + line.mid(at, 74) + "\n";
    return calendar_fixtures::wrap("BEGIN:VEVENT\nUID:huge\nDTSTAMP:20260101T000000Z\n"
                                   "DTSTART:20260321T090000Z\nDTEND:20260321T100000Z\n"
                                   "SUMMARY:Offsite\n" +
                                   folded + "END:VEVENT\n");
}

} // namespace calendar_items
