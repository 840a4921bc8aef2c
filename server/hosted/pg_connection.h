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

// A transaction on the connection, in one of the platform's roles. Rolls back unless
// committed.
class PgTransaction
{
public:
    ~PgTransaction();
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;

    void commit();

protected:
    // Begins, sets the request's claims (none when empty) and takes the role.
    PgTransaction(PgConnection &db, const QString &claims, const QString &role);

    PgConnection &_db;

private:
    bool _done = false;
};

// A transaction in which the statements run as one signed-in user of the platform: the
// "authenticated" role with the user's claims, so that the project's row rules decide what
// they reach.
class PgUserTransaction : public PgTransaction
{
public:
    PgUserTransaction(PgConnection &db, const QString &userId);

    // For the calls only the platform's service may make (a kept secret, the functions' own
    // tables); the user's claims stay set.
    void actAsService();
    void actAsUser();
};

// A transaction as the platform's service with no user's claims, for the one thing no user is
// known for yet: the browser's return from a provider, which names its user only through the
// state it brings.
class PgServiceTransaction : public PgTransaction
{
public:
    explicit PgServiceTransaction(PgConnection &db);
};

} // namespace wexo::server
