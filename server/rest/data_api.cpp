/*
 * Answers REST calls on tables, views and procedures. DataApi::handle picks a branch from the path
 * and method; the table branches parse the query, check the verb, and run SQL that joins the
 * caller's row access condition with the client's filters. Writes go row by row inside one
 * transaction: stored values are compared before the change, while access and references are
 * tested on the stored row after it. Refusals are thrown as ApiError and the commit comes after
 * the last check, so a refused request never reaches it. Reads decorate the fetched rows with
 * computed columns before they are written out as JSON.
 */
#include "rest/data_api.h"

#include "api/api_error.h"
#include "api/json_body.h"
#include "api/server_options.h"
#include "catalogue/rpc_registry.h"
#include "sql/database.h"
#include "sql/json_row_writer.h"
#include "sql/row_reader.h"
#include "sql/schema.h"
#include "sql/value_codec.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>

namespace wexo::server {

namespace {

// The name goes into the SQL text as it stands, so callers pass column names that come from the
// schema or were matched against it first. Values never come this way; they travel as binds.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// An object of a body with named columns: only those keys, and each one it lacks as null, or
// left out to take the column's default when the client asks for that.
QJsonObject projected(const QJsonObject &object, const RestQuery &query)
{
    // With columns a and b, the object {a:1, c:2} becomes {a:1, b:null}, or just {a:1} when
    // missing columns take their default; c is dropped without an error.
    QJsonObject out;
    for (const QString &column : query.columns()) {
        if (object.contains(column))
            out.insert(column, object.value(column));
        else if (!query.missingTakesDefault())
            out.insert(column, QJsonValue::Null);
    }
    return out;
}

// A body of nothing but whitespace counts as empty. Procedure calls accept that as an object
// without parameters; inserts and updates refuse it. The result is always an array or an object,
// so callers need to tell just those two apart.
QJsonValue parseBody(const QByteArray &body, bool allowEmpty)
{
    if (body.trimmed().isEmpty()) {
        if (allowEmpty)
            return QJsonObject();
        throw ApiError::rest(400, QStringLiteral("PGRST102"),
                             QStringLiteral("Empty or invalid json"));
    }
    QString error;
    const QJsonDocument doc = json_body::parse(body, &error);
    if (doc.isNull())
        throw ApiError::rest(400, QStringLiteral("PGRST102"),
                             QStringLiteral("Empty or invalid json"), error);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Builds the error and leaves the throw to the caller. A count of 3 adds the detail "The result
// contains 3 rows"; a negative count leaves the detail out, for callers that have no row count to
// report.
ApiError notOneRow(qsizetype count)
{
    return ApiError::rest(406, QStringLiteral("PGRST116"),
                          QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                          count < 0 ? QString()
                                    : QStringLiteral("The result contains %1 rows").arg(count));
}

// A change that names no row reaches every row the caller may change: a client that lost its
// filter would wipe a board. Refused as the hosted platform refuses it.
void requireFilter(const RestQuery &query, const char *verb)
{
    if (!query.hasFilters())
        throw ApiError::rest(400, QStringLiteral("21000"),
                             QStringLiteral("%1 requires a WHERE clause").arg(QLatin1String(verb)),
                             QString(),
                             QStringLiteral("Name the rows with a filter, such as id=eq.<id>"));
}

// The name is client input, so no more than 80 characters of it are echoed back.
ApiError notFoundTable(const QString &name)
{
    return ApiError::rest(404, QStringLiteral("PGRST205"),
                          QStringLiteral("Could not find the table 'public.%1' in the schema cache")
                              .arg(name.left(80)));
}

// As the platform refuses a column its grants leave out, whatever the row.
ApiError columnRefused(const Caller &caller, const TableDef &table)
{
    // 401 tells an anonymous caller that signing in may help; 403 tells a signed-in one that it
    // will not.
    return ApiError::rest(caller.signedIn() ? 403 : 401, QStringLiteral("42501"),
                          QStringLiteral("permission denied for table %1").arg(table.name()));
}

// Refuses, before any row is reached, a write naming a column only the server writes.
void refuseServerColumns(const Caller &caller, const TableDef &table, const QStringList &columns)
{
    // A name the table does not know passes here, because insert and update have already refused
    // unknown and computed columns by the time they call this.
    for (const QString &name : columns) {
        const ColumnDef *column = table.findColumn(name);
        if (column && column->writer == ColumnDef::Writer::Server)
            throw columnRefused(caller, table);
    }
}

// Columns whose value is fixed once the row exists. Both kinds are guarded on update by
// refuseChangedCreation; the Caller kind is also compared with the caller's id when writeRow
// inserts. An unknown column gives false.
bool keptFromCreation(const ColumnDef *column)
{
    return column && (column->writer == ColumnDef::Writer::Creation ||
                      column->writer == ColumnDef::Writer::Caller);
}

// Takes copies so that it can sort them: (a, b) matches (b, a), since a conflict target may list
// its columns in any order. Repeats count, so (a, a) does not match (a).
bool sameColumns(QStringList a, QStringList b)
{
    a.sort();
    b.sort();
    return a == b;
}

} // namespace

DataApi::DataApi(Database &db, const Schema &schema, const RpcRegistry &rpc,
                 const ServerOptions &options)
    : _db(db)
    , _schema(schema)
    , _rpc(rpc)
    , _options(options)
{}

// The rpc/ prefix is tested before the table lookup, so "rpc/foo" calls procedure foo and is never
// looked up as a table. GET and HEAD share one path, and views are turned away after it, which
// means insert, update and remove always get a real table.
ApiReply DataApi::handle(const ApiRequest &request, const Caller &caller, const QString &path)
{
    if (path.startsWith(QLatin1String("rpc/"))) {
        if (request.method != "POST")
            throw ApiError::rest(405, QStringLiteral("PGRST101"),
                                 QStringLiteral("Procedures are called with POST"));
        return callProcedure(request, caller, path.mid(4));
    }
    const TableDef *table = _schema.table(path);
    if (!table)
        throw notFoundTable(path);
    if (request.method == "GET" || request.method == "HEAD")
        return read(request, caller, *table);
    if (table->isView())
        throw ApiError::rest(405, QStringLiteral("42809"),
                             QStringLiteral("cannot change view \"%1\"").arg(table->name()));
    if (request.method == "POST")
        return insert(request, caller, *table);
    if (request.method == "PATCH")
        return update(request, caller, *table);
    if (request.method == "DELETE")
        return remove(request, caller, *table);
    throw ApiError::rest(405, QStringLiteral("PGRST117"),
                         QStringLiteral("Unsupported HTTP method: %1")
                             .arg(QString::fromLatin1(request.method.left(20))));
}

// The coarse gate: may anyone use this verb on the table at all. Which rows the caller reaches is
// decided apart from this, by the access condition each statement carries.
void DataApi::requireVerb(const Caller &caller, const TableDef &table, RowAccess::Verb verb) const
{
    if (table.rowAccess().allows(verb))
        return;
    throw ApiError::rest(caller.signedIn() ? 403 : 401, QStringLiteral("42501"),
                         QStringLiteral("permission denied for table %1").arg(table.name()));
}

// The key must hold its values in the order of table.key(), as writeRow and matchingKeys build it,
// because they are bound by position.
SqlFragment DataApi::keyCondition(const TableDef &table, const QVariantList &key) const
{
    return {row_reader::keyCondition(table), key};
}

// Reads one row through the caller's Select condition, whatever verb was used to write it. A row
// the caller may change but not see therefore gives nullopt and is missing from the returned
// representation.
std::optional<QVariantList> DataApi::fetchRow(const Caller &caller, const TableDef &table,
                                              const QVariantList &key)
{
    const auto columns = row_reader::storedColumns(table);
    SqlFragment where = table.rowAccess().condition(caller, RowAccess::Select, table.quotedName());
    where.append(keyCondition(table, key));
    QSqlQuery q =
        _db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                     .arg(row_reader::columnList(table, columns), table.source(), where.sql),
                 where.binds);
    if (!q.next())
        return std::nullopt;
    // Decoration works on a list of rows, so the single row is wrapped in one and taken out again.
    QList<QVariantList> rows{row_reader::values(q, table)};
    table.decorate(rows, ViewFacts{_db, caller, _options.now()});
    return rows.first();
}

// Shared by reads and by writes that return their rows. For a single-object request any count but
// one throws; writers call this before their commit, so such a request leaves nothing committed.
ApiReply DataApi::answerRows(int status, const QList<QVariantList> &rows, const TableDef &table,
                             const RestQuery &query,
                             const QList<QPair<QByteArray, QByteArray>> &headers) const
{
    const JsonRowWriter writer(table.columns(), query.selected());
    if (query.wantsObject()) {
        if (rows.size() != 1)
            throw notOneRow(rows.size());
        ApiReply reply{status, headers, writer.object(rows.first())};
        reply.contentType = "application/vnd.pgrst.object+json; charset=utf-8";
        return reply;
    }
    return ApiReply{status, headers, writer.array(rows)};
}

// The access condition and the filters that SQL can express select the rows; terms on computed
// columns wait until decorate has filled those columns in. Paging happens in exactly one of the
// two places, SQL or memory.
ApiReply DataApi::read(const ApiRequest &request, const Caller &caller, const TableDef &table)
{
    const RestQuery query(request, table);
    requireVerb(caller, table, RowAccess::Select);
    const auto columns = row_reader::storedColumns(table);
    SqlFragment where = table.rowAccess().condition(caller, RowAccess::Select, table.quotedName());
    where.append(query.filters());
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(row_reader::columnList(table, columns), table.source(), where.sql);
    if (!query.orderSql().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + query.orderSql();
    QVariantList binds = where.binds;
    const ComputedTerms &computed = query.computed();
    // With computed terms the store must not page: a LIMIT 10 here would cut the rows before the
    // computed filter and sort had seen them, giving short or wrong pages.
    if ((query.limit() || query.offset() > 0) && !computed.active()) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        // An offset without a limit still needs a value for LIMIT, so the largest 64-bit number
        // stands for "no limit". Both values go into binds and not into where.binds, which the
        // count below uses again.
        binds << query.limit().value_or(std::numeric_limits<qint64>::max()) << query.offset();
    }
    QSqlQuery q = _db.exec(sql, binds);
    QList<QVariantList> rows;
    while (q.next())
        rows.append(row_reader::values(q, table));
    table.decorate(rows, ViewFacts{_db, caller, _options.now()});
    // The Content-Range form for a total that was not asked for.
    QByteArray total = "*";
    if (computed.active()) {
        // Must follow decorate, which supplies the values these tests and orders read. The total
        // is taken after the filter but before the page is cut, so it counts every match.
        computed.apply(rows);
        if (query.countExact())
            total = QByteArray::number(rows.size());
        // The offset is held to the row count, so a page past the end is empty and not an error.
        // Of 25 rows, offset 20 with limit 10 keeps the last 5; offset 40 becomes 25 and keeps
        // none. A length of -1 means all the rest.
        const qint64 from = std::min<qint64>(query.offset(), rows.size());
        rows = rows.mid(from, query.limit() ? std::min<qint64>(*query.limit(), rows.size()) : -1);
    } else if (query.countExact())
        total = QByteArray::number(_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                                  .arg(table.source(), where.sql),
                                              where.binds)
                                       .toLongLong());
    const QByteArray range =
        rows.isEmpty() ? "*/" + total
                       : QByteArray::number(query.offset()) + '-' +
                             QByteArray::number(query.offset() + rows.size() - 1) + '/' + total;
    return answerRows(200, rows, table, query, {{"Content-Range", range}});
}

