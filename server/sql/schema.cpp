/*
 * Collects migrations in the order they are added and declared tables by name, then tests the
 * declarations against a live database. Pointers from table() and editTable() lead into the hash,
 * so none may be held across a later addTable(), which can move the entries.
 */
#include "sql/schema.h"

#include "api/api_error.h"
#include "sql/database.h"

namespace wexo::server {

void Schema::addMigration(Migration migration)
{
    for (const Migration &m : _migrations)
        Q_ASSERT_X(m.version != migration.version, "Schema", "duplicate migration version");
    _migrations.append(std::move(migration));
}

void Schema::addTable(TableDef table)
{
    // The name is copied before the table is handed over; a second table of the same name replaces
    // the first.
    const QString name = table.name();
    _tables.insert(name, std::move(table));
}

const TableDef *Schema::table(const QString &name) const
{
    const auto it = _tables.constFind(name);
    return it == _tables.constEnd() ? nullptr : &it.value();
}

TableDef *Schema::editTable(const QString &name)
{
    const auto it = _tables.find(name);
    return it == _tables.end() ? nullptr : &it.value();
}

bool Schema::verify(Database &db, QString *error) const
{
    for (const TableDef &table : _tables) {
        QStringList columns;
        for (const ColumnDef &c : table.columns())
            if (!table.isComputed(c.name))
                columns.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
        try {
            // LIMIT 0 fetches no rows: a table t with columns a and b gives SELECT "a","b" FROM
            // "t" LIMIT 0, run only to see whether the database accepts it.
            db.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0")
                        .arg(columns.join(QLatin1Char(',')), table.source()));
        } catch (const ApiError &) {
            *error = QStringLiteral("declared table %1 does not match the store").arg(table.name());
            return false;
        }
    }
    return true;
}

} // namespace wexo::server
