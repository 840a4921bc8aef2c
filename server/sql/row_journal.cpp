/*
 * Keeps a bounded, ordered log of touched rows and answers which ones changed after a given write.
 * Writers append through record() and caches ask rowsSince(), both under the mutex.
 */
#include "sql/row_journal.h"

#include <cstring>

namespace wexo::server {

int RowJournal::tableOf(const char *name) const
{
    for (int i = 0; i < _watched.size(); ++i)
        if (std::strcmp(_watched.at(i).constData(), name) == 0)
            return i;
    return -1;
}

void RowJournal::record(quint64 write, const QList<Touch> &touched)
{
    if (touched.isEmpty())
        return;
    const std::lock_guard lock(_mutex);
    for (const Touch &touch : touched)
        _entries.push_back({write, touch});
    while (_entries.size() > kKept) {
        _forgotten = std::max(_forgotten, _entries.front().write);
        _entries.pop_front();
    }
}

std::optional<QSet<qint64>> RowJournal::rowsSince(const char *name, quint64 write) const
{
    const int table = tableOf(name);
    const std::lock_guard lock(_mutex);
    if (table < 0 || write < _forgotten)
        return std::nullopt;
    QSet<qint64> rows;
    // Entries stand in rising write order, so the walk from the newest can stop at the first old
    // one.
    for (auto it = _entries.crbegin(); it != _entries.crend() && it->write > write; ++it)
        if (it->touch.table == table)
            rows.insert(it->touch.row);
    return rows;
}

} // namespace wexo::server
