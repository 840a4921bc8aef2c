/*
 * Turns the query string and headers of one request into the parts of an SQL statement: selected
 * columns, a condition with its bound values, an order, a limit and an offset. The constructor
 * walks the parameters once, hands each to its reader, then reads the Range, Prefer and Accept
 * headers. Tests on computed columns add no SQL; they gather in a ComputedTerms member, together
 * with the order, to be applied to rows in memory. A malformed filter, order or select ends in a
 * thrown ApiError, whereas unknown Prefer tokens and unrecognised Range headers are ignored.
 */
#include "rest/rest_query.h"

#include "api/api_error.h"
#include "sql/value_codec.h"

#include <QRegularExpression>

#include <limits>

namespace wexo::server {

namespace {

// The store refuses a condition nested deeper than 1000 terms or an order of more than 2000,
// and prepares a statement in time that grows with the square of its bound values: a query
// beyond these is refused before it ties the server up.
constexpr int maxTerms = 100;
// Applies to the whole query, so several "in" lists share this allowance; the constructor checks
// it once all parameters are read.
constexpr int maxValues = 1000;

// Does not return, so callers can end a branch with it and need no value to give back. The echoed
// text is cut to 120 characters to keep the answer short.
[[noreturn]] void parseError(const QString &what, const QString &text)
{
    throw ApiError::rest(400, QStringLiteral("PGRST100"),
                         QStringLiteral("\"failed to parse %1 (%2)\"").arg(what, text.left(120)));
}

// Splits "a,b,\"c,d\"" at commas outside double quotes, unquoting quoted items.
QStringList splitList(const QString &text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    // Remembers that the item had quotes: its spaces are then kept and an empty "" still counts as
    // an item, while a bare item is trimmed.
    bool wasQuoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            wasQuoted = true;
        } else if (c == QLatin1Char('\\') && quoted && i + 1 < text.size()) {
            // Inside quotes a backslash takes the next character as it stands, so \" does not
            // close the item.
            current += text.at(++i);
        } else if (c == QLatin1Char(',') && !quoted) {
            items.append(wasQuoted ? current : current.trimmed());
            current.clear();
            wasQuoted = false;
        } else {
            current += c;
        }
    }
    if (quoted)
        parseError(QStringLiteral("list"), text);
    // Empty text gives an empty list, but "a," gives two items, the second one empty, because a
    // comma has already closed the first.
    if (!current.isEmpty() || wasQuoted || !items.isEmpty())
        items.append(wasQuoted ? current : current.trimmed());
    return items;
}

// Splits the inside of a logic tree, "a.eq.1,and(b.in.(1,2),c.is.null)", at the commas that
// are neither quoted nor inside parentheses.
QStringList splitTerms(const QString &text)
{
    // Quotes and backslashes stay in the pieces, since a nested tree is split again and
    // condition() unquotes the operands only at the end.
    QStringList items;
    qsizetype start = 0;
    // A closing parenthesis that would bring this below zero is refused at once, so "a),(b" fails
    // although its parentheses balance in number.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && quoted)
            ++i;
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            parseError(QStringLiteral("logic tree"), text);
        else if (c == QLatin1Char(',') && depth == 0) {
            items.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    if (quoted || depth != 0)
        parseError(QStringLiteral("logic tree"), text);
    // The last term has no comma after it. Empty text therefore gives one empty term, which
    // logicTree() refuses for lack of a dot.
    items.append(text.mid(start));
    return items;
}

// A nested "and(...)" deeper than this is refused like an overlong condition.
constexpr int maxTreeDepth = 8;

// The column name goes between the quotes without escaping, so pass the name from a found
// ColumnDef, not text from the request.
QString qualified(const TableDef &table, const QString &column)
{
    return table.quotedName() + QStringLiteral(".\"") + column + QLatin1Char('"');
}

} // namespace