// Checks the shape and columns of the whole body before the transaction opens, then hands the
// objects one at a time to writeRow. All of them share one transaction, so a refusal of the last
// also keeps the earlier ones from being committed.
ApiReply DataApi::insert(const ApiRequest &request, const Caller &caller, const TableDef &table)
{
    const RestQuery query(request, table);
    requireVerb(caller, table, RowAccess::Insert);
    // A merge may end up changing a stored row, so the caller needs both verbs even if no conflict
    // turns up.
    if (query.resolution() == RestQuery::Resolution::Merge)
        requireVerb(caller, table, RowAccess::Update);

    // Without a named target the primary key is used. A named one must be exactly the key or one
    // of the unique sets, since the lookup in writeRow expects the target to match at most one
    // row. This is checked even when no conflict resolution was asked for.
    QStringList target = query.onConflict().isEmpty() ? table.key() : query.onConflict();
    bool known = sameColumns(target, table.key());
    for (const QStringList &unique : table.uniques())
        known = known || sameColumns(target, unique);
    if (!known)
        throw ApiError::rest(400, QStringLiteral("42P10"),
                             QStringLiteral("there is no unique or exclusion constraint matching "
                                            "the ON CONFLICT target"));

    const QJsonValue body = parseBody(request.body, false);
    // A single object becomes an array of one, so the rest handles one case.
    QJsonArray objects = body.isArray() ? body.toArray() : QJsonArray{body};
    QStringList firstKeys;
    for (int i = 0; i < objects.size(); ++i) {
        if (!objects.at(i).isObject())
            throw ApiError::rest(400, QStringLiteral("PGRST102"),
                                 QStringLiteral("All items must be JSON objects"));
        // With named columns the objects may differ, as projection brings each to those columns.
        // Otherwise their key sets must be equal, which lets the column checks below look at the
        // first object's keys alone. keys() is sorted, so the order in which properties were sent
        // does not matter.
        if (!query.columns().isEmpty()) {
            objects[i] = projected(objects.at(i).toObject(), query);
            continue;
        }
        const QStringList keys = objects.at(i).toObject().keys();
        if (i == 0)
            firstKeys = keys;
        else if (keys != firstKeys)
            throw ApiError::rest(400, QStringLiteral("PGRST102"),
                                 QStringLiteral("All object keys must match"));
    }
    if (!query.columns().isEmpty())
        firstKeys = query.columns();
    // Covers all objects at once and must come before writeRow, which dereferences findColumn for
    // each key. Computed columns are reported as unknown because there is no stored column to
    // write.
    for (const QString &key : firstKeys)
        if (!table.findColumn(key) || table.isComputed(key))
            throw ApiError::rest(400, QStringLiteral("PGRST204"),
                                 QStringLiteral("Could not find the '%1' column of '%2' in the "
                                                "schema cache")
                                     .arg(key.left(80), table.name()));
    refuseServerColumns(caller, table, firstKeys);

    Transaction tx(_db);
    QList<QVariantList> written;
    for (const QJsonValue &object : std::as_const(objects)) {
        // No key means the object met an existing row and was ignored; it adds nothing to the
        // representation.
        const auto key = writeRow(caller, table, query, target, object.toObject());
        if (key && query.returnRepresentation()) {
            if (auto row = fetchRow(caller, table, *key))
                written.append(*row);
        }
    }
    if (!query.returnRepresentation()) {
        // Without a representation there are no rows to count, so the number of objects sent is
        // tested instead, ignored duplicates included.
        if (query.wantsObject() && objects.size() != 1)
            throw notOneRow(-1);
        tx.commit();
        return ApiReply::empty(201);
    }
    // Built before the commit because it may still throw when the client wants one object and the
    // rows are none or several.
    ApiReply reply = answerRows(201, written, table, query);
    tx.commit();
    return reply;
}

