#pragma once

#include "api/api_reply.h"
#include "api/api_request.h"
#include "api/caller.h"
#include "rest/rest_query.h"

#include <QJsonArray>

namespace wexo::server {

class Database;
class Transaction;
class RpcRegistry;
class Schema;
struct ServerOptions;

// The data API under /rest/v1: tables and views of the declared schema, and procedures.
// Every statement carries the table's access condition for the caller.
class DataApi
{
public:
    DataApi(Database &db, const Schema &schema, const RpcRegistry &rpc,
            const ServerOptions &options);

    // path: what follows "/rest/v1/".
    ApiReply handle(const ApiRequest &request, const Caller &caller, const QString &path);

private:
    ApiReply read(const ApiRequest &request, const Caller &caller, const TableDef &table);
    ApiReply insert(const ApiRequest &request, const Caller &caller, const TableDef &table);
    ApiReply update(const ApiRequest &request, const Caller &caller, const TableDef &table);
    ApiReply remove(const ApiRequest &request, const Caller &caller, const TableDef &table);
    // The answer of a PATCH or DELETE; refuses (rolling back) a single-object request that
    // matched other than one row.
    ApiReply finishChange(Transaction &tx, const QList<QVariantList> &rows, qsizetype matched,
                          const TableDef &table, const RestQuery &query);
    ApiReply callProcedure(const ApiRequest &request, const Caller &caller, const QString &name);

    // One written row: inserted, merged or skipped; its key when it was written.
    std::optional<QVariantList> writeRow(const Caller &caller, const TableDef &table,
                                         const RestQuery &query, const QStringList &target,
                                         const QJsonObject &object);
    // Sets the columns of the row at key and checks what it became; gives its key afterwards.
    QVariantList updateRow(const Caller &caller, const TableDef &table, QVariantList key,
                           const SqlFragment &set, const QHash<QString, QVariant> &values);
    void requireVerb(const Caller &caller, const TableDef &table, RowAccess::Verb verb) const;
    // Refuses an insert whose proposed row the caller could not own.
    void checkProposed(const Caller &caller, const TableDef &table,
                       const QHash<QString, QVariant> &row);
    // Refuses (and so rolls back) when the row at key no longer satisfies the verb's rule.
    void checkWritten(const Caller &caller, const TableDef &table, RowAccess::Verb verb,
                      const QVariantList &key);
    // The reference columns among values' keys that would change the row at key (all of them
    // for a row not stored yet).
    QStringList changedReferences(const TableDef &table, const std::optional<QVariantList> &key,
                                  const QHash<QString, QVariant> &values);
    // Refuses (and so rolls back) a write changing a column given only as the row was made.
    void refuseChangedCreation(const Caller &caller, const TableDef &table, const QVariantList &key,
                               const QHash<QString, QVariant> &values);
    // Refuses (and so rolls back) when a changed reference of the row at key leads out of reach.
    void checkReferences(const Caller &caller, const TableDef &table, const QVariantList &key,
                         const QStringList &changed);
    // The row at key as the caller may read it, with the view's columns filled in.
    std::optional<QVariantList> fetchRow(const Caller &caller, const TableDef &table,
                                         const QVariantList &key);
    QList<QVariantList> matchingKeys(const Caller &caller, const TableDef &table,
                                     const RestQuery &query, RowAccess::Verb verb);
    // The selected columns of the rows as the reply's JSON text.
    ApiReply answerRows(int status, const QList<QVariantList> &rows, const TableDef &table,
                        const RestQuery &query,
                        const QList<QPair<QByteArray, QByteArray>> &headers = {}) const;
    SqlFragment keyCondition(const TableDef &table, const QVariantList &key) const;

    Database &_db;
    const Schema &_schema;
    const RpcRegistry &_rpc;
    const ServerOptions &_options;
};

} // namespace wexo::server
