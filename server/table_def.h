#pragma once

#include "caller.h"
#include "row_access.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class ColumnType { Text, Integer, Real, Boolean, Json, Timestamp, Date };

// One declared column. Defaults that depend on the request (now, a new id, the caller) are
// filled in here; constant defaults live in the table's SQL.
struct ColumnDef
{
    enum class Default { None, Now, Uuid, Caller };

    QString name;
    ColumnType type = ColumnType::Text;
    Default fill = Default::None;
};

// A table or read-only view the data API may reach. Anything not declared here does not exist
// for a client.
class TableDef
{
public:
    // Extra columns a view computes per row after the query (not filterable or orderable).
    using Decorator = std::function<void(QJsonObject &row, const Caller &, const QDateTime &now)>;

    explicit TableDef(QString name);

    TableDef &column(const QString &name, ColumnType type,
                     ColumnDef::Default fill = ColumnDef::Default::None);
    TableDef &primaryKey(const QStringList &columns);
    TableDef &unique(const QStringList &columns);
    TableDef &access(RowAccess rule);
    // A view: rows come from this SELECT instead of a table of the same name; never written.
    TableDef &view(const QString &selectSql);
    TableDef &computed(const QString &name, ColumnType type, Decorator decorator);

    const QString &name() const { return _name; }
    const QList<ColumnDef> &columns() const { return _columns; }
    const ColumnDef *findColumn(const QString &name) const;
    bool isComputed(const QString &name) const;
    const QStringList &key() const { return _key; }
    const QList<QStringList> &uniques() const { return _uniques; }
    const RowAccess &rowAccess() const { return _access; }
    bool isView() const { return !_viewSql.isEmpty(); }
    // What a query selects from, qualified by the quoted table name.
    QString source() const;
    QString quotedName() const;
    void decorate(QJsonObject &row, const Caller &caller, const QDateTime &now) const;

private:
    QString _name;
    QList<ColumnDef> _columns;
    QStringList _computed;
    QStringList _key;
    QList<QStringList> _uniques;
    RowAccess _access;
    QString _viewSql;
    QList<Decorator> _decorators;
};