// Turns one object into an insert, a merge or nothing, and returns the key of the row written, or
// nullopt for an ignored duplicate. Two maps are kept apart: values holds what the client sent,
// proposed adds the defaults. A merge uses values, an insert uses proposed.
std::optional<QVariantList> DataApi::writeRow(const Caller &caller, const TableDef &table,
                                              const RestQuery &query, const QStringList &target,
                                              const QJsonObject &object)
{
    QHash<QString, QVariant> values;
    for (auto it = object.begin(); it != object.end(); ++it)
        values.insert(it.key(), value_codec::fromJson(*table.findColumn(it.key()), it.value()));

    // The row as it would be inserted: what was sent plus the defaults that depend on the call.
    QHash<QString, QVariant> proposed = values;
    const QString now = value_codec::timestampText(_options.now());
    // A column that was sent keeps its value even if that is null; defaults fill just the absent
    // ones. Columns with no default here, and Caller columns of an anonymous caller, stay absent
    // and are left out of the INSERT.
    for (const ColumnDef &c : table.columns()) {
        if (proposed.contains(c.name))
            continue;
        switch (c.fill) {
        case ColumnDef::Default::Now:
            proposed.insert(c.name, now);
            break;
        case ColumnDef::Default::Uuid:
            proposed.insert(c.name, QUuid::createUuid().toString(QUuid::WithoutBraces));
            break;
        case ColumnDef::Default::Caller:
            if (caller.signedIn())
                proposed.insert(c.name, caller.userId);
            break;
        case ColumnDef::Default::Constant:
            proposed.insert(c.name, c.constant);
            break;
        case ColumnDef::Default::None:
            break;
        }
    }
    // A row the caller could not own is refused before any lookup, so a refusal never tells
    // whether someone else's row exists.
    checkProposed(caller, table, proposed);

    // Look for the row the conflict target names; nulls never conflict.
    SqlFragment match;
    // A target column that is absent or null after the defaults makes a conflict impossible, so
    // the lookup is skipped and the row goes on to the INSERT.
    bool targetComplete = true;
    for (const QString &column : target) {
        if (!proposed.contains(column) || proposed.value(column).isNull())
            targetComplete = false;
        match.append(
            {table.quotedName() + QLatin1Char('.') + quoted(column) + QStringLiteral(" = ?"),
             {proposed.value(column)}});
    }
    std::optional<QVariantList> existing;
    // Without a resolution there is no lookup either: a duplicate is left for the INSERT itself to
    // run into.
    if (targetComplete && query.resolution() != RestQuery::Resolution::None) {
        QStringList keyColumns;
        for (const QString &k : table.key())
            keyColumns.append(quoted(k));
        QSqlQuery q =
            _db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                         .arg(keyColumns.join(QLatin1Char(',')), table.quotedName(), match.sql),
                     match.binds);
        if (q.next()) {
            // The conflict target may be another unique set, so the row's primary key is read
            // here; the code after this addresses rows by key.
            QVariantList key;
            for (int i = 0; i < table.key().size(); ++i)
                key.append(q.value(i));
            existing = key;
        }
    }

    if (existing) {
        if (query.resolution() == RestQuery::Resolution::Ignore)
            return std::nullopt;
        // Merging into a row the caller may not change is refused, never done quietly.
        SqlFragment reachable =
            table.rowAccess().condition(caller, RowAccess::Update, table.quotedName());
        reachable.append(keyCondition(table, *existing));
        // An invalid scalar is read as "no such row": the row exists, so the Update condition must
        // have turned the caller away.
        if (!_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                            .arg(table.quotedName(), reachable.sql),
                        reachable.binds)
                 .isValid())
            throw ApiError::rest(403, QStringLiteral("42501"),
                                 QStringLiteral("new row violates row-level security policy for "
                                                "table \"%1\"")
                                     .arg(table.name()));
        // Built from values and not from proposed, so a default such as the current time or a new
        // id never overwrites what the stored row holds in a column the client left out.
        SqlFragment set;
        for (auto it = values.begin(); it != values.end(); ++it)
            set.append({quoted(it.key()) + QStringLiteral(" = ?"), {it.value()}},
                       QStringLiteral(", "));
        return updateRow(caller, table, *existing, set, values);
    }

    // A row made now names its maker, not someone else.
    for (const ColumnDef &c : table.columns())
        if (c.writer == ColumnDef::Writer::Caller && values.contains(c.name) &&
            values.value(c.name).toString() != caller.userId)
            throw columnRefused(caller, table);
    // From here on the defaults count as part of the row: they can supply the key, go into the
    // INSERT and have their references checked.
    values = proposed;
    QVariantList key;
    // The key has to be known before the INSERT, because the checks after it and the
    // representation find the row by it. A key column with neither a sent value nor a default here
    // is refused as null.
    for (const QString &k : table.key()) {
        if (!values.contains(k) || values.value(k).isNull())
            throw ApiError::rest(400, QStringLiteral("23502"),
                                 QStringLiteral("null value in column \"%1\" of relation \"%2\" "
                                                "violates not-null constraint")
                                     .arg(k, table.name()));
        key.append(values.value(k));
    }
    QStringList names;
    QStringList marks;
    QVariantList binds;
    // One pass fills all three lists, so name, mark and bind stay in step although the hash has no
    // fixed order.
    for (auto it = values.begin(); it != values.end(); ++it) {
        names.append(quoted(it.key()));
        marks.append(QStringLiteral("?"));
        binds.append(it.value());
    }
    _db.exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table.quotedName(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        binds);
    // checkProposed saw null for columns that neither the client nor the defaults filled; this
    // second look reads the row as the table really stored it.
    checkWritten(caller, table, RowAccess::Insert, key);
    // With no earlier row to compare against, each reference column present counts as changed.
    checkReferences(caller, table, key, changedReferences(table, std::nullopt, values));
    return key;
}

