#pragma once

#include "api/api_request.h"
#include "rest/computed_terms.h"
#include "sql/sql_fragment.h"
#include "sql/table_def.h"

#include <optional>

namespace wexo::server {

// The data API's query language read from one request: selected columns, filters, order,
// paging, conflict target and the Prefer and Accept headers. Every name is checked against the
// table's declaration; operands become bound values.
class RestQuery
{
public:
    enum class Resolution { None, Merge, Ignore };

    // Throws ApiError for anything it cannot read.
    RestQuery(const ApiRequest &request, const TableDef &table);

    const QList<const ColumnDef *> &selected() const { return _selected; }
    // The filters on stored columns; the ones on computed columns are in computed().
    const SqlFragment &filters() const { return _filters; }
    bool hasFilters() const { return _filterCount > 0; }
    // Only the insertion order when the order names a computed column: computed() then sorts
    // the rows, stably.
    QString orderSql() const { return _computed.ordersInMemory() ? _tieBreakSql : _orderSql; }
    const ComputedTerms &computed() const { return _computed; }
    std::optional<qint64> limit() const { return _limit; }
    qint64 offset() const { return _offset; }
    const QStringList &onConflict() const { return _onConflict; }
    // The body's keys to write ("columns"), empty when the body's own keys count.
    const QStringList &columns() const { return _columns; }
    // A key the body leaves out takes the column's default instead of null.
    bool missingTakesDefault() const { return _missingDefault; }
    bool returnRepresentation() const { return _representation; }
    Resolution resolution() const { return _resolution; }
    bool countExact() const { return _countExact; }
    bool wantsObject() const { return _wantsObject; }

    // Reads the Accept header alone: true for a single object, throws 406 for a type neither
    // JSON nor the object type.
    static bool acceptsObject(const ApiRequest &request);

private:
    void readSelect(const QString &text);
    void readFilter(const QString &column, const QString &text);
    // One condition; a computed column's goes to computed() and gives an empty fragment.
    SqlFragment condition(const QString &column, const QString &text, bool inTree);
    SqlFragment logicTree(const QString &op, const QString &text, int depth);
    void readOrder(const QString &text);
    void readRange(const ApiRequest &request);
    void readPrefer(const QByteArray &header);
    const ColumnDef &storedColumn(const QString &name) const;
    // A column to filter or order by: computed ones included.
    const ColumnDef &queryColumn(const QString &name) const;
    qsizetype columnIndex(const ColumnDef &column) const;

    const TableDef &_table;
    QList<const ColumnDef *> _selected;
    SqlFragment _filters;
    int _filterCount = 0;
    ComputedTerms _computed;
    qsizetype _memoryValues = 0;
    QString _orderSql;
    QString _tieBreakSql;
    std::optional<qint64> _limit;
    qint64 _offset = 0;
    QStringList _onConflict;
    QStringList _columns;
    bool _missingDefault = false;
    bool _representation = false;
    Resolution _resolution = Resolution::None;
    bool _countExact = false;
    bool _wantsObject = false;
};

} // namespace wexo::server
