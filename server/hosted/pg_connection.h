#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct pg_conn;

namespace wexo::server {

// One libpq connection to a hosted project's PostgreSQL, used from the one thread that opened
// it. Every value travels as a bound parameter ($1, $2 …), never in the statement's text. A
// failing statement throws ApiError with the database's SQLSTATE; what the server says is
// logged, the values never are.
class PgConnection
{
public:
    // The rows of one statement, values converted by their column's type: booleans, integers
    // and reals as such, null as a null QVariant, everything else as text.
    using Rows = QList<QVariantList>;

    PgConnection();
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // conninfo: a libpq connection string or URI; it may hold a password and is never shown.
    bool open(const QString &conninfo, QString *error);

    Rows exec(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &binds = {});

private:
    pg_conn *_conn = nullptr;
};

// A transaction in which the statements run as one signed-in user of the platform: the
// "authenticated" role with the user's claims, so that the project's row rules decide what
// they reach. Rolls back unless committed.
class PgUserTransaction
{
public:
    PgUserTransaction(PgConnection &db, const QString &userId);
    ~PgUserTransaction();
    PgUserTransaction(const PgUserTransaction &) = delete;
    PgUserTransaction &operator=(const PgUserTransaction &) = delete;

    // For the one call only the platform's service may make (reading a kept secret); the
    // user's claims stay set.
    void actAsService();
    void actAsUser();
    void commit();

private:
    PgConnection &_db;
    bool _done = false;
};

} // namespace wexo::server
