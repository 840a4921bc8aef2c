#pragma once

#include "api/caller.h"
#include "sql/row_access.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace wexo::server {

class Database;

// What a view's computed columns may read while a page of rows is answered.
struct ViewFacts
{
    Database &db;
    const Caller &caller;
    QDateTime now;
};

// Columns that name other rows, and the condition on a written row under which the rows they
// name are ones the writer may point at (the same workspace, the writer's own account). Tested
// whenever one of the columns gets a new value, so a row can never lead out of its workspace.
struct Reference
{
    // (caller, quoted table name qualifying the written row's columns) → condition.
    using Condition = std::function<SqlFragment(const Caller &, const QString &table)>;
    QStringList columns;
    Condition condition;
};

enum class ColumnType { Text, Integer, Real, Boolean, Json, Timestamp, Date };

// One declared column. Defaults that depend on the request (now, a new id, the caller) are
// filled in here; constant defaults live in the table's SQL.
struct ColumnDef
{
    // Constant: `constant`, for a key column whose SQL default a written row may rely on.
    enum class Default { None, Now, Uuid, Caller, Constant };
    // Who writes the column through the data API. Server: the server and its procedures alone;
    // a client that sends it is refused. Creation: a client gives it as it makes the row (an id
    // it made, the row's workspace, its creation stamp) and may send it again, never changed.
    // Caller: as Creation, and at creation it is the caller.
    enum class Writer { Client, Server, Creation, Caller };

    QString name;
    ColumnType type = ColumnType::Text;
    Default fill = Default::None;
    bool computed = false; // filled by a view after the query, never stored
    bool notNull = false;  // NOT NULL in the store
    QVariant constant = {};
    Writer writer = Writer::Client;
};

// A table or read-only view the data API may reach. Anything not declared here does not exist
// for a client.
class TableDef
{
public:
    // Fills a view's computed columns into a page of rows after the query, so aggregates over
    // more than one row are computed once per page. Each row holds its values by the position
    // of their column in columns(); computed ones start as an invalid QVariant, which a reply
    // leaves out. A query filtering or ordering by a computed column
    // is answered over the decorated rows (see ComputedTerms).
    using Decorator = std::function<void(QList<QVariantList> &rows, const ViewFacts &)>;
    // Removes what hangs off the row at key; runs in the delete's transaction, just before
    // the row itself goes.
    using Cascade = std::function<void(Database &db, const QVariantList &key)>;
    // Runs in a write's transaction after it gave one of its columns a new value, with the
    // written row's key; throws an ApiError to refuse the write.
    using WriteCheck = std::function<void(Database &db, const QVariantList &key)>;
    struct CheckedColumns
    {
        QStringList columns;
        WriteCheck check;
    };

    explicit TableDef(QString name);

    TableDef &column(const QString &name, ColumnType type,
                     ColumnDef::Default fill = ColumnDef::Default::None);
    // Columns declared NOT NULL in the table's SQL; ordering by them then needs no nulls clause.
    TableDef &notNull(const QStringList &columns);
    // The value a written row that leaves the column out gets (the same as its SQL default).
    TableDef &constantDefault(const QString &column, const QVariant &value);
    TableDef &primaryKey(const QStringList &columns);
    TableDef &unique(const QStringList &columns);
    TableDef &access(RowAccess rule);
    TableDef &reference(const QStringList &columns, Reference::Condition condition);
    // A view: rows come from this SELECT instead of a table of the same name; never written.
    TableDef &view(const QString &selectSql);
    TableDef &computed(const QString &name, ColumnType type);
    TableDef &decorator(Decorator decorator);
    TableDef &cascade(Cascade cascade);
    TableDef &checkWrites(const QStringList &columns, WriteCheck check);
    // Who writes the columns (see ColumnDef::Writer); every one must be declared.
    TableDef &written(const QStringList &columns, ColumnDef::Writer writer);

    const QString &name() const { return _name; }
    const QList<ColumnDef> &columns() const { return _columns; }
    const ColumnDef *findColumn(const QString &name) const;
    bool isComputed(const QString &name) const;
    const QStringList &key() const { return _key; }
    const QList<QStringList> &uniques() const { return _uniques; }
    const RowAccess &rowAccess() const { return _access; }
    const QList<Reference> &references() const { return _references; }
    const QList<CheckedColumns> &writeChecks() const { return _writeChecks; }
    bool isView() const { return !_viewSql.isEmpty(); }
    // What a query selects from, qualified by the quoted table name.
    QString source() const;
    QString quotedName() const;
    void decorate(QList<QVariantList> &rows, const ViewFacts &context) const;
    void removeDependents(Database &db, const QVariantList &key) const;

private:
    QString _name;
    QList<ColumnDef> _columns;
    QStringList _computed;
    QStringList _key;
    QList<QStringList> _uniques;
    RowAccess _access;
    QList<Reference> _references;
    QString _viewSql;
    QList<Decorator> _decorators;
    QList<Cascade> _cascades;
    QList<CheckedColumns> _writeChecks;
};

} // namespace wexo::server
