#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// How long this process has run, counted from its start by the kernel: loading its libraries
// and making the application object are part of it.
namespace process_clock {

// Milliseconds since the process started (to the kernel's tick, 10 ms here); none where the
// system does not say.
std::optional<qint64> msSinceStart();

// The start of a process in clock ticks after boot, from the text of /proc/<pid>/stat; none
// when the text is not such a line. The command's name may hold spaces and parentheses.
std::optional<qint64> startTicks(const QByteArray &stat);

} // namespace process_clock
