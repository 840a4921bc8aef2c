#include "rest/rest_query.h"

#include "front/api_error.h"
#include "sql/value_codec.h"

#include <QRegularExpression>

namespace wexo::server {

namespace {

// The store refuses a condition nested deeper than 1000 terms or an order of more than 2000,
// and prepares a statement in time that grows with the square of its bound values: a query
// beyond these is refused before it ties the server up.
constexpr int maxTerms = 100;
constexpr int maxValues = 1000;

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
    bool wasQuoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            wasQuoted = true;
        } else if (c == QLatin1Char('\\') && quoted && i + 1 < text.size()) {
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
    if (!current.isEmpty() || wasQuoted || !items.isEmpty())
        items.append(wasQuoted ? current : current.trimmed());
    return items;
}

// Splits the inside of a logic tree, "a.eq.1,and(b.in.(1,2),c.is.null)", at the commas that
// are neither quoted nor inside parentheses.
QStringList splitTerms(const QString &text)
{
    QStringList items;
    qsizetype start = 0;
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
    items.append(text.mid(start));
    return items;
}

// A nested "and(...)" deeper than this is refused like an overlong condition.
constexpr int maxTreeDepth = 8;

QString qualified(const TableDef &table, const QString &column)
{
    return table.quotedName() + QStringLiteral(".\"") + column + QLatin1Char('"');
}

} // namespace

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
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0)
                parseError(key, value);
            if (key == QLatin1String("limit"))
                _limit = n;
            else
                _offset = n;
        } else if (key == QLatin1String("on_conflict")) {
            for (const QString &name : splitList(value))
                _onConflict.append(storedColumn(name).name);
        } else if (key == QLatin1String("columns")) {
            _columns.clear();
            for (const QString &name : splitList(value))
                _columns.append(storedColumn(name).name);
            if (_columns.isEmpty())
                parseError(QStringLiteral("columns parameter"), value);
        } else if (key == QLatin1String("or") || key == QLatin1String("and") ||
                   key == QLatin1String("not.or") || key == QLatin1String("not.and")) {
            _filters.append(logicTree(key, value, 0));
        } else {
            readFilter(key, value);
        }
    }
    if (_filters.binds.size() > maxValues)
        parseError(QStringLiteral("filters"),
                   QStringLiteral("more than %1 values in all").arg(maxValues));
    if (!selectGiven)
        readSelect(QStringLiteral("*"));
    readRange(request);
    readPrefer(request.header("prefer"));
    _wantsObject = acceptsObject(request);
}

bool RestQuery::acceptsObject(const ApiRequest &request)
{
    const QByteArray accept = request.header("accept");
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
    const ColumnDef *column = _table.findColumn(name);
    if (!column || _table.isComputed(name))
        throw ApiError::rest(
            400, QStringLiteral("42703"),
            QStringLiteral("column %1.%2 does not exist").arg(_table.name(), name.left(80)));
    return *column;
}

