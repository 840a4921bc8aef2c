/*
 * Runs one prepared SQLite statement and reads its columns without a QSqlQuery. The constructor
 * prepares and binds, next() steps to a row, and the column readers then look at that row until
 * the next step or rebind(). The typed readers take a short path when the stored class matches and
 * otherwise convert what variant() builds, so both ways agree.
 */
#include "sql/plain_rows.h"

#include <algorithm>

#include "api/api_error.h"
#include "log/server_log.h"
#include "sql/database.h"

#include <QtDebug>

#include <sqlite3.h>

namespace wexo::server {

namespace {

// SQLite's message describes the latest call on the connection, so this must run right after the
// failure. The detail goes to the log only; the caller gets a general error.
ApiError refusal(sqlite3 *db)
{
    qCWarning(lcServerSql).noquote() << "database error:" << sqlite3_errmsg(db);
    return ApiError::rest(500, QStringLiteral("XX000"), QStringLiteral("database error"));
}

} // namespace

PlainRows::PlainRows(Database &db, const QString &sql, const QStringList &binds)
    : _db(db.handle())
{
    if (sqlite3_prepare16_v2(_db, sql.utf16(), int(sql.size() * sizeof(QChar)), &_statement,
                             nullptr) != SQLITE_OK)
        throw refusal(_db);
    _bind(binds);
}

// SQLite refuses new values on a statement still under way, so the reset comes first. It does not
// clear old values: a shorter list leaves the later parameters as they were.
void PlainRows::rebind(const QStringList &binds)
{
    sqlite3_reset(_statement);
    _bind(binds);
}

void PlainRows::_bind(const QStringList &binds)
{
    for (int i = 0; i < binds.size(); ++i) {
        const QString &bind = binds.at(i);
        // SQLite numbers parameters from 1 and takes the length in bytes. SQLITE_TRANSIENT makes
        // it copy the text, so `binds` need not outlive the call.
        if (sqlite3_bind_text16(_statement, i + 1, bind.utf16(), int(bind.size() * sizeof(QChar)),
                                SQLITE_TRANSIENT) != SQLITE_OK)
            throw refusal(_db);
    }
}

PlainRows::~PlainRows()
{
    sqlite3_finalize(_statement);
}

bool PlainRows::next()
{
    const int step = sqlite3_step(_statement);
    if (step == SQLITE_ROW)
        return true;
    if (step != SQLITE_DONE)
        throw refusal(_db);
    return false;
}

bool PlainRows::isNull(int column) const
{
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

QString PlainRows::text(int column) const
{
    if (sqlite3_column_type(_statement, column) != SQLITE_TEXT)
        return variant(column).toString();
    // Stored as UTF-8: plain ASCII is the same text as Latin-1 and needs no translation by
    // the store; anything else goes the way the driver takes it.
    const auto *bytes = sqlite3_column_text(_statement, column);
    // Asked after sqlite3_column_text, so that it counts the bytes of the UTF-8 form.
    const int size = sqlite3_column_bytes(_statement, column);
    if (size == 0)
        return variant(column).toString();
    for (int i = 0; i < size; ++i) {
        if (bytes[i] >= 0x80)
            return variant(column).toString();
    }
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes), size);
}

QString PlainRows::text(int column, const QString &same) const
{
    // Bytes are compared with UTF-16 units, which match in number for ASCII. The high-byte check
    // is still needed: a stored é is the bytes C3 A9, which as Latin-1 would equal a two-character
    // `same` of Ã©.
    if (!same.isEmpty() && sqlite3_column_type(_statement, column) == SQLITE_TEXT &&
        sqlite3_column_bytes(_statement, column) == same.size()) {
        // Equal as Latin-1 to ASCII bytes means equal; other bytes never compare equal here.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
        if (same == QLatin1StringView(bytes, same.size()) &&
            std::none_of(bytes, bytes + same.size(), [](char c) { return uchar(c) >= 0x80; }))
            return same;
    }
    return text(column);
}

qint64 PlainRows::integer(int column) const
{
    if (sqlite3_column_type(_statement, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(_statement, column);
    // A real goes through QVariant because that rounds where SQLite would cut off: 2.7 reads as 3,
    // not 2.
    return variant(column).toLongLong();
}

double PlainRows::real(int column) const
{
    if (sqlite3_column_type(_statement, column) == SQLITE_FLOAT)
        return sqlite3_column_double(_statement, column);
    return variant(column).toDouble();
}

QVariant PlainRows::variant(int column) const
{
    // As Qt's SQLite driver builds its values.
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(_statement, column)),
                          sqlite3_column_bytes(_statement, column));
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(_statement, column);
    case SQLITE_NULL:
        // A null of type QString is still a valid QVariant, so NULL stays distinct from a value
        // that is absent.
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(_statement, column)),
                       sqlite3_column_bytes16(_statement, column) / qsizetype(sizeof(QChar)));
    }
}

} // namespace wexo::server