// Keeps a reference to the table and pointers to its columns, so the declaration must outlive the
// query.
RestQuery::RestQuery(const ApiRequest &request, const TableDef &table)
    : _table(table)
{
    bool selectGiven = false;
    for (const auto &[key, value] : request.query) {
        if (key == QLatin1String("select")) {
            readSelect(value);
            selectGiven = true;
        } else if (key == QLatin1String("order")) {
            readOrder(value);
        } else if (key == QLatin1String("limit") || key == QLatin1String("offset")) {
            const std::optional<qint64> n = value_codec::integerOf(value);
            if (!n || *n < 0)
                parseError(key, value);
            if (key == QLatin1String("limit"))
                _limit = *n;
            else
                _offset = *n;
        } else if (key == QLatin1String("on_conflict")) {
            for (const QString &name : splitList(value))
                _onConflict.append(storedColumn(name).name);
        } else if (key == QLatin1String("columns")) {
            // A repeated "columns" replaces the earlier list, unlike "on_conflict", whose names
            // add up.
            _columns.clear();
            for (const QString &name : splitList(value))
                _columns.append(storedColumn(name).name);
            if (_columns.isEmpty())
                parseError(QStringLiteral("columns parameter"), value);
        } else if (key == QLatin1String("or") || key == QLatin1String("and") ||
                   key == QLatin1String("not.or") || key == QLatin1String("not.and")) {
            // The key itself is the operator: or=(a.eq.1,b.eq.2) arrives as op "or" with the
            // parenthesised text.
            _filters.append(logicTree(key, value, 0));
        } else {
            // Any other key is taken as a column name, so a misspelt parameter is answered as a
            // column that does not exist.
            readFilter(key, value);
        }
    }
    // SQL binds and the list values held for computed columns count together: two lists of 600
    // values are refused although each alone would fit.
    if (_filters.binds.size() + _memoryValues > maxValues)
        parseError(QStringLiteral("filters"),
                   QStringLiteral("more than %1 values in all").arg(maxValues));
    if (!selectGiven)
        readSelect(QStringLiteral("*"));
    // Must follow the loop: a Range header replaces the offset parameter and is combined with the
    // limit already read.
    readRange(request);
    readPrefer(request.header("prefer"));
    _wantsObject = acceptsObject(request);
}

bool RestQuery::acceptsObject(const ApiRequest &request)
{
    const QByteArray accept = request.header("accept");
    // The object type wins even when the header also lists plain JSON.
    if (accept.contains("application/vnd.pgrst.object"))
        return true;
    if (accept.isEmpty() || accept.contains("application/json") || accept.contains("*/*"))
        return false;
    throw ApiError::rest(406, QStringLiteral("PGRST107"),
                         QStringLiteral("None of these media types are available: %1")
                             .arg(QString::fromLatin1(accept.left(120))));
}

const ColumnDef &RestQuery::storedColumn(const QString &name) const
{
    // A computed column gets the same refusal as an unknown one, because these names are used for
    // writing and for conflict targets.
    const ColumnDef *column = _table.findColumn(name);
    if (!column || _table.isComputed(name))
        throw ApiError::rest(
            400, QStringLiteral("42703"),
            QStringLiteral("column %1.%2 does not exist").arg(_table.name(), name.left(80)));
    return *column;
}

void RestQuery::readSelect(const QString &text)
{
    // A later select replaces an earlier one instead of adding to it.
    _selected.clear();
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        if (name == QLatin1String("*")) {
            // The star may stand beside names and duplicates are kept, so "*,id" selects id twice.
            for (const ColumnDef &c : _table.columns())
                _selected.append(&c);
            continue;
        }
        // Admits bare lower-case names only; aliases, casts, embedded tables and the empty item
        // after a trailing comma fail as parse errors.
        static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        if (!plainName.match(name).hasMatch())
            parseError(QStringLiteral("select parameter"), text);
        const ColumnDef *column = _table.findColumn(name);
        if (!column)
            throw ApiError::rest(
                400, QStringLiteral("42703"),
                QStringLiteral("column %1.%2 does not exist").arg(_table.name(), name));
        _selected.append(column);
    }
}

const ColumnDef &RestQuery::queryColumn(const QString &name) const
{
    const ColumnDef *column = _table.findColumn(name);
    if (!column)
        throw ApiError::rest(
            400, QStringLiteral("42703"),
            QStringLiteral("column %1.%2 does not exist").arg(_table.name(), name.left(80)));
    return *column;
}

