#pragma once

#include "sql/migration.h"
#include "sql/table_def.h"

#include <QHash>
#include <QList>

namespace wexo::server {

class Database;

// The declared schema: the versioned migrations that build the store and the tables and views
// the data API may reach.
class Schema
{
public:
    void addMigration(Migration migration);
    void addTable(TableDef table);

    const TableDef *table(const QString &name) const;
    // The declared table to refine after it was added; null when there is none.
    TableDef *editTable(const QString &name);
    QStringList tableNames() const { return _tables.keys(); }
    const QList<Migration> &migrations() const { return _migrations; }
    // Checks that every declared, stored column exists in the migrated store, so a declaration
    // and its migration cannot drift apart unnoticed.
    bool verify(Database &db, QString *error) const;

private:
    QList<Migration> _migrations;
    QHash<QString, TableDef> _tables;
};

} // namespace wexo::server
