#pragma once

#include "api/caller.h"
#include "sql/table_def.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <optional>

namespace wexo::server {

class Database;
class Schema;
struct ServerOptions;

// What a procedure gets: the store (inside the call's transaction), the verified caller, its
// named parameters (already checked against the declaration) and the server's "now".
struct RpcCall
{
    Database &db;
    const Caller &caller;
    const QJsonObject &params;
    QDateTime now;
    const Schema &schema;
    const ServerOptions &options;

    QJsonValue param(const QString &name) const { return params.value(name); }
    // The caller's id; refuses the anonymous key alone.
    QString requireUser() const;
    // A declared table's row by key, as the data API would answer it (no access rule applied).
    QJsonObject row(const QString &table, const QVariantList &key) const;

    // Answers rows of a table (stored values by column position, as decorated) instead of the
    // handler's value; they are written straight to JSON text as a read of the table answers
    // them, so a page of a thousand rows builds no JSON object per row.
    void answerRows(const TableDef &table, QList<QVariantList> rows);
    const TableDef *rowsTable = nullptr;
    QList<QVariantList> rows;
    // Answers rows already written as JSON objects joined by commas, `count` of them.
    void answerObjects(QByteArray objects, qsizetype count);
    std::optional<QByteArray> objects;
    qsizetype objectCount = 0;
};

struct RpcParam
{
    QString name;
    ColumnType type = ColumnType::Text;
    bool required = true;
};

// Procedures reachable at /rest/v1/rpc/<name>. A handler answers a JSON value, an undefined
// value for "no content", or rows through RpcCall::answerRows; it refuses by throwing ApiError.
class RpcRegistry
{
public:
    using Handler = std::function<QJsonValue(RpcCall &)>;
    struct Procedure
    {
        QList<RpcParam> params;
        Handler handler;
        // Reads the store only: served outside a write transaction, so it never waits for the
        // writers' lock nor holds it while its answer is built.
        bool readsOnly = false;
    };

    void add(const QString &name, QList<RpcParam> params, Handler handler);
    void addRead(const QString &name, QList<RpcParam> params, Handler handler);
    const Procedure *find(const QString &name) const;

private:
    QHash<QString, Procedure> _procedures;
};

} // namespace wexo::server