void RestQuery::readFilter(const QString &name, const QString &text)
{
    _filters.append(condition(name, text, false));
}

SqlFragment RestQuery::logicTree(const QString &op, const QString &text, int depth)
{
    // For example, "not.or" with "(a.eq.1,b.gt.2)" becomes NOT (("a" = ?) OR ("b" > ?)), each
    // column prefixed with its table.
    const bool negated = op.startsWith(QLatin1String("not."));
    const QString joiner =
        op.endsWith(QLatin1String("or")) ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    // The outermost tree has depth 0, so depths 0 to 8 are accepted and the next level is refused
    // before its terms are split, which bounds the recursion.
    if (depth > maxTreeDepth || !text.startsWith(QLatin1Char('(')) ||
        !text.endsWith(QLatin1Char(')')))
        parseError(QStringLiteral("logic tree"), text);
    SqlFragment tree;
    for (const QString &raw : splitTerms(text.mid(1, text.size() - 2))) {
        const QString term = raw.trimmed();
        static const QRegularExpression nested(QStringLiteral("^((?:not\\.)?(?:and|or))(\\(.*)$"));
        const auto match = nested.match(term);
        SqlFragment part;
        if (match.hasMatch()) {
            part = logicTree(match.captured(1), match.captured(2), depth + 1);
        } else {
            // The first dot ends the column name and later dots belong to the test: "price.eq.1.5"
            // gives "price" and "eq.1.5". A term that begins with a dot has no column and is
            // refused.
            const qsizetype dot = term.indexOf(QLatin1Char('.'));
            if (dot <= 0)
                parseError(QStringLiteral("logic tree"), text);
            part = condition(term.left(dot), term.mid(dot + 1), true);
        }
        // The parentheses keep a nested OR intact beside an AND. The binds travel with their SQL
        // so that they stay in the order of the question marks.
        tree.append({QLatin1Char('(') + part.sql + QLatin1Char(')'), part.binds}, joiner);
    }
    if (tree.sql.isEmpty())
        parseError(QStringLiteral("logic tree"), text);
    tree.sql =
        (negated ? QStringLiteral("NOT (") : QStringLiteral("(")) + tree.sql + QLatin1Char(')');
    return tree;
}

