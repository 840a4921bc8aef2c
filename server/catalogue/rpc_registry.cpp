/*
 * Keeps named procedures in a hash and gives their handlers the means to check the caller, read a
 * row and leave an answer. A procedure is entered with add or addRead and looked up with find; its
 * handler then works on an RpcCall, where rows or text can be left in place of a returned value.
 */
#include "catalogue/rpc_registry.h"

#include "api/api_error.h"
#include "sql/row_reader.h"
#include "sql/schema.h"

#include <utility>

namespace wexo::server {

QString RpcCall::requireUser() const
{
    if (!caller.signedIn())
        throw ApiError::rest(401, QStringLiteral("42501"),
                             QStringLiteral("permission denied: sign-in required"));
    return caller.userId;
}

QJsonObject RpcCall::row(const QString &table, const QVariantList &key) const
{
    const TableDef *def = schema.table(table);
    Q_ASSERT(def);
    return row_reader::byKey(db, *def, key);
}

void RpcCall::answerRows(const TableDef &table, QList<QVariantList> answered)
{
    // Just the address is kept, so the definition must outlive the answer.
    rowsTable = &table;
    rows = std::move(answered);
}

void RpcCall::answerObjects(QByteArray text, qsizetype count)
{
    objects = std::move(text);
    objectCount = count;
}

void RpcRegistry::add(const QString &name, QList<RpcParam> params, Handler handler)
{
    _procedures.insert(name, Procedure{std::move(params), std::move(handler)});
}

void RpcRegistry::addRead(const QString &name, QList<RpcParam> params, Handler handler)
{
    _procedures.insert(name, Procedure{std::move(params), std::move(handler), true});
}

const RpcRegistry::Procedure *RpcRegistry::find(const QString &name) const
{
    const auto it = _procedures.constFind(name);
    // Points into the hash, so a later insertion can invalidate it.
    return it == _procedures.constEnd() ? nullptr : &it.value();
}

} // namespace wexo::server
