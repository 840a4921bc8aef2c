#pragma once

#include <QString>

#include <optional>

// Rules for IANA zone names (such as "Europe/Berlin") as the backend expects them.
namespace timezone_utils {

// 1 to 64 characters: a letter first, then letters, digits, "_", "+", "-", in parts joined by
// single "/".
bool isPlausibleIanaZone(const QString &name);

// The zone name behind the last "zoneinfo/" of a path into the zone database ("posix/" and
// "right/" trees included), or none when the path holds no plausible name.
std::optional<QString> ianaZoneFromZoneinfoPath(const QString &path);

} // namespace timezone_utils
