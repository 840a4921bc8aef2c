/*
 * Makes ids from a clock reading and a process-wide counter that is never reset.
 */
#include "records/client_id.h"

#include "time/domain_clock.h"

namespace client_id {

QString next(const QString &prefix)
{
    static quint64 count = 0;
    // The prefix "mail-" at 1700000000000 ms gives "mail-1700000000000-1" for the process's first
    // id.
    return prefix + QString::number(DomainClock::now().toMSecsSinceEpoch()) + u'-' +
           QString::number(++count);
}

} // namespace client_id
