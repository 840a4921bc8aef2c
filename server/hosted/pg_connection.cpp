/*
 * Runs SQL on the hosted PostgreSQL database through libpq and turns its results and errors into
 * Qt values and ApiError. Everything goes through PgConnection::exec(), which sends binds as text,
 * converts each returned cell by its column type and throws when a statement fails. The
 * transaction classes are scopes over that: the constructor begins and takes on a role, commit()
 * keeps the work, and leaving the scope without it rolls back. The claims and the role are set for
 * the transaction only, so neither carries over to the next user of the same connection.
 */
#include "hosted/pg_connection.h"

#include "api/api_error.h"
#include "log/server_log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <libpq-fe.h>

#include <vector>

namespace wexo::server {

namespace {

// The types' oids of PostgreSQL's catalogue, fixed since its first releases.
constexpr Oid boolOid = 16;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid numericOid = 1700;

QByteArray pgParameterText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    // Bytes are passed on unchanged as a text parameter, which libpq reads up to the first zero
    // byte, so they must already be in the text form the statement expects.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

QVariant pgValueOf(const PGresult *result, int row, int column)
{
    // The null variant keeps SQL NULL distinct from an empty string, and exec() sends it as NULL
    // again if it is used as a bind.
    if (PQgetisnull(result, row, column))
        return QVariant(QMetaType::fromType<QString>());
    const char *text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case boolOid:
        return QVariant(text[0] == 't');
    case int2Oid:
    case int4Oid:
    case int8Oid:
        // All integer widths come back as 64-bit, so callers need not know whether the column was
        // int2 or int8.
        return QVariant(QByteArray(text).toLongLong());
    case float4Oid:
    case float8Oid:
    case numericOid:
        // A numeric becomes a double and keeps only about 15 to 17 significant digits; a statement
        // that needs it exact can cast it to text and get a string.
        return QVariant(QByteArray(text).toDouble());
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

// Decides how much of a database error the client sees. For example 23505, a duplicate key,
// matches the "23" class and becomes a 400 with PostgreSQL's own message, and 42501 becomes a 403.
// A code outside the list, such as 40001, becomes a 500 saying only "database error", with the
// real message going to the log.
ApiError pgRefusalOf(const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString code = QString::fromLatin1(state ? state : "XX000");
    // Rights and rules refuse with their own codes; anything else is the server's fault.
    const bool refused = code == QLatin1String("42501") || code.startsWith(QLatin1String("22")) ||
                         code.startsWith(QLatin1String("23")) || code == QLatin1String("P0001") ||
                         code == QLatin1String("P0002");
    const QString text = QString::fromUtf8(message ? message : "database unavailable");
    if (!refused) {
        qCWarning(lcServerSql).noquote() << "hosted database:" << code << text;
        return ApiError::rest(500, code, QStringLiteral("database error"));
    }
    return ApiError::rest(code == QLatin1String("42501") ? 403 : 400, code, text);
}

} // namespace

PgConnection::PgConnection() = default;

PgConnection::~PgConnection()
{
    if (_conn)
        PQfinish(_conn);
}

bool PgConnection::open(const QString &conninfo, QString *error)
{
    const QByteArray info = conninfo.toUtf8();
    _conn = PQconnectdb(info.constData());
    if (PQstatus(_conn) != CONNECTION_OK) {
        if (error)
            *error = QStringLiteral("cannot reach the hosted database: %1")
                         .arg(QString::fromUtf8(PQerrorMessage(_conn)).trimmed());
        // libpq hands out a connection object even when connecting fails, and it has to be freed.
        // Setting the pointer to null afterwards keeps the destructor from freeing it twice and
        // makes exec() answer 503.
        PQfinish(_conn);
        _conn = nullptr;
        return false;
    }
    // Instants are read and written as UTC texts, whatever the database's own zone.
    PGresult *zone = PQexec(_conn, "SET TIME ZONE 'UTC'");
    const bool zoned = PQresultStatus(zone) == PGRES_COMMAND_OK;
    PQclear(zone);
    if (!zoned && error)
        *error = QStringLiteral("cannot set the hosted database's time zone");
    return zoned;
}

PgConnection::Rows PgConnection::exec(const QString &sql, const QVariantList &binds)
{
    if (!_conn)
        throw ApiError::rest(503, QStringLiteral("PGRST000"),
                             QStringLiteral("the hosted database is not connected"));
    // The pointers in values refer to the bytes held in texts, so texts must live until
    // PQexecParams returns. A null pointer is how libpq is told NULL, which is why a null bind is
    // not sent as empty text.
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(size_t(binds.size()));
    for (const QVariant &bind : binds) {
        const bool null = !bind.isValid() || bind.isNull();
        texts.push_back(null ? QByteArray() : pgParameterText(bind));
        values.push_back(null ? nullptr : texts.back().constData());
    }
    const QByteArray statement = sql.toUtf8();
    PGresult *result = PQexecParams(_conn, statement.constData(), int(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // An SQLSTATE means that the server answered and refused the statement. Without one, as
        // when the link drops, the failure is reported as a 503. The error is built before PQclear
        // because the fields it reads belong to the result.
        const ApiError error = result && PQresultErrorField(result, PG_DIAG_SQLSTATE)
                                   ? pgRefusalOf(result)
                                   : ApiError::rest(503, QStringLiteral("PGRST000"),
                                                    QStringLiteral("the hosted database is "
                                                                   "unavailable"));
        if (!PQresultErrorField(result, PG_DIAG_SQLSTATE))
            qCWarning(lcServerSql).noquote()
                << "hosted database:" << QString::fromUtf8(PQerrorMessage(_conn)).trimmed();
        PQclear(result);
        // A broken connection is made again for the next request.
        if (PQstatus(_conn) != CONNECTION_OK)
            PQreset(_conn);
        throw error;
    }
    Rows rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(pgValueOf(result, r, c));
        rows.append(row);
    }
    PQclear(result);
    return rows;
}

QVariant PgConnection::scalar(const QString &sql, const QVariantList &binds)
{
    const Rows rows = exec(sql, binds);
    // No row gives an invalid variant, while a row holding NULL gives a valid but null one;
    // isNull() is true for both, and isValid() tells them apart.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

PgTransaction::PgTransaction(PgConnection &db, const QString &claims, const QString &role)
    : _db(db)
{
    _db.exec(QStringLiteral("BEGIN"));
    try {
        if (!claims.isEmpty())
            _db.exec(QStringLiteral("SELECT set_config('request.jwt.claims', $1, true)"), {claims});
        // SET takes no bind parameters, so the role is joined into the statement and must be a
        // fixed name, never request data.
        _db.exec(QStringLiteral("SET LOCAL ROLE ") + role);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the transaction begun above
        // has to be ended here.
        _db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

PgTransaction::~PgTransaction()
{
    // After a commit there is nothing left to undo. Otherwise, an early return or an exception in
    // the caller's scope discards the writes.
    if (_done)
        return;
    try {
        _db.exec(QStringLiteral("ROLLBACK"));
    } catch (const ApiError &) {
        // The connection is gone; so is the transaction.
    }
}

void PgTransaction::commit()
{
    _db.exec(QStringLiteral("COMMIT"));
    _done = true;
}

namespace {

QString claimsOf(const QString &userId)
{
    // The claims are computed as an argument to the base constructor, so an empty user id is
    // refused before BEGIN is sent.
    if (userId.isEmpty())
        throw ApiError::rest(401, QStringLiteral("PGRST301"), QStringLiteral("not signed in"));
    const QJsonObject claims{{QStringLiteral("sub"), userId},
                             {QStringLiteral("role"), QStringLiteral("authenticated")}};
    return QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact));
}

} // namespace

PgUserTransaction::PgUserTransaction(PgConnection &db, const QString &userId)
    : PgTransaction(db, claimsOf(userId), QStringLiteral("authenticated"))
{}

// Changes only the role: the claims set at the start stay in place, so SQL that reads the user
// from them still finds the same one. The role lasts until actAsUser() or the end of the
// transaction.
void PgUserTransaction::actAsService()
{
    _db.exec(QStringLiteral("SET LOCAL ROLE service_role"));
}

void PgUserTransaction::actAsUser()
{
    _db.exec(QStringLiteral("SET LOCAL ROLE authenticated"));
}

// Empty claims make the base constructor skip set_config, so this transaction names no user.
PgServiceTransaction::PgServiceTransaction(PgConnection &db)
    : PgTransaction(db, {}, QStringLiteral("service_role"))
{}

} // namespace wexo::server
