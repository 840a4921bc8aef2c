#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace wexo::server {

class Database;

// A SELECT read row by row straight from SQLite, for scans of thousands of rows where a
// QVariant for every value costs more than the store's own work. Each value reads as
// QSqlQuery on the same connection would give it (`variant`) or converted from that, without
// building it where the stored class allows. Used on the connection's own thread only; a
// failing statement throws ApiError.
class PlainRows
{
public:
    PlainRows(Database &db, const QString &sql, const QStringList &binds);
    ~PlainRows();
    PlainRows(const PlainRows &) = delete;
    PlainRows &operator=(const PlainRows &) = delete;

    // The same statement from its start with other values: prepared once for many seeks.
    void rebind(const QStringList &binds);
    bool next();

    bool isNull(int column) const;
    // As QVariant::toString(), QVariant::toLongLong() and QVariant::toDouble() of `variant`.
    QString text(int column) const;
    // As text(), but `same` itself where the stored text equals it, so that rows repeating a
    // value share one copy instead of holding one each.
    QString text(int column, const QString &same) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QVariant variant(int column) const;

private:
    void _bind(const QStringList &binds);

    sqlite3 *_db = nullptr;
    sqlite3_stmt *_statement = nullptr;
};

} // namespace wexo::server