void DataApi::checkProposed(const Caller &caller, const TableDef &table,
                            const QHash<QString, QVariant> &row)
{
    // The candidate row as a one-row derived table under the table's own name, so the access
    // condition reads its columns as it would read a stored row.
    SqlFragment candidate{QStringLiteral("SELECT "), {}};
    // Gives SELECT ? AS "a", ? AS "b" with one bind per stored column. A column the row lacks is
    // bound as null, so the access condition can name any stored column.
    const auto columns = row_reader::storedColumns(table);
    for (int i = 0; i < columns.size(); ++i) {
        candidate.sql +=
            (i ? QStringLiteral(", ? AS ") : QStringLiteral("? AS ")) + quoted(columns.at(i)->name);
        candidate.binds.append(row.value(columns.at(i)->name));
    }
    SqlFragment where = table.rowAccess().condition(caller, RowAccess::Insert, table.quotedName());
    // Marks are filled by position: the candidate's come first in the text, so its binds must
    // precede those of the condition.
    if (!_db.scalar(QStringLiteral("SELECT 1 FROM (%1) AS %2 WHERE %3")
                        .arg(candidate.sql, table.quotedName(), where.sql),
                    candidate.binds + where.binds)
             .isValid())
        throw ApiError::rest(caller.signedIn() ? 403 : 401, QStringLiteral("42501"),
                             QStringLiteral("new row violates row-level security policy for table "
                                            "\"%1\"")
                                 .arg(table.name()));
}