SqlFragment RestQuery::condition(const QString &name, const QString &text, bool inTree)
{
    // Counts terms across the whole query, nested ones included. hasFilters() reads the same
    // counter, so a test on a computed column counts as a filter although it leaves no SQL.
    if (++_filterCount > maxTerms)
        parseError(QStringLiteral("filters"), QStringLiteral("more than %1").arg(maxTerms));
    const bool negated = text.startsWith(QLatin1String("not."));
    const QString test = negated ? text.mid(4) : text;
    const ColumnDef &column = queryColumn(name);
    const bool computed = column.computed;
    // Computed columns are tested on the scored rows, one plain condition after another.
    if (computed && (negated || inTree))
        throw ApiError::rest(400, QStringLiteral("PGRST100"),
                             QStringLiteral("\"failed to parse filter (%1)\": the computed column "
                                            "%2 takes no not. and stands in no logic tree")
                                 .arg(text.left(120), column.name));
    // Splits at the first dot only, so "eq.1.5" gives the operator "eq" and the operand "1.5".
    // Text without a dot matches no branch below and is refused.
    const qsizetype dot = test.indexOf(QLatin1Char('.'));
    const QString op = dot < 0 ? test : test.left(dot);
    QString operand = dot < 0 ? QString() : test.mid(dot + 1);
    const QString lhs = qualified(_table, column.name);
    using Op = ComputedTerms::Op;

    // Pairs each operator's SQL symbol with its in-memory counterpart, so stored and computed
    // columns accept the same words.
    static const QHash<QString, std::pair<QString, Op>> comparisons{
        {QStringLiteral("eq"), {QStringLiteral("="), Op::Eq}},
        {QStringLiteral("neq"), {QStringLiteral("<>"), Op::Neq}},
        {QStringLiteral("gt"), {QStringLiteral(">"), Op::Gt}},
        {QStringLiteral("gte"), {QStringLiteral(">="), Op::Gte}},
        {QStringLiteral("lt"), {QStringLiteral("<"), Op::Lt}},
        {QStringLiteral("lte"), {QStringLiteral("<="), Op::Lte}}};
    SqlFragment out;
    if (dot >= 0 && comparisons.contains(op)) {
        // Inside a logic tree a value with a comma or parenthesis comes quoted.
        if (inTree && operand.size() >= 2 && operand.startsWith(QLatin1Char('"')) &&
            operand.endsWith(QLatin1Char('"')))
            operand = splitList(operand).value(0);
        const auto &[sql, memoryOp] = comparisons.value(op);
        const QVariant value = value_codec::fromText(column, operand);
        // The test waits in _computed under the column's index, and the empty fragment leaves the
        // SQL condition without it.
        if (computed) {
            _computed.addTest(columnIndex(column), memoryOp, {value});
            return {};
        }
        out = {lhs + QLatin1Char(' ') + sql + QStringLiteral(" ?"), {value}};
    } else if (dot >= 0 && op == QLatin1String("in")) {
        if (!operand.startsWith(QLatin1Char('(')) || !operand.endsWith(QLatin1Char(')')))
            parseError(QStringLiteral("filter"), text);
        const QStringList items = splitList(operand.mid(1, operand.size() - 2));
        QVariantList values;
        for (const QString &item : items)
            values.append(value_codec::fromText(column, item));
        if (computed) {
            _computed.addTest(columnIndex(column), Op::In, values);
            // Only lists are added here; single comparisons are already bounded by maxTerms.
            _memoryValues += values.size();
            return {};
        }
        // An empty list matches no row, so "not.in.()" becomes NOT (1 = 0) and matches every row.
        if (items.isEmpty()) {
            out = {QStringLiteral("1 = 0"), {}};
        } else {
            out = {lhs + QStringLiteral(" IN ("), values};
            // Writes one placeholder per value: three items give IN (?, ?, ?).
            for (int i = 0; i < items.size(); ++i)
                out.sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            out.sql += QLatin1Char(')');
        }
    } else if (dot >= 0 && op == QLatin1String("is")) {
        // The operand is looked up rather than copied, so just these three keywords can reach the
        // SQL text.
        static const QHash<QString, std::pair<QString, Op>> tests{
            {QStringLiteral("null"), {QStringLiteral("NULL"), Op::IsNull}},
            {QStringLiteral("true"), {QStringLiteral("TRUE"), Op::IsTrue}},
            {QStringLiteral("false"), {QStringLiteral("FALSE"), Op::IsFalse}}};
        if (!tests.contains(operand))
            parseError(QStringLiteral("filter"), text);
        if (computed) {
            _computed.addTest(columnIndex(column), tests.value(operand).second, {});
            return {};
        }
        out = {lhs + QStringLiteral(" IS ") + tests.value(operand).first, {}};
    } else {
        parseError(QStringLiteral("filter"), text);
    }
    // SQL's three-valued logic still applies: "not.eq.5" leaves out rows whose column is null,
    // since NOT of unknown stays unknown.
    if (negated)
        out.sql = QStringLiteral("NOT (") + out.sql + QLatin1Char(')');
    return out;
}

