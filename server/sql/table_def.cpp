/*
 * Builds a table's declaration through chained setters, then answers lookups on it and runs the
 * callbacks registered with it. The setters that refine columns edit entries already in the list,
 * so a column has to be declared before constantDefault(), notNull() or written() names it.
 * Pointers from findColumn() lead into that same list and must not outlive a further column() or
 * computed() call.
 */
#include "sql/table_def.h"

#include <algorithm>
#include <utility>

namespace wexo::server {

TableDef::TableDef(QString name)
    : _name(std::move(name))
{}

TableDef &TableDef::column(const QString &name, ColumnType type, ColumnDef::Default fill)
{
    _columns.append(ColumnDef{name, type, fill});
    return *this;
}

TableDef &TableDef::constantDefault(const QString &column, const QVariant &value)
{
    for (ColumnDef &c : _columns) {
        if (c.name == column) {
            c.fill = ColumnDef::Default::Constant;
            c.constant = value;
        }
    }
    return *this;
}

TableDef &TableDef::notNull(const QStringList &columns)
{
    // Marks only add up: a column marked by an earlier call stays marked, and a name that matches
    // no column is passed over.
    for (ColumnDef &c : _columns)
        c.notNull = c.notNull || columns.contains(c.name);
    return *this;
}

TableDef &TableDef::primaryKey(const QStringList &columns)
{
    _key = columns;
    return *this;
}

TableDef &TableDef::unique(const QStringList &columns)
{
    // Each call adds a separate set of columns, whereas primaryKey() replaces the set given
    // before.
    _uniques.append(columns);
    return *this;
}

TableDef &TableDef::access(RowAccess rule)
{
    _access = std::move(rule);
    return *this;
}

TableDef &TableDef::reference(const QStringList &columns, Reference::Condition condition)
{
    _references.append(Reference{columns, std::move(condition)});
    return *this;
}

TableDef &TableDef::view(const QString &selectSql)
{
    _viewSql = selectSql;
    return *this;
}

TableDef &TableDef::computed(const QString &name, ColumnType type)
{
    // The name goes into both lists: _columns gives the value its position in a row, which
    // decorators rely on, and _computed is what isComputed() searches.
    _columns.append(ColumnDef{name, type, ColumnDef::Default::None, true});
    _computed.append(name);
    return *this;
}

TableDef &TableDef::cascade(Cascade cascade)
{
    _cascades.append(std::move(cascade));
    return *this;
}

TableDef &TableDef::checkWrites(const QStringList &columns, WriteCheck check)
{
    _writeChecks.append(CheckedColumns{columns, std::move(check)});
    return *this;
}

TableDef &TableDef::written(const QStringList &columns, ColumnDef::Writer writer)
{
    for (const QString &name : columns) {
        auto it = std::find_if(_columns.begin(), _columns.end(),
                               [&](const ColumnDef &c) { return c.name == name; });
        Q_ASSERT_X(it != _columns.end(), "TableDef::written", "undeclared column");
        // Where assertions are compiled out, this test keeps an undeclared name from writing
        // through end().
        if (it != _columns.end())
            it->writer = writer;
    }
    return *this;
}

void TableDef::removeDependents(Database &db, const QVariantList &key) const
{
    for (const Cascade &c : _cascades)
        c(db, key);
}

TableDef &TableDef::decorator(Decorator decorator)
{
    _decorators.append(std::move(decorator));
    return *this;
}

const ColumnDef *TableDef::findColumn(const QString &name) const
{
    for (const ColumnDef &c : _columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool TableDef::isComputed(const QString &name) const
{
    return _computed.contains(name);
}

QString TableDef::quotedName() const
{
    return QLatin1Char('"') + _name + QLatin1Char('"');
}

QString TableDef::source() const
{
    if (_viewSql.isEmpty())
        return quotedName();
    // The subquery takes the view's own name as alias, so conditions qualified with quotedName()
    // work alike for tables and views: (SELECT ...) AS "v".
    return QLatin1Char('(') + _viewSql + QStringLiteral(") AS ") + quotedName();
}

void TableDef::decorate(QList<QVariantList> &rows, const ViewFacts &context) const
{
    if (rows.isEmpty())
        return;
    // Decorators run in the order they were added, so a later one sees the values an earlier one
    // filled in.
    for (const Decorator &d : _decorators)
        d(rows, context);
}

} // namespace wexo::server
