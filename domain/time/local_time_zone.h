#pragma once

#include <QString>

#include <functional>
#include <optional>

// Finds the machine's IANA zone name for the backend (completion calls and the preference row).
namespace local_timezone_stub {

// What the discovery reads from the machine. Tests hand in their own environment and point the
// file system at a scratch folder that stands in for "/".
struct LocalTimeZoneSources
{
    // The value of an environment variable, or none when it is not set.
    std::function<std::optional<QString>(const QString &name)> environment;
    // The folder that stands for "/" when "/etc/localtime" and "/etc/timezone" are read.
    QString fileSystemRoot = QStringLiteral("/");

    // The process environment and the real file system.
    static LocalTimeZoneSources system();
};

// The zone named by TZ, else by the "/etc/localtime" link, else by "/etc/timezone"; none when no
// source names one, or when reading a source fails (later sources are then not tried).
std::optional<QString> localIanaTimeZone();
std::optional<QString> localIanaTimeZone(const LocalTimeZoneSources &sources);

} // namespace local_timezone_stub
