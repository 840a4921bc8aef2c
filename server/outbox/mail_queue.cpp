/*
 * Keeps outgoing mail as rows in a SQLite table and moves each row through its states: enqueue
 * stores it as queued, claimDue turns it to sending, and markSent, markRetry or markFailed settles
 * it. Every public operation takes _lock for its whole length, and the private helpers rely on
 * that lock being held already. A queue can be opened at once with open, or its path left with
 * openOnFirstRecord so that ready opens it when enqueue, enqueueOnce or recorded is called. A
 * second table holds the keys of mail that must go out once.
 */
#include "outbox/mail_queue.h"

#include "log/server_log.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

namespace wexo::server {

namespace {

// One prepared statement, finalised on every path out.
class Statement
{
public:
    // A failed prepare leaves _stmt null. SQLite then answers the binds with an error code and
    // step() gives SQLITE_ERROR, so callers can chain binds unchecked and test the result of
    // step() alone.
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK)
            _stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return _stmt != nullptr; }
    Statement &bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; utf8 is gone when this function
        // returns, well before step() reads the value.
        sqlite3_bind_text(_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int index, const QByteArray &blob)
    {
        sqlite3_bind_blob(_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int index, qint64 value)
    {
        sqlite3_bind_int64(_stmt, index, value);
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE on success.
    int step() { return _stmt ? sqlite3_step(_stmt) : SQLITE_ERROR; }
    // Columns count from 0, while the parameters of bind count from 1. The readers below are
    // meaningful only after step() has answered SQLITE_ROW.
    bool isNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(_stmt, column); }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column)),
                                 sqlite3_column_bytes(_stmt, column));
    }
    QByteArray blob(int column) const
    {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(_stmt, column)),
                          sqlite3_column_bytes(_stmt, column));
    }

private:
    sqlite3_stmt *_stmt = nullptr;
};

// UTC text with milliseconds, so 0 gives 1970-01-01T00:00:00.000Z. It is for the created_at,
// sent_at and at columns; due times stay integers because they are compared with the clock.
QString isoOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

MailQueue::MailQueue() = default;

MailQueue::~MailQueue()
{
    sqlite3_close(_db);
}

bool MailQueue::open(const QString &path, QString *error)
{
    std::lock_guard guard(_lock);
    return openLocked(path, error);
}

// Only remembers the path; no file is touched until ready() needs the database.
void MailQueue::openOnFirstRecord(const QString &path)
{
    std::lock_guard guard(_lock);
    _later = path;
}

// Call with _lock held. After a failure the half-open handle is closed and _later kept, so the
// next call tries again; after a success _later is cleared and _db alone decides.
bool MailQueue::ready(bool create)
{
    if (_db)
        return true;
    // Reading passes create as false: with no file there can be no recorded key, so the answer is
    // known without making one.
    if (_later.isEmpty() || (!create && !QFile::exists(_later)))
        return false;
    QString error;
    if (openLocked(_later, &error)) {
        _later.clear();
        return true;
    }
    qCWarning(lcServerMail).noquote() << error;
    sqlite3_close(_db);
    _db = nullptr;
    return false;
}

