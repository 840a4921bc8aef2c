#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

#include <deque>
#include <mutex>
#include <optional>

namespace wexo::server {

// Which rows of the watched tables each write of a store touched, so a cache of a table can
// read again only those rows. Bounded: the oldest writes' rows go first, and a question
// reaching back to a write whose rows may be gone has no answer.
class RowJournal
{
public:
    struct Touch
    {
        int table = 0; // position in the watched list
        qint64 row = 0;
    };

    // Set before any connection writes; the list is read without a lock.
    void watch(const QByteArray &table) { _watched.append(table); }
    // The position of a watched table, or -1.
    int tableOf(const char *name) const;

    // Called by the writer holding the store's writer lock, before the write is counted.
    void record(quint64 write, const QList<Touch> &touched);

    // The rows of `table` touched by the writes after `write`, or nothing if the table is not
    // watched or some of those rows may be gone.
    std::optional<QSet<qint64>> rowsSince(const char *table, quint64 write) const;

    static constexpr size_t kKept = 65536;

private:
    struct Entry
    {
        quint64 write;
        Touch touch;
    };
    QList<QByteArray> _watched;
    mutable std::mutex _mutex;
    std::deque<Entry> _entries;
    quint64 _forgotten = 0; // the last write some of whose rows were dropped
};

} // namespace wexo::server
