#pragma once

#include "client/http_request.h"
#include "client/http_response.h"
#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class BackendClient;

// One request of the data API: a table or view read with filters, order and range, an insert,
// upsert, update or delete, or a procedure call. Filter values are always sent as encoded query
// values, never spliced into names.
//
//   QueryBuilder::from("workspaces").select().in("id", ids).order("created_at", true, false)
//   QueryBuilder::from("user_preferences").upsert(row)
//   QueryBuilder::rpc("complete_node", {{"p_id", id}})
//
// execute() gives the decoded answer (a list of rows, one object for single(), null for an empty
// answer), or the failure (a DataApiError's) when the backend refuses or no answer arrives.
class QueryBuilder
{
public:
    static QueryBuilder from(const QString &table);
    static QueryBuilder rpc(const QString &function, const QJsonObject &params = {});

    QueryBuilder &select(const QString &columns = QStringLiteral("*"));

    QueryBuilder &eq(const QString &column, const QJsonValue &value);
    QueryBuilder &neq(const QString &column, const QJsonValue &value);
    QueryBuilder &gt(const QString &column, const QJsonValue &value);
    QueryBuilder &gte(const QString &column, const QJsonValue &value);
    QueryBuilder &lt(const QString &column, const QJsonValue &value);
    QueryBuilder &lte(const QString &column, const QJsonValue &value);
    QueryBuilder &in(const QString &column, const QJsonArray &values);
    // value null, true or false.
    QueryBuilder &is(const QString &column, const QJsonValue &value);

    // Several calls order by several columns, the first call first. Without nullsFirst the
    // backend's default applies.
    QueryBuilder &order(const QString &column, bool ascending = true,
                        std::optional<bool> nullsFirst = std::nullopt);
    QueryBuilder &limit(int count);
    QueryBuilder &offset(int count);
    // Rows from..to, both included, counted from 0.
    QueryBuilder &range(int from, int to);

    // Exactly one row, answered as an object; the backend refuses anything else (406).
    QueryBuilder &single();
    // At most one row: the object, or null when there is none; more than one is an error.
    QueryBuilder &maybeSingle();

    QueryBuilder &insert(const QJsonValue &rows);
    // An insert that merges into (or, with ignoreDuplicates, keeps) the row that conflicts on
    // onConflict (comma-separated columns; the primary key when empty).
    QueryBuilder &upsert(const QJsonValue &rows, const QString &onConflict = {},
                         bool ignoreDuplicates = false);
    QueryBuilder &update(const QJsonObject &values);
    QueryBuilder &remove();
    // Asks a write for the changed rows back (select() names the columns).
    QueryBuilder &returning();

    HttpRequest request() const;
    QCoro::Task<Result<QJsonValue>> execute(BackendClient &client) const;
    // The answer's body as the backend sent it (a success status checked), for readers that
    // parse rows straight from the text; fails as execute() does.
    QCoro::Task<Result<QByteArray>> executeText(BackendClient &client) const;
    // For a write whose answer nobody reads: success or the failure execute() would give.
    QCoro::Task<Result<void>> send(BackendClient &client) const;

private:
    enum class Action { Select, Insert, Upsert, Update, Delete, Rpc };

    explicit QueryBuilder(QString path);
    // The answer with a success status, or the failure.
    QCoro::Task<Result<HttpResponse>> _answer(BackendClient &client) const;
    QueryBuilder &_filter(const QString &column, const QString &op, const QString &operand);
    static QString _literal(const QJsonValue &value);

    QString _path;
    Action _action = Action::Select;
    std::optional<QString> _select;
    QList<QPair<QString, QString>> _params;
    QStringList _order;
    std::optional<int> _limit;
    std::optional<int> _offset;
    bool _single = false;
    bool _maybeSingle = false;
    bool _returning = false;
    bool _ignoreDuplicates = false;
    QString _onConflict;
    QJsonValue _body;
};
