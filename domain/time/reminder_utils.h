#pragma once

#include <QString>

#include <optional>

namespace reminder_utils {

// How many days before the due date a reminder goes out: "Keine" / "None" when none is set,
// "Am Tag", "1 Tag vorher", "1 Woche vorher" or "{count} Tage vorher".
QString reminderLabel(const std::optional<int> &reminderDays, bool isGerman);

} // namespace reminder_utils