void RestQuery::readSelect(const QString &text)
{
    _selected.clear();
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        if (name == QLatin1String("*")) {
            for (const ColumnDef &c : _table.columns())
                _selected.append(&c);
            continue;
        }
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

void RestQuery::readFilter(const QString &name, const QString &text)
{
    _filters.append(condition(name, text));
}

SqlFragment RestQuery::logicTree(const QString &op, const QString &text, int depth)
{
    const bool negated = op.startsWith(QLatin1String("not."));
    const QString joiner =
        op.endsWith(QLatin1String("or")) ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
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
            const qsizetype dot = term.indexOf(QLatin1Char('.'));
            if (dot <= 0)
                parseError(QStringLiteral("logic tree"), text);
            part = condition(term.left(dot), term.mid(dot + 1), true);
        }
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
    if (++_filterCount > maxTerms)
        parseError(QStringLiteral("filters"), QStringLiteral("more than %1").arg(maxTerms));
    if (text.startsWith(QLatin1String("not."))) {
        const SqlFragment inner = condition(name, text.mid(4), inTree);
        return {QStringLiteral("NOT (") + inner.sql + QLatin1Char(')'), inner.binds};
    }
    const ColumnDef &column = storedColumn(name);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString op = dot < 0 ? text : text.left(dot);
    const QString operand = dot < 0 ? QString() : text.mid(dot + 1);
    const QString lhs = qualified(_table, column.name);

    static const QHash<QString, QString> comparisons{
        {QStringLiteral("eq"), QStringLiteral("=")}, {QStringLiteral("neq"), QStringLiteral("<>")},
        {QStringLiteral("gt"), QStringLiteral(">")}, {QStringLiteral("gte"), QStringLiteral(">=")},
        {QStringLiteral("lt"), QStringLiteral("<")}, {QStringLiteral("lte"), QStringLiteral("<=")}};
    if (dot >= 0 && comparisons.contains(op)) {
        // Inside a logic tree a value with a comma or parenthesis comes quoted.
        const QString value = inTree && operand.size() >= 2 &&
                                      operand.startsWith(QLatin1Char('"')) &&
                                      operand.endsWith(QLatin1Char('"'))
                                  ? splitList(operand).value(0)
                                  : operand;
        return {lhs + QLatin1Char(' ') + comparisons.value(op) + QStringLiteral(" ?"),
                {value_codec::fromText(column, value)}};
    }
    if (dot >= 0 && op == QLatin1String("in")) {
        if (!operand.startsWith(QLatin1Char('(')) || !operand.endsWith(QLatin1Char(')')))
            parseError(QStringLiteral("filter"), text);
        const QStringList items = splitList(operand.mid(1, operand.size() - 2));
        if (items.isEmpty())
            return {QStringLiteral("1 = 0"), {}};
        SqlFragment in{lhs + QStringLiteral(" IN ("), {}};
        for (int i = 0; i < items.size(); ++i) {
            in.sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            in.binds.append(value_codec::fromText(column, items.at(i)));
        }
        in.sql += QLatin1Char(')');
        return in;
    }
    if (dot >= 0 && op == QLatin1String("is")) {
        static const QHash<QString, QString> tests{
            {QStringLiteral("null"), QStringLiteral("NULL")},
            {QStringLiteral("true"), QStringLiteral("TRUE")},
            {QStringLiteral("false"), QStringLiteral("FALSE")}};
        if (!tests.contains(operand))
            parseError(QStringLiteral("filter"), text);
        return {lhs + QStringLiteral(" IS ") + tests.value(operand), {}};
    }
    parseError(QStringLiteral("filter"), text);
}

void RestQuery::readOrder(const QString &text)
{
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() > maxTerms)
        parseError(QStringLiteral("order parameter"),
                   QStringLiteral("more than %1 terms").arg(maxTerms));
    QStringList terms;
    for (const QString &item : items) {
        const QStringList parts = item.trimmed().split(QLatin1Char('.'));
        const ColumnDef &column = storedColumn(parts.first());
        QString direction = QStringLiteral("ASC");
        QString nulls;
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
        // Without an explicit choice nulls sort as large values, as in the hosted database. A
        // column that never holds null needs no placement, which lets the store follow an index.
        if (nulls.isEmpty() && !column.notNull)
            nulls = direction == QLatin1String("ASC") ? QStringLiteral("NULLS LAST")
                                                      : QStringLiteral("NULLS FIRST");
        terms.append(qualified(_table, column.name) + QLatin1Char(' ') + direction +
                     (nulls.isEmpty() ? QString() : QLatin1Char(' ') + nulls));
    }
    _orderSql = terms.join(QStringLiteral(", "));
}

void RestQuery::readRange(const ApiRequest &request)
{
    static const QRegularExpression range(QStringLiteral("^(?:items=)?(\\d+)-(\\d*)$"));
    const auto match = range.match(QString::fromLatin1(request.header("range")).trimmed());
    if (!match.hasMatch())
        return;
    const qint64 first = match.captured(1).toLongLong();
    _offset = first;
    if (!match.captured(2).isEmpty()) {
        const qint64 last = match.captured(2).toLongLong();
        if (last < first)
            throw ApiError::rest(416, QStringLiteral("PGRST103"),
                                 QStringLiteral("Requested range not satisfiable"));
        const qint64 span = last - first + 1;
        _limit = _limit ? std::min(*_limit, span) : span;
    }
}

void RestQuery::readPrefer(const QByteArray &header)
{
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