// Runs after the write, on the stored row, so an update that moves a row out of the caller's own
// reach is refused too. The throw comes before the caller's commit.
void DataApi::checkWritten(const Caller &caller, const TableDef &table, RowAccess::Verb verb,
                           const QVariantList &key)
{
    SqlFragment where = table.rowAccess().condition(caller, verb, table.quotedName());
    where.append(keyCondition(table, key));
    if (!_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table.quotedName(), where.sql),
                    where.binds)
             .isValid())
        throw ApiError::rest(caller.signedIn() ? 403 : 401, QStringLiteral("42501"),
                             QStringLiteral("new row violates row-level security policy for table "
                                            "\"%1\"")
                                 .arg(table.name()));
}

// Lists the written columns that a reference or a write check covers. Given a key it keeps those
// whose new value differs from the stored one, so it has to run before the UPDATE; afterwards
// nothing would differ.
QStringList DataApi::changedReferences(const TableDef &table,
                                       const std::optional<QVariantList> &key,
                                       const QHash<QString, QVariant> &values)
{
    QStringList named;
    // A column may belong to several references and checks; it is listed once, so that positions
    // in named match those in the SELECT below.
    for (const Reference &reference : table.references())
        for (const QString &column : reference.columns)
            if (values.contains(column) && !named.contains(column))
                named.append(column);
    for (const TableDef::CheckedColumns &checked : table.writeChecks())
        for (const QString &column : checked.columns)
            if (values.contains(column) && !named.contains(column))
                named.append(column);
    if (!key || named.isEmpty())
        return named;
    // A value already stored stays acceptable: the row it named may have gone since, or the
    // server itself may have written it.
    QStringList columns;
    for (const QString &column : named)
        columns.append(quoted(column));
    const SqlFragment where = keyCondition(table, *key);
    QSqlQuery q = _db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                               .arg(columns.join(QLatin1Char(',')), table.quotedName(), where.sql),
                           where.binds);
    // With no stored row to compare, all named columns count as changed, the stricter answer.
    if (!q.next())
        return named;
    QStringList changed;
    for (int i = 0; i < named.size(); ++i) {
        const QVariant stored = q.value(i);
        const QVariant next = values.value(named.at(i));
        // Values are compared as text, so a stored 5 equals a sent "5". Null also turns into empty
        // text, so nullness is compared first; otherwise a change from null to "" would go
        // unnoticed.
        if (stored.isNull() != next.isNull() || stored.toString() != next.toString())
            changed.append(named.at(i));
    }
    return changed;
}

