#include "sql/database.h"

#include "api/api_error.h"
#include "log/server_log.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <QtDebug>
#include <sqlite3.h>

#include <algorithm>

namespace wexo::server {

Database::Database()
    : _connection(QStringLiteral("wexo-server-") +
                  QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

Database::~Database()
{
    if (_db.isValid())
        _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_connection);
}

bool Database::open(const QString &path, QString *error, StoreWriter *writer)
{
    _writer = writer ? writer : &_own;
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _connection);
    _db.setDatabaseName(path);
    _db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!_db.open()) {
        *error = _db.lastError().text();
        return false;
    }
    for (const char *pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        QSqlQuery q(_db);
        if (!q.exec(QString::fromLatin1(pragma))) {
            *error = q.lastError().text();
            return false;
        }
    }
    if (_writer->cacheKiB > 0) {
        QSqlQuery q(_db);
        q.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(_writer->cacheKiB));
    }
    // Every change of a watched table is seen here, whichever statement or trigger made it.
    sqlite3_update_hook(handle(), &Database::rowTouched, this);
    return true;
}

void Database::rowTouched(void *self, int, const char *, const char *table, qint64 row)
{
    auto *db = static_cast<Database *>(self);
    const int watched = db->_writer->journal.tableOf(table);
    if (watched >= 0)
        db->_touched.append({watched, row});
}

int Database::schemaVersion()
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY "
                        "KEY, name TEXT NOT NULL, applied_at TEXT NOT NULL)"));
    return scalar(QStringLiteral("SELECT MAX(version) FROM schema_migrations")).toInt();
}

bool Database::migrate(QList<Migration> migrations, QString *error)
{
    std::sort(migrations.begin(), migrations.end(),
              [](const Migration &a, const Migration &b) { return a.version < b.version; });
    try {
        const int current = schemaVersion();
        for (const Migration &step : migrations) {
            if (step.version <= current)
                continue;
            Transaction tx(*this);
            for (const QString &sql : step.statements)
                exec(sql);
            exec(QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) VALUES "
                                "(?, ?, ?)"),
                 {step.version, step.name,
                  QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
            tx.commit();
        }
    } catch (const ApiError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

static ApiError sqlRefusal(const QSqlError &error)
{
    const QString text = error.databaseText();
    if (text.contains(QLatin1String("UNIQUE constraint failed")))
        return ApiError::rest(409, QStringLiteral("23505"),
                              QStringLiteral("duplicate key value violates unique constraint"),
                              text);
    if (text.contains(QLatin1String("NOT NULL constraint failed")))
        return ApiError::rest(400, QStringLiteral("23502"),
                              QStringLiteral("null value violates not-null constraint"), text);
    if (text.contains(QLatin1String("FOREIGN KEY constraint failed")))
        return ApiError::rest(409, QStringLiteral("23503"),
                              QStringLiteral("insert or update violates foreign key constraint"));
    if (text.contains(QLatin1String("CHECK constraint failed"))) {
        // SQLite names the constraint after the colon; the answer names it as the platform does.
        const QString name = text.section(QLatin1String("CHECK constraint failed: "), 1)
                                 .section(QLatin1Char(' '), 0, 0)
                                 .trimmed();
        return ApiError::rest(
            400, QStringLiteral("23514"),
            name.isEmpty() ? QStringLiteral("new row violates check constraint")
                           : QStringLiteral("new row violates check constraint \"%1\"").arg(name),
            text);
    }
    qCWarning(lcServerSql).noquote() << "database error:" << error.text();
    return ApiError::rest(500, QStringLiteral("XX000"), QStringLiteral("database error"));
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &binds)
{
    // A statement that may write, outside a transaction, holds the writer lock while it runs.
    std::unique_lock<std::mutex> statement;
    if (_depth == 0 && !sql.startsWith(QLatin1String("SELECT")))
        statement = std::unique_lock(_writer->lock);
    // Counted however the statement ends: a refused one may still have changed the store.
    const struct Counted
    {
        Database *db;
        bool writing;
        ~Counted()
        {
            if (writing)
                db->wrote();
        }
    } counted{this, statement.owns_lock()};
    QSqlQuery q(_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw sqlRefusal(q.lastError());
    for (const QVariant &value : binds)
        q.addBindValue(value);
    if (!q.exec())
        throw sqlRefusal(q.lastError());
    return q;
}

sqlite3 *Database::handle() const
{
    return *static_cast<sqlite3 *const *>(_db.driver()->handle().constData());
}

void Database::wrote()
{
    // Rows a rolled-back write touched are recorded too: reading them again costs little.
    _writer->journal.record(_writer->writes.load(std::memory_order_relaxed) + 1, _touched);
    _touched.clear();
    _writer->writes.fetch_add(1, std::memory_order_release);
}

QVariant Database::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

// Nested transactions become savepoints, so a procedure may call helpers that open their own.
void Database::begin()
{
    if (_depth == 0) {
        // IMMEDIATE takes the store's write lock at once: a transaction that read first and
        // wrote later could otherwise find its snapshot outdated by another connection.
        _writing = std::unique_lock(_writer->lock);
        ++_depth;
        try {
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            --_depth;
            if (_writing.owns_lock())
                _writing.unlock();
            throw;
        }
        return;
    }
    exec(QStringLiteral("SAVEPOINT sp%1").arg(_depth));
    ++_depth;
}

void Database::commit()
{
    if (_depth > 1) {
        --_depth;
        exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(_depth));
        return;
    }
    // Still inside the transaction while COMMIT runs, so the statement does not take the lock
    // again; a failed commit stays open for the rollback that follows it.
    exec(QStringLiteral("COMMIT"));
    _depth = 0;
    wrote();
    if (_writing.owns_lock())
        _writing.unlock();
}

void Database::rollback()
{
    if (_depth == 0)
        return;
    try {
        if (_depth == 1) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(_depth - 1));
            exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(_depth - 1));
        }
    } catch (const ApiError &) {
        qCWarning(lcServerSql, "rollback failed");
    }
    --_depth;
    if (_depth == 0) {
        wrote();
        if (_writing.owns_lock())
            _writing.unlock();
    }
}

} // namespace wexo::server
