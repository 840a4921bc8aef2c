#pragma once

#include "sql/table_def.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QVariantList>

namespace wexo::server {

class Database;

// Reading declared rows out of the store, shared by the data API and the procedures.
namespace row_reader {

QList<const ColumnDef *> storedColumns(const TableDef &table);
// The quoted, table-qualified list of the columns, for a SELECT.
QString columnList(const TableDef &table, const QList<const ColumnDef *> &columns);
QJsonObject read(const QSqlQuery &q, const QList<const ColumnDef *> &columns);
// The row selected with storedColumns() by the table's column positions, computed columns
// left invalid for the view to fill.
QVariantList values(const QSqlQuery &q, const TableDef &table);
// "t"."k1" = ? AND "t"."k2" = ? for the table's key.
QString keyCondition(const TableDef &table);
// The stored row with this key, without any access rule (server-side use), or an empty object.
QJsonObject byKey(Database &db, const TableDef &table, const QVariantList &key);

} // namespace row_reader

} // namespace wexo::server
