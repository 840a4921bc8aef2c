/*
 * Signs a user up on a test server and sends that user's requests to its REST and procedure
 * endpoints, each with the access token taken at sign-up. The constructor has to fill id and token
 * first, because its last step already makes a call as that user. Two free functions go round HTTP
 * and run one SQL statement each on the server's SQLite file, over a connection opened and dropped
 * for that statement.
 */
#include "board_client.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using namespace wexo::server;

BoardClient::BoardClient(TestServer &server, const QString &email)
    : _server(server)
{
    const QJsonObject session = server.signUp(email);
    id = session.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
    token = session.value(QStringLiteral("access_token")).toString();
    // qFatal() ends the whole test program, so no test goes on with an empty id or token.
    if (id.isEmpty() || token.isEmpty())
        qFatal("sign-up of %s failed", qPrintable(email));
    workspace = rpc(QStringLiteral("ensure_personal_workspace")).toString();
}

QJsonValue BoardClient::rpc(const QString &name, const QJsonObject &params, int *status)
{
    const auto reply = _server.post(QStringLiteral("/rest/v1/rpc/") + name, params, token);
    if (status)
        *status = reply.status;
    // Keeps an empty body (Undefined) apart from a JSON null (Null).
    if (reply.body.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // fromJson() takes just an object or an array at the top level, so a bare true is read as
    // [true] and unwrapped.
    return QJsonDocument::fromJson("[" + reply.body + "]").array().first();
}

int BoardClient::insert(const QString &table, const QJsonValue &rows)
{
    return _server.post(QStringLiteral("/rest/v1/") + table, rows, token).status;
}

QJsonArray BoardClient::rows(const QString &tableAndQuery)
{
    return _server.get(QStringLiteral("/rest/v1/") + tableAndQuery, token).array();
}

QJsonObject BoardClient::row(const QString &table, const QString &rowId)
{
    const QJsonArray found = rows(table + QStringLiteral("?id=eq.") + rowId);
    return found.isEmpty() ? QJsonObject() : found.first().toObject();
}

TestServer::Reply BoardClient::send(const QByteArray &method, const QString &path,
                                    const QByteArray &body, const Headers &headers)
{
    return _server.send(method, path, body, token, headers);
}

QJsonObject BoardClient::node(const QString &nodeId, const QJsonObject &extra) const
{
    QJsonObject row{{QStringLiteral("id"), nodeId},
                    {QStringLiteral("title"), nodeId},
                    {QStringLiteral("kind"), QStringLiteral("task")},
                    {QStringLiteral("status"), QStringLiteral("open")},
                    {QStringLiteral("workspace_id"), workspace},
                    {QStringLiteral("touched_at"), QStringLiteral("2025-03-10T09:00:00.000Z")}};
    // insert() replaces an existing key, so extra wins over the defaults: {"status": "done"} gives
    // a row whose status is done.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

namespace {

QVariant runInStore(const TestServer &server, const QString &sql, const QVariantList &binds)
{
    // A fresh name per call, because addDatabase() replaces a connection that already has the
    // name.
    const QString name = QUuid::createUuid().toString();
    QVariant first;
    {
        // The block ends the lives of db and q before removeDatabase(), which must not run while
        // either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(server.dataDir() + QStringLiteral("/wexo.sqlite3"));
        // SQLite waits up to five seconds for another connection's lock instead of failing at
        // once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            qFatal("cannot open the store");
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("store statement failed: %s", qPrintable(q.lastError().text()));
        // A statement without a result row, such as an INSERT, leaves first invalid.
        if (q.next())
            first = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return first;
}

} // namespace

void execInStore(const TestServer &server, const QString &sql, const QVariantList &binds)
{
    runInStore(server, sql, binds);
}

QVariant valueInStore(const TestServer &server, const QString &sql, const QVariantList &binds)
{
    return runInStore(server, sql, binds);
}
