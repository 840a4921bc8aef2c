#include "entry/process_clock.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace process_clock {

std::optional<qint64> startTicks(const QByteArray &stat)
{
    // "pid (name) state ppid …": the name ends at the last parenthesis; the start is the 22nd
    // field of the line, the 20th after the name.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const qint64 ticks = fields.at(19).toLongLong(&ok);
    if (!ok || ticks < 0)
        return std::nullopt;
    return ticks;
}

std::optional<qint64> msSinceStart()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<qint64> ticks = startTicks(file.readAll());
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ticks || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    return std::max<qint64>(0, nowMs - *ticks * 1000 / perSecond);
}

} // namespace process_clock