bool MailQueue::openLocked(const QString &path, QString *error)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // SQLite normally hands back a handle even when opening fails. The error text is read from it,
    // and it still has to be closed, by ready() or the destructor.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &_db, flags, nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot open the mail queue %1: %2")
                         .arg(path, QString::fromUtf8(sqlite3_errmsg(_db)));
        return false;
    }
    // Recipients and whole messages are stored in this file, so access is narrowed to its owner
    // before the tables are made.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // _lock orders only the users of this object. If another connection holds the file, SQLite
    // retries for up to 10 seconds before reporting it busy.
    sqlite3_busy_timeout(_db, 10000);
    // Synchronous commits: a mail acknowledged to the caller (or marked sent) is on the disk.
    const bool ok =
        run("PRAGMA journal_mode = WAL") && run("PRAGMA synchronous = FULL") &&
        run("CREATE TABLE IF NOT EXISTS mail_queue ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT, recipient TEXT NOT NULL, kind TEXT NOT NULL,"
            " message BLOB NOT NULL, state TEXT NOT NULL DEFAULT 'queued',"
            " attempts INTEGER NOT NULL DEFAULT 0, next_attempt_ms INTEGER NOT NULL,"
            " last_error TEXT, created_at TEXT NOT NULL, sent_at TEXT)") &&
        run("CREATE INDEX IF NOT EXISTS mail_queue_due ON mail_queue(state, next_attempt_ms)") &&
        run("CREATE TABLE IF NOT EXISTS mailed_once (key TEXT PRIMARY KEY, at TEXT NOT NULL)");
    if (!ok && error)
        *error = QStringLiteral("cannot prepare the mail queue %1: %2")
                     .arg(path, QString::fromUtf8(sqlite3_errmsg(_db)));
    return ok;
}

bool MailQueue::run(const char *sql)
{
    if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    qCWarning(lcServerMail).noquote()
        << "mail queue:" << sql << "failed:" << QString::fromUtf8(sqlite3_errmsg(_db));
    return false;
}

// Leaves state and attempts to their defaults, 'queued' and 0, and makes the mail due at nowMs,
// that is, at once. It opens no transaction, so enqueueOnce can call it inside its own.
bool MailQueue::insertMail(const Outgoing &mail, qint64 nowMs)
{
    Statement insert(_db, "INSERT INTO mail_queue (recipient, kind, message, next_attempt_ms,"
                          " created_at) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, mail.to).bind(2, mail.kind).bind(3, mail.message).bind(4, nowMs);
    insert.bind(5, isoOf(nowMs));
    return insert.step() == SQLITE_DONE;
}

qint64 MailQueue::enqueue(const Outgoing &mail, qint64 nowMs)
{
    std::lock_guard guard(_lock);
    if (!ready(true))
        return 0;
    if (!insertMail(mail, nowMs)) {
        qCWarning(lcServerMail).noquote() << "mail queue: cannot queue a" << mail.kind
                                          << "mail:" << QString::fromUtf8(sqlite3_errmsg(_db));
        return 0;
    }
    // The row id belongs to the connection's latest insert; holding _lock since the insert keeps
    // another thread's mail from replacing it.
    return sqlite3_last_insert_rowid(_db);
}

bool MailQueue::enqueueOnce(const QString &key, const QList<Outgoing> &mails, qint64 nowMs,
                            QString *error)
{
    std::lock_guard guard(_lock);
    if (!ready(true)) {
        if (error)
            *error = QStringLiteral("the mail queue cannot be opened");
        return false;
    }
    // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
    // halfway through the inserts.
    if (!run("BEGIN IMMEDIATE")) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(_db));
        return false;
    }
    Statement mark(_db, "INSERT OR IGNORE INTO mailed_once (key, at) VALUES (?, ?)");
    mark.bind(1, key).bind(2, isoOf(nowMs));
    bool ok = mark.step() == SQLITE_DONE;
    // A key already present makes INSERT OR IGNORE succeed with 0 changed rows. That is how a
    // repeat (ok, not fresh) is told from a failure (not ok).
    const bool fresh = ok && sqlite3_changes(_db) == 1;
    for (const Outgoing &mail : mails) {
        if (!fresh || !ok)
            break;
        ok = insertMail(mail, nowMs);
    }
    // Read before the ROLLBACK, which would replace the connection's error message.
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(_db));
    // Rolling back takes the key away together with the mails: if the second of three inserts
    // fails, neither the key nor the first mail stays, and the same key can be tried again.
    if (!ok || !fresh) {
        run("ROLLBACK");
        return false;
    }
    return run("COMMIT");
}

bool MailQueue::recorded(const QString &key)
{
    std::lock_guard guard(_lock);
    if (!ready(false))
        return false;
    Statement find(_db, "SELECT 1 FROM mailed_once WHERE key = ?");
    find.bind(1, key);
    return find.step() == SQLITE_ROW;
}