void RestQuery::readOrder(const QString &text)
{
    // Without an order parameter this method does not run, and both order strings stay empty.
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() > maxTerms)
        parseError(QStringLiteral("order parameter"),
                   QStringLiteral("more than %1 terms").arg(maxTerms));
    QStringList terms;
    // Direction of the first ordered column that defaults to the current time; further such
    // columns do not change it.
    std::optional<bool> insertedDescending;
    for (const QString &item : items) {
        const QStringList parts = item.trimmed().split(QLatin1Char('.'));
        const ColumnDef &column = queryColumn(parts.first());
        QString direction = QStringLiteral("ASC");
        QString nulls;
        // Modifiers may come in either sequence, and a repeated one overrides the one before it.
        for (int i = 1; i < parts.size(); ++i) {
            const QString &p = parts.at(i);
            if (p == QLatin1String("asc") || p == QLatin1String("desc"))
                direction = p.toUpper();
            else if (p == QLatin1String("nullsfirst"))
                nulls = QStringLiteral("NULLS FIRST");
            else if (p == QLatin1String("nullslast"))
                nulls = QStringLiteral("NULLS LAST");
            else
                parseError(QStringLiteral("order parameter"), text);
        }
        const bool descending = direction == QLatin1String("DESC");
        if (column.fill == ColumnDef::Default::Now && !insertedDescending)
            insertedDescending = descending;
        // Stored columns are recorded too, because a single computed term moves the whole sort
        // into memory, where every term is needed.
        _computed.addOrder(
            columnIndex(column),
            {.descending = descending,
             .nullsFirst = nulls.isEmpty() ? descending : nulls == QLatin1String("NULLS FIRST")});
        if (column.computed)
            _computed.orderInMemory();
        // Without an explicit choice nulls sort as large values, as in the hosted database. A
        // column that never holds null needs no placement, which lets the store follow an index.
        if (nulls.isEmpty() && !column.notNull)
            nulls = descending ? QStringLiteral("NULLS FIRST") : QStringLiteral("NULLS LAST");
        terms.append(qualified(_table, column.name) + QLatin1Char(' ') + direction +
                     (nulls.isEmpty() ? QString() : QLatin1Char(' ') + nulls));
    }
    // Rows stamped in the same millisecond tie on their insertion time, where the hosted
    // database's microseconds tell them apart; the store's own row number keeps insertion
    // order among them, in the direction asked of that time ("oldest first" stays true).
    // A view has no row number of its own.
    if (!_table.isView()) {
        // Kept apart from the full order because orderSql() returns it alone when rows are sorted
        // in memory. It runs ascending when no insertion time is among the terms.
        _tieBreakSql =
            _table.quotedName() + QStringLiteral(".rowid") +
            (insertedDescending.value_or(false) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        terms.append(_tieBreakSql);
    }
    _orderSql = terms.join(QStringLiteral(", "));
}

qsizetype RestQuery::columnIndex(const ColumnDef &column) const
{
    // The reference must point into the table's own column list; a copied ColumnDef would give a
    // meaningless index.
    return &column - _table.columns().constData();
}

void RestQuery::readRange(const ApiRequest &request)
{
    // Takes "0-9", "items=0-9" and the open-ended "10-". A missing header or another form leaves
    // limit and offset as they were.
    static const QRegularExpression range(QStringLiteral("^(?:items=)?(\\d+)-(\\d*)$"));
    const auto match = range.match(QString::fromLatin1(request.header("range")).trimmed());
    if (!match.hasMatch())
        return;
    const auto unsatisfiable = [] {
        return ApiError::rest(416, QStringLiteral("PGRST103"),
                              QStringLiteral("Requested range not satisfiable"));
    };
    // The pattern admits digits of any length, so each conversion must still be checked for
    // overflow.
    bool ok = false;
    const qint64 first = match.captured(1).toLongLong(&ok);
    if (!ok)
        throw unsatisfiable();
    _offset = first;
    if (!match.captured(2).isEmpty()) {
        const qint64 last = match.captured(2).toLongLong(&ok);
        // A span that does not fit would wrap negative, which the store reads as no limit.
        if (!ok || last < first || last - first == std::numeric_limits<qint64>::max())
            throw unsatisfiable();
        // Both ends are inclusive: "10-19" gives offset 10 and a span of 10.
        const qint64 span = last - first + 1;
        // The smaller bound wins, so limit=5 with "0-9" still returns at most 5 rows.
        _limit = _limit ? std::min(*_limit, span) : span;
    }
}

void RestQuery::readPrefer(const QByteArray &header)
{
    // Tokens must match exactly, in lower case and without spaces around the equals sign. Of two
    // resolution tokens the later one counts.
    for (const QByteArray &raw : header.split(',')) {
        const QByteArray token = raw.trimmed();
        if (token == "return=representation")
            _representation = true;
        else if (token == "resolution=merge-duplicates")
            _resolution = Resolution::Merge;
        else if (token == "resolution=ignore-duplicates")
            _resolution = Resolution::Ignore;
        else if (token == "count=exact")
            _countExact = true;
        else if (token == "missing=default")
            _missingDefault = true;
    }
}

} // namespace wexo::server
