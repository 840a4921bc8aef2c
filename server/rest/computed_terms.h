#pragma once

#include <QList>
#include <QVariantList>

namespace wexo::server {

struct OrderDirection
{
    bool descending = false;
    bool nullsFirst = false;
};

// The filters and order of a query that name a view's computed columns. Those values exist
// only after the rows are decorated, so such a query is answered over the decorated rows in
// memory: filtered, then sorted by its whole order (stored columns included), then paged.
class ComputedTerms
{
public:
    enum class Op { Eq, Neq, Gt, Gte, Lt, Lte, In, IsNull, IsTrue, IsFalse };

    // column: the position in the table's columns, as a decorated row holds them.
    void addTest(qsizetype column, Op op, QVariantList operands);
    void addOrder(qsizetype column, OrderDirection direction);
    // True once a term names a computed column: the store's order is then not used at all.
    void orderInMemory() { _orderInMemory = true; }

    bool active() const { return !_tests.isEmpty() || _orderInMemory; }
    bool ordersInMemory() const { return _orderInMemory; }
    // Drops the rows a test refuses and sorts the rest; nulls pass no comparison, as in SQL.
    void apply(QList<QVariantList> &rows) const;

private:
    struct Test
    {
        qsizetype column;
        Op op;
        QVariantList operands;
    };
    struct Order
    {
        qsizetype column;
        bool descending;
        bool nullsFirst;
    };
    bool passes(const Test &test, const QVariant &value) const;

    QList<Test> _tests;
    QList<Order> _order;
    bool _orderInMemory = false;
};

} // namespace wexo::server
