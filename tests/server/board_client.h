#pragma once

#include "test_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

// A signed-in user of a TestServer with the calls the board tests make: procedures, row
// inserts and reads, and a side door into the store for rows only the server writes.
class BoardClient
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    BoardClient(TestServer &server, const QString &email);

    QString id;
    QString token;
    QString workspace; // the personal workspace

    // The procedure's answer (any JSON value) and the status it came with.
    QJsonValue rpc(const QString &name, const QJsonObject &params = {}, int *status = nullptr);
    int insert(const QString &table, const QJsonValue &rows);
    QJsonArray rows(const QString &tableAndQuery);
    QJsonObject row(const QString &table, const QString &id);
    TestServer::Reply send(const QByteArray &method, const QString &path,
                           const QByteArray &body = {}, const Headers &headers = {});

    // A node row with the given extra columns, in the personal workspace unless given.
    QJsonObject node(const QString &nodeId, const QJsonObject &extra = {}) const;

private:
    TestServer &_server;
};

// Rows the server alone writes (events, memberships), straight into its store.
void execInStore(const TestServer &server, const QString &sql, const QVariantList &binds = {});
// The first column of the statement's first row, read straight from the store.
QVariant valueInStore(const TestServer &server, const QString &sql, const QVariantList &binds = {});
