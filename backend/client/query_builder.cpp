/*
 * Collects a table query or procedure call, turns it into one HTTP request and reads the answer. A
 * builder starts with from or rpc; the chained calls only record state, and request() assembles
 * method, query, headers and body from it. Nothing is sent until execute, executeText or send is
 * called. These all go through _answer, which turns an error status into a failure.
 */
#include "client/query_builder.h"

#include "client/backend_client.h"
#include "client/data_api_error.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {
// Asks the server for one bare object instead of an array of rows; request() sends it for
// single().
const QByteArray kObjectMediaType = "application/vnd.pgrst.object+json";
}

QueryBuilder::QueryBuilder(QString path)
    : _path(std::move(path))
{}

QueryBuilder QueryBuilder::from(const QString &table)
{
    return QueryBuilder(QStringLiteral("/rest/v1/") +
                        QString::fromLatin1(QUrl::toPercentEncoding(table)));
}

QueryBuilder QueryBuilder::rpc(const QString &function, const QJsonObject &params)
{
    QueryBuilder builder(QStringLiteral("/rest/v1/rpc/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(function)));
    builder._action = Action::Rpc;
    // Parameters travel as the JSON body of a POST, while filters and order still go into the
    // query string.
    builder._body = params;
    return builder;
}

QueryBuilder &QueryBuilder::select(const QString &columns)
{
    _select = columns;
    return *this;
}

// Writes a filter value as the query string expects it. Null, arrays and objects all give "null".
QString QueryBuilder::_literal(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // JSON numbers are doubles, so a whole one is printed as an integer: 42.0 gives "42".
        // Others get 17 significant digits, enough to read back the same double, so 0.1 gives
        // "0.10000000000000001".
        const double number = value.toDouble();
        const qint64 whole = qint64(number);
        if (double(whole) == number)
            return QString::number(whole);
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::String:
        return value.toString();
    default:
        return QStringLiteral("null");
    }
}

QueryBuilder &QueryBuilder::_filter(const QString &column, const QString &op,
                                    const QString &operand)
{
    // Filters are appended, not replaced, so gte 1 and lt 5 on column "a" go out as a=gte.1 and
    // a=lt.5, and both apply.
    _params.append({column, op + u'.' + operand});
    return *this;
}

QueryBuilder &QueryBuilder::eq(const QString &column, const QJsonValue &value)
{
    return _filter(column, QStringLiteral("eq"), _literal(value));
}

QueryBuilder &QueryBuilder::neq(const QString &column, const QJsonValue &value)
{
    return _filter(column, QStringLiteral("neq"), _literal(value));
}

QueryBuilder &QueryBuilder::gt(const QString &column, const QJsonValue &value)
{
    return _filter(column, QStringLiteral("gt"), _literal(value));
}

QueryBuilder &QueryBuilder::gte(const QString &column, const QJsonValue &value)
{
    return _filter(column, QStringLiteral("gte"), _literal(value));
}

QueryBuilder &QueryBuilder::lt(const QString &column, const QJsonValue &value)
{
    return _filter(column, QStringLiteral("lt"), _literal(value));
}

QueryBuilder &QueryBuilder::lte(const QString &column, const QJsonValue &value)
{
    return _filter(column, QStringLiteral("lte"), _literal(value));
}

QueryBuilder &QueryBuilder::in(const QString &column, const QJsonArray &values)
{
    // Items holding a list separator, a parenthesis, a quote or a backslash are quoted.
    static const QRegularExpression needsQuotes(QStringLiteral("[,()\"\\\\\\s]"));
    QStringList items;
    for (const QJsonValue &value : values) {
        QString item = _literal(value);
        // An empty string is quoted too, so that it stays visible as an item: the values "a,b", ""
        // and 3 give ("a,b","",3). Numbers, booleans and null are never quoted.
        if (value.isString() && (item.isEmpty() || item.contains(needsQuotes))) {
            // Backslashes are doubled first; in the other order, the ones added before quotes
            // would be doubled as well.
            item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
            item = u'"' + item + u'"';
        }
        items.append(item);
    }
    // An empty array gives "in.()", which matches no row.
    return _filter(column, QStringLiteral("in"), u'(' + items.join(u',') + u')');
}

// The test for null, since eq compares by value: a null gives "is.null", a boolean "is.true" or
// "is.false".
QueryBuilder &QueryBuilder::is(const QString &column, const QJsonValue &value)
{
    return _filter(column, QStringLiteral("is"), _literal(value));
}

QueryBuilder &QueryBuilder::order(const QString &column, bool ascending,
                                  std::optional<bool> nullsFirst)
{
    QString term = column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    // Without nullsFirst, the term leaves the place of nulls to the server's default.
    if (nullsFirst)
        term += *nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast");
    // Calls add up: the first column sorts, later ones break ties.
    _order.append(term);
    return *this;
}

QueryBuilder &QueryBuilder::limit(int count)
{
    _limit = count;
    return *this;
}

QueryBuilder &QueryBuilder::offset(int count)
{
    _offset = count;
    return *this;
}

QueryBuilder &QueryBuilder::range(int from, int to)
{
    // Both ends are included, so range(10, 19) gives offset 10 and limit 10. It shares its fields
    // with limit() and offset(), and the last call wins.
    _offset = from;
    _limit = to - from + 1;
    return *this;
}

QueryBuilder &QueryBuilder::single()
{
    // The server enforces this one: through the Accept header it answers any row count other than
    // one with an error.
    _single = true;
    return *this;
}

QueryBuilder &QueryBuilder::maybeSingle()
{
    // Leaves the request unchanged; execute() checks the row count once the answer is in.
    _maybeSingle = true;
    return *this;
}

QueryBuilder &QueryBuilder::insert(const QJsonValue &rows)
{
    _action = Action::Insert;
    _body = rows;
    return *this;
}

QueryBuilder &QueryBuilder::upsert(const QJsonValue &rows, const QString &onConflict,
                                   bool ignoreDuplicates)
{
    _action = Action::Upsert;
    _body = rows;
    // When empty, no "on_conflict" is sent and the server goes by the primary key.
    _onConflict = onConflict;
    _ignoreDuplicates = ignoreDuplicates;
    return *this;
}

QueryBuilder &QueryBuilder::update(const QJsonObject &values)
{
    _action = Action::Update;
    _body = values;
    return *this;
}

QueryBuilder &QueryBuilder::remove()
{
    // The filters alone choose the rows; without one the request addresses the whole table.
    _action = Action::Delete;
    return *this;
}

QueryBuilder &QueryBuilder::returning()
{
    _returning = true;
    return *this;
}

HttpRequest QueryBuilder::request() const
{
    HttpRequest request;
    request.path = _path;
    switch (_action) {
    case Action::Select:
        request.method = "GET";
        break;
    case Action::Insert:
    case Action::Upsert:
    case Action::Rpc:
        request.method = "POST";
        break;
    case Action::Update:
        request.method = "PATCH";
        break;
    case Action::Delete:
        request.method = "DELETE";
        break;
    }

    // A read names its columns even when none were chosen, as "*". Writes and procedure calls send
    // "select" only when it was set.
    if (_action == Action::Select || _select)
        request.addQuery(QStringLiteral("select"), _select.value_or(QStringLiteral("*")));
    if (_action == Action::Upsert && !_onConflict.isEmpty())
        request.addQuery(QStringLiteral("on_conflict"), _onConflict);
    for (const auto &[column, filter] : _params)
        request.addQuery(column, filter);
    if (!_order.isEmpty())
        request.addQuery(QStringLiteral("order"), _order.join(u','));
    if (_limit)
        request.addQuery(QStringLiteral("limit"), QString::number(*_limit));
    if (_offset)
        request.addQuery(QStringLiteral("offset"), QString::number(*_offset));

    // Reads and procedure calls add nothing to this list and go out without a "Prefer" header.
    QStringList prefer;
    if (_action == Action::Upsert)
        prefer.append(_ignoreDuplicates ? QStringLiteral("resolution=ignore-duplicates")
                                        : QStringLiteral("resolution=merge-duplicates"));
    // Choosing columns on a write implies that its rows are wanted back, so select() has the
    // effect of returning() here.
    if (_action == Action::Insert || _action == Action::Upsert || _action == Action::Update ||
        _action == Action::Delete)
        prefer.append(_returning || _select ? QStringLiteral("return=representation")
                                            : QStringLiteral("return=minimal"));
    if (!prefer.isEmpty())
        request.setHeader("Prefer", prefer.join(u',').toLatin1());
    if (_single)
        request.setHeader("Accept", kObjectMediaType);

    // Inserts, upserts, updates and procedure calls carry a body. A procedure without parameters
    // still sends "{}", and a body that is neither array nor object also becomes "{}".
    if (_action != Action::Select && _action != Action::Delete) {
        const QJsonDocument doc =
            _body.isArray() ? QJsonDocument(_body.toArray()) : QJsonDocument(_body.toObject());
        request.setJsonBody(doc.toJson(QJsonDocument::Compact));
    }
    return request;
}

QCoro::Task<Result<HttpResponse>> QueryBuilder::_answer(BackendClient &client) const
{
    Result<HttpResponse> sent = co_await client.send(request());
    // A failure from the client itself passes through unchanged; only an answer that was obtained
    // is checked for its status.
    if (sent) {
        if (std::optional<BackendFailure> failure = DataApiError::failureOf(sent.value()))
            co_return std::move(*failure);
    }
    co_return sent;
}

// Gives the body's bytes as they came, with no JSON decoding and no maybeSingle() check.
QCoro::Task<Result<QByteArray>> QueryBuilder::executeText(BackendClient &client) const
{
    const Result<HttpResponse> response = co_await _answer(client);
    if (!response)
        co_return response.error();
    co_return response.value().body;
}

QCoro::Task<Result<QJsonValue>> QueryBuilder::execute(BackendClient &client) const
{
    // Copied before the wait so that nothing after it reads the builder, which may be a temporary
    // that is gone when the answer arrives.
    const bool maybeSingle = _maybeSingle;
    const Result<HttpResponse> answered = co_await _answer(client);
    if (!answered)
        co_return answered.error();
    const HttpResponse &response = answered.value();
    const QByteArray &body = response.body;
    // A write with "return=minimal" answers with no body, which counts as a success with null.
    if (body.trimmed().isEmpty())
        co_return QJsonValue(QJsonValue::Null);

    QJsonParseError parseError;
    // Wrapped so that a bare scalar answer (a procedure's number or text) decodes too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &parseError);
    // Two values side by side wrap into a list of two: that is no JSON answer either.
    if (parseError.error != QJsonParseError::NoError || doc.array().size() != 1)
        co_return BackendFailure::of(DataApiError(
            QStringLiteral("The backend sent an answer that is not JSON"), response.status, {}));
    const QJsonValue value = doc.array().at(0);
    // The row count applies to arrays only; a single object or a scalar is returned as it is.
    if (!maybeSingle || !value.isArray())
        co_return value;
    const QJsonArray rows = value.toArray();
    // Two or more rows fail with the code the server itself uses for single(), so callers can test
    // one code for both. No rows is no failure here and gives null.
    if (rows.size() > 1)
        co_return BackendFailure::of(
            DataApiError(QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                         406, QStringLiteral("PGRST116"),
                         QStringLiteral("The result contains %1 rows").arg(rows.size())));
    co_return rows.isEmpty() ? QJsonValue(QJsonValue::Null) : rows.first();
}

QCoro::Task<Result<void>> QueryBuilder::send(BackendClient &client) const
{
    // Runs through execute(), so an answer that is not JSON, or too many rows under maybeSingle(),
    // fails here too; only the value is dropped.
    const Result<QJsonValue> answer = co_await execute(client);
    if (!answer)
        co_return answer.error();
    co_return Result<void>();
}