int MailQueue::resumeInterrupted()
{
    std::lock_guard guard(_lock);
    // attempts is left as it is, so the interrupted try still counts towards the limit.
    Statement reset(_db, "UPDATE mail_queue SET state = 'queued' WHERE state = 'sending'");
    return reset.step() == SQLITE_DONE ? sqlite3_changes(_db) : 0;
}

std::optional<MailQueue::Pending> MailQueue::claimDue(qint64 nowMs)
{
    std::lock_guard guard(_lock);
    // Equal due times are settled by id, so mail queued in the same millisecond leaves in the
    // order it was stored.
    Statement find(_db, "SELECT id, recipient, kind, message, attempts FROM mail_queue"
                        " WHERE state = 'queued' AND next_attempt_ms <= ?"
                        " ORDER BY next_attempt_ms, id LIMIT 1");
    find.bind(1, nowMs);
    if (find.step() != SQLITE_ROW)
        return std::nullopt;
    Pending pending{find.integer(0), find.text(1), find.text(2), find.blob(3),
                    int(find.integer(4))};
    // The state is tested again in the update: if another connection took the row since the
    // select, 0 rows change and nothing is claimed.
    Statement claim(_db, "UPDATE mail_queue SET state = 'sending', attempts = attempts + 1"
                         " WHERE id = ? AND state = 'queued'");
    claim.bind(1, pending.id);
    if (claim.step() != SQLITE_DONE || sqlite3_changes(_db) != 1)
        return std::nullopt;
    // The row was read before the update raised its count. Raising the copy too makes a new mail's
    // first claim carry attempts 1, matching the table.
    ++pending.attempts;
    return pending;
}

std::optional<qint64> MailQueue::nextDueMs()
{
    std::lock_guard guard(_lock);
    Statement find(_db, "SELECT MIN(next_attempt_ms) FROM mail_queue WHERE state = 'queued'");
    // MIN over no rows still yields one row, holding NULL, so an empty queue shows up in isNull
    // and not in step().
    if (find.step() != SQLITE_ROW || find.isNull(0))
        return std::nullopt;
    return find.integer(0);
}

bool MailQueue::markSent(qint64 id, qint64 nowMs)
{
    std::lock_guard guard(_lock);
    Statement sent(_db, "UPDATE mail_queue SET state = 'sent', sent_at = ?, last_error = NULL"
                        " WHERE id = ?");
    sent.bind(1, isoOf(nowMs)).bind(2, id);
    return sent.step() == SQLITE_DONE;
}

// Gives a claimed mail back with a later due time. attempts is not touched here, since claimDue
// already counted the try.
void MailQueue::markRetry(qint64 id, const QString &error, qint64 nextMs)
{
    std::lock_guard guard(_lock);
    Statement retry(_db, "UPDATE mail_queue SET state = 'queued', last_error = ?,"
                         " next_attempt_ms = ? WHERE id = ?");
    retry.bind(1, error).bind(2, nextMs).bind(3, id);
    retry.step();
}

// A final state: claimDue picks only 'queued' rows and resumeInterrupted only 'sending' ones, so
// the mail stays in the table with its error and is not tried again.
void MailQueue::markFailed(qint64 id, const QString &error)
{
    std::lock_guard guard(_lock);
    Statement failed(_db, "UPDATE mail_queue SET state = 'failed', last_error = ? WHERE id = ?");
    failed.bind(1, error).bind(2, id);
    failed.step();
}

QString MailQueue::state(qint64 id, QString *lastError)
{
    std::lock_guard guard(_lock);
    Statement find(_db, "SELECT state, last_error FROM mail_queue WHERE id = ?");
    find.bind(1, id);
    if (find.step() != SQLITE_ROW)
        return {};
    if (lastError)
        *lastError = find.text(1);
    return find.text(0);
}

} // namespace wexo::server
