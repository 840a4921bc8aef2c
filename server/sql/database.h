#pragma once

#include "sql/migration.h"
#include "sql/row_journal.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <atomic>
#include <mutex>

struct sqlite3;

namespace wexo::server {

// What every connection to one store shares: the writer lock, how many writes have ended,
// which rows of the watched tables they touched, and how much each may cache.
// The count moves after each write committed or rolled back, before the lock is let go, so a
// cache of the store's contents taken while the count was n holds as long as it is still n.
struct StoreWriter
{
    std::mutex lock;
    std::atomic<quint64> writes{0};
    RowJournal journal;
    // Each connection's page cache in KiB; 0 keeps SQLite's own (2 MiB). Set before any opens.
    int cacheKiB = 0;
};

// One connection to the server's SQLite store (WAL mode), used from the one thread that opened
// it. Every statement binds its values; a failing statement throws ApiError with the
// platform's code. Each serving thread has its own connection: readers run side by side, and
// writers take the writer lock shared by all connections for a whole transaction (or one
// statement outside one), so two writers never meet inside the store. A store used alone has
// a writer of its own.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // writer: shared by every connection to the same store; none for a store used alone.
    bool open(const QString &path, QString *error, StoreWriter *writer = nullptr);
    bool migrate(QList<Migration> migrations, QString *error);
    int schemaVersion();

    QSqlQuery exec(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &binds = {});

    void begin();
    void commit();
    void rollback();

    // The connection itself, for readers that go around the driver (PlainRows).
    sqlite3 *handle() const;

    // The store-wide count of writes that have ended (see StoreWriter).
    quint64 writes() const { return _writer->writes.load(std::memory_order_acquire); }
    const RowJournal &journal() const { return _writer->journal; }

private:
    void wrote();
    static void rowTouched(void *self, int operation, const char *database, const char *table,
                           qint64 row);

    QString _connection;
    QSqlDatabase _db;
    int _depth = 0;
    StoreWriter _own;
    StoreWriter *_writer = &_own;
    std::unique_lock<std::mutex> _writing;
    QList<RowJournal::Touch> _touched; // by the write under way
};

// Rolls back unless committed, so a thrown refusal leaves no partial write.
class Transaction
{
public:
    explicit Transaction(Database &db)
        : _db(db)
    {
        _db.begin();
    }
    ~Transaction()
    {
        if (!_done)
            _db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        _db.commit();
        _done = true;
    }

private:
    Database &_db;
    bool _done = false;
};

} // namespace wexo::server
