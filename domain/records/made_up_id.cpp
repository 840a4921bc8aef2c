/*
 * Makes text ids from the wall clock and a counter.
 */
#include "records/made_up_id.h"

#include <chrono>

namespace made_up_id {

QString next(const QString &prefix)
{
    // Incremented before use, so the first id ends in "-1".
    static quint64 count = 0;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return prefix + QString::number(micros) + u'-' + QString::number(++count);
}

} // namespace made_up_id
