/*
 * Builds the column list and key condition for reading a declared table, and turns result rows
 * into JSON objects or value lists. Values are matched by position, so the SELECT must list the
 * columns in the order storedColumns() gives.
 */
#include "sql/row_reader.h"

#include "sql/database.h"
#include "sql/value_codec.h"

namespace wexo::server {

namespace row_reader {

QList<const ColumnDef *> storedColumns(const TableDef &table)
{
    QList<const ColumnDef *> columns;
    for (const ColumnDef &c : table.columns())
        if (!table.isComputed(c.name))
            columns.append(&c);
    return columns;
}

QString columnList(const TableDef &table, const QList<const ColumnDef *> &columns)
{
    QStringList names;
    for (const ColumnDef *c : columns)
        names.append(table.quotedName() + QStringLiteral(".\"") + c->name + QLatin1Char('"'));
    return names.join(QStringLiteral(", "));
}

QJsonObject read(const QSqlQuery &q, const QList<const ColumnDef *> &columns)
{
    QJsonObject row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i)->name, value_codec::toJson(columns.at(i)->type, q.value(i)));
    return row;
}

QVariantList values(const QSqlQuery &q, const TableDef &table)
{
    QVariantList row;
    row.reserve(table.columns().size());
    // Counts result columns only: with a, computed b and c, the query's values 0 and 1 land at
    // positions 0 and 2.
    int stored = 0;
    for (const ColumnDef &c : table.columns())
        row.append(c.computed ? QVariant() : q.value(stored++));
    return row;
}

// Binds must follow the order of table.key(). A table without key columns would give an empty
// condition.
QString keyCondition(const TableDef &table)
{
    QStringList terms;
    for (const QString &k : table.key())
        terms.append(table.quotedName() + QStringLiteral(".\"") + k + QStringLiteral("\" = ?"));
    return terms.join(QStringLiteral(" AND "));
}

QJsonObject byKey(Database &db, const TableDef &table, const QVariantList &key)
{
    const auto columns = storedColumns(table);
    // Columns are qualified with quotedName(), so source() has to make the rows available under
    // that name.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                              .arg(columnList(table, columns), table.source(), keyCondition(table)),
                          key);
    return q.next() ? read(q, columns) : QJsonObject();
}

} // namespace row_reader

} // namespace wexo::server