// Must run before the UPDATE, while the stored values can still be read. A changed creation column
// refuses the whole write instead of being dropped from it.
void DataApi::refuseChangedCreation(const Caller &caller, const TableDef &table,
                                    const QVariantList &key, const QHash<QString, QVariant> &values)
{
    // Parallel lists: kept holds plain names to look up in values, columns the same names quoted
    // for the SELECT, so result column i belongs to kept i.
    QStringList kept;
    QStringList columns;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (keptFromCreation(table.findColumn(it.key()))) {
            kept.append(it.key());
            columns.append(quoted(it.key()));
        }
    }
    if (kept.isEmpty())
        return;
    // Sending the stored value again is no change: clients write whole rows.
    const SqlFragment where = keyCondition(table, key);
    QSqlQuery q = _db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                               .arg(columns.join(QLatin1Char(',')), table.quotedName(), where.sql),
                           where.binds);
    // No row, nothing to compare. The checkWritten call later in updateRow looks for the row again
    // and refuses if it is not there.
    if (!q.next())
        return;
    for (int i = 0; i < kept.size(); ++i) {
        const QVariant stored = q.value(i);
        const QVariant next = values.value(kept.at(i));
        if (stored.isNull() != next.isNull() || stored.toString() != next.toString())
            throw columnRefused(caller, table);
    }
}

// Runs after the write because each condition is evaluated against the stored row. The list from
// changedReferences limits the work to what this write touched.
void DataApi::checkReferences(const Caller &caller, const TableDef &table, const QVariantList &key,
                              const QStringList &changed)
{
    for (const Reference &reference : table.references()) {
        // One changed column is enough to test the whole reference: in a reference over (a, b), a
        // new b makes a new pair even if a stayed the same.
        if (std::none_of(reference.columns.cbegin(), reference.columns.cend(),
                         [&](const QString &c) { return changed.contains(c); }))
            continue;
        SqlFragment where = keyCondition(table, key);
        where.append(reference.condition(caller, table.quotedName()));
        if (_db.scalar(
                   QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table.quotedName(), where.sql),
                   where.binds)
                .isValid())
            continue;
        throw ApiError::rest(400, QStringLiteral("23503"),
                             QStringLiteral("%1 of table \"%2\" names no row within reach")
                                 .arg(reference.columns.join(QStringLiteral(", ")), table.name()),
                             QStringLiteral("A reference may only name rows of the same "
                                            "workspace that the caller can reach."));
    }
    // These checks run once all references hold, and get just the key, so they read the new values
    // from the database themselves.
    for (const TableDef::CheckedColumns &checked : table.writeChecks())
        if (std::any_of(checked.columns.cbegin(), checked.columns.cend(),
                        [&](const QString &c) { return changed.contains(c); }))
            checked.check(_db, key);
}

