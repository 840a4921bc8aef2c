#pragma once

// Two calendar objects that carry the same uid, as a server may hold after an import.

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

} // namespace calendar_items