// Finds the rows a change will touch: those that match the filters and that the caller may reach
// with this verb. Rows out of reach are skipped silently, not refused.
QList<QVariantList> DataApi::matchingKeys(const Caller &caller, const TableDef &table,
                                          const RestQuery &query, RowAccess::Verb verb)
{
    SqlFragment where = table.rowAccess().condition(caller, verb, table.quotedName());
    where.append(query.filters());
    QStringList keyColumns;
    for (const QString &k : table.key())
        keyColumns.append(table.quotedName() + QLatin1Char('.') + quoted(k));
    QSqlQuery q =
        _db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                     .arg(keyColumns.join(QLatin1Char(',')), table.quotedName(), where.sql),
                 where.binds);
    QList<QVariantList> keys;
    // All keys are read before the first change, so a write that alters a filtered column cannot
    // add or remove rows midway.
    while (q.next()) {
        QVariantList key;
        for (int i = 0; i < table.key().size(); ++i)
            key.append(q.value(i));
        keys.append(key);
    }
    return keys;
}

// Applies one object to every matched row. The assignments are built once and shared; the rows are
// then written one by one, since the checks work on a single key.
ApiReply DataApi::update(const ApiRequest &request, const Caller &caller, const TableDef &table)
{
    const RestQuery query(request, table);
    requireVerb(caller, table, RowAccess::Update);
    const QJsonValue body = parseBody(request.body, false);
    if (!body.isObject())
        throw ApiError::rest(400, QStringLiteral("PGRST102"),
                             QStringLiteral("An update takes one JSON object"));
    requireFilter(query, "UPDATE");
    const QJsonObject object = body.toObject();
    // An empty object leaves this empty: no UPDATE is run, but the matched rows are still checked
    // and can be returned.
    SqlFragment set;
    QHash<QString, QVariant> values;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const ColumnDef *column = table.findColumn(it.key());
        if (!column || table.isComputed(it.key()))
            throw ApiError::rest(400, QStringLiteral("PGRST204"),
                                 QStringLiteral("Could not find the '%1' column of '%2' in the "
                                                "schema cache")
                                     .arg(it.key().left(80), table.name()));
        values.insert(it.key(), value_codec::fromJson(*column, it.value()));
        set.append({quoted(it.key()) + QStringLiteral(" = ?"), {values.value(it.key())}},
                   QStringLiteral(", "));
    }
    refuseServerColumns(caller, table, object.keys());

    // Opened before the keys are looked up, so the search and the changes belong to the same
    // transaction.
    Transaction tx(_db);
    const QList<QVariantList> keys = matchingKeys(caller, table, query, RowAccess::Update);
    QList<QVariantList> rows;
    for (const QVariantList &matched : keys) {
        // The returned key, not the matched one, is used for reading back, because the update may
        // have changed a key column.
        const QVariantList key = updateRow(caller, table, matched, set, values);
        if (query.returnRepresentation()) {
            if (auto row = fetchRow(caller, table, key))
                rows.append(*row);
        }
    }
    return finishChange(tx, rows, keys.size(), table, query);
}

// Shared by PATCH and by merging inserts. The order matters: the first two calls read the stored
// values and must precede the UPDATE, the last two read the result and must follow it. Returns the
// key under which the row is now found.
QVariantList DataApi::updateRow(const Caller &caller, const TableDef &table, QVariantList key,
                                const SqlFragment &set, const QHash<QString, QVariant> &values)
{
    refuseChangedCreation(caller, table, key, values);
    const QStringList changed = changedReferences(table, key, values);
    if (!set.sql.isEmpty()) {
        const SqlFragment where = keyCondition(table, key);
        _db.exec(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table.quotedName(), set.sql, where.sql),
            set.binds + where.binds);
    }
    // Follows the row to its new key: (1, 2) with a new second column of 5 becomes (1, 5). With
    // the old key the checks below would find no row and refuse a valid change.
    for (int i = 0; i < table.key().size(); ++i)
        if (values.contains(table.key().at(i)))
            key[i] = values.value(table.key().at(i));
    checkWritten(caller, table, RowAccess::Update, key);
    checkReferences(caller, table, key, changed);
    return key;
}

// Common end of update and remove. matched counts the rows changed, while rows holds those the
// caller can also read, so the two may differ. No match is no error unless a single object was
// asked for: the reply is 204, or an empty array.
ApiReply DataApi::finishChange(Transaction &tx, const QList<QVariantList> &rows, qsizetype matched,
                               const TableDef &table, const RestQuery &query)
{
    if (query.wantsObject() && matched != 1)
        throw notOneRow(matched);
    ApiReply reply =
        query.returnRepresentation() ? answerRows(200, rows, table, query) : ApiReply::empty(204);
    tx.commit();
    return reply;
}

ApiReply DataApi::remove(const ApiRequest &request, const Caller &caller, const TableDef &table)
{
    const RestQuery query(request, table);
    requireVerb(caller, table, RowAccess::Delete);
    requireFilter(query, "DELETE");
    Transaction tx(_db);
    const QList<QVariantList> keys = matchingKeys(caller, table, query, RowAccess::Delete);
    QList<QVariantList> rows;
    for (const QVariantList &key : keys) {
        if (query.returnRepresentation()) {
            // Read before the DELETE, since afterwards there is nothing left to return.
            if (auto row = fetchRow(caller, table, key))
                rows.append(*row);
        }
        // Dependents go first, while the row they belong to still exists.
        table.removeDependents(_db, key);
        const SqlFragment where = keyCondition(table, key);
        _db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table.quotedName(), where.sql),
                 where.binds);
    }
    return finishChange(tx, rows, keys.size(), table, query);
}

// Checks the parameters against the procedure's declaration, runs its handler, and turns whichever
// form of result the handler chose into a reply. A procedure that writes gets a transaction, so
// each way out below must commit it.
ApiReply DataApi::callProcedure(const ApiRequest &request, const Caller &caller,
                                const QString &name)
{
    const bool wantsObject = RestQuery::acceptsObject(request);
    const RpcRegistry::Procedure *procedure = _rpc.find(name);
    // An empty body is allowed here and means a call without parameters.
    const QJsonValue body = parseBody(request.body, true);
    if (!body.isObject())
        throw ApiError::rest(400, QStringLiteral("PGRST102"),
                             QStringLiteral("Procedure parameters are one JSON object"));
    const QJsonObject params = body.toObject();
    // One answer for three mismatches: an unknown name, an undeclared parameter and a missing
    // required one. The message lists the parameters sent, which helps to spot a misspelt one.
    auto missing = [&]() {
        return ApiError::rest(404, QStringLiteral("PGRST202"),
                              QStringLiteral("Could not find the function public.%1(%2) in the "
                                             "schema cache")
                                  .arg(name.left(80), params.keys().join(QStringLiteral(", "))));
    };
    if (!procedure)
        throw missing();
    for (const QString &key : params.keys()) {
        bool declared = false;
        for (const RpcParam &p : procedure->params)
            declared = declared || p.name == key;
        if (!declared)
            throw missing();
    }
    for (const RpcParam &p : procedure->params) {
        if (p.required && !params.contains(p.name))
            throw missing();
        // The converted value is dropped; the call is there so that a value that does not fit its
        // declared type can fail before the handler runs. The handler itself receives the
        // parameters as JSON.
        value_codec::fromJson(ColumnDef{p.name, p.type, ColumnDef::Default::None},
                              params.value(p.name));
    }

    // Stays empty for procedures that only read, hence the test before each commit.
    std::optional<Transaction> tx;
    if (!procedure->readsOnly)
        tx.emplace(_db);
    // The empty slots at the end are for the handler to fill. It can answer with ready JSON text
    // in objects, with rows of a table in rowsTable and rows, or by its return value; they are
    // looked at in that order.
    RpcCall call{_db, caller, params, _options.now(), _schema, _options, nullptr, {}, {}, 0};
    QJsonValue result = procedure->handler(call);
    if (call.objects) {
        if (wantsObject && call.objectCount != 1)
            throw notOneRow(-1);
        // The text holds the objects without surrounding brackets: a single one is sent as it is,
        // a list gets its brackets here. It is moved out, so objects must not be read after this.
        QByteArray text = wantsObject ? std::move(*call.objects) : '[' + *call.objects + ']';
        if (tx)
            tx->commit();
        return ApiReply{200, {}, std::move(text)};
    }
    if (call.rowsTable) {
        // A procedure call has no column selection, so all columns of the table are written.
        QList<const ColumnDef *> all;
        for (const ColumnDef &column : call.rowsTable->columns())
            all.append(&column);
        const JsonRowWriter writer(call.rowsTable->columns(), all);
        if (wantsObject && call.rows.size() != 1)
            throw notOneRow(-1);
        QByteArray text = wantsObject ? writer.object(call.rows.first()) : writer.array(call.rows);
        if (tx)
            tx->commit();
        return ApiReply{200, {}, std::move(text)};
    }
    // A list is unwrapped when one object was asked for and must then hold exactly one item. A
    // result that is not an array passes unchanged.
    if (wantsObject && result.isArray()) {
        if (result.toArray().size() != 1)
            throw notOneRow(-1);
        result = result.toArray().first();
    }
    if (tx)
        tx->commit();
    // Undefined means the procedure returns nothing. A JSON null is a result of its own and is
    // sent with status 200.
    if (result.isUndefined())
        return ApiReply::empty(204);
    return ApiReply{200, {}, value_codec::jsonText(result)};
}

} // namespace wexo::server
