/*
 * Filters and sorts finished result rows in memory, reading each value by its column index. Tests
 * and order terms are collected first with addTest and addOrder, then apply drops the rows that
 * fail a test and sorts the rest. Both steps share compare, so equality in a filter and ties in
 * the order mean the same thing.
 */
#include "rest/computed_terms.h"

#include <algorithm>

namespace wexo::server {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Both values present. Numbers (booleans are stored as 0 and 1) compare by value, anything
// else by its text, which for the stored instants is time order.
int compare(const QVariant &a, const QVariant &b)
{
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString());
}

} // namespace

void ComputedTerms::addTest(qsizetype column, Op op, QVariantList operands)
{
    _tests.append({column, op, std::move(operands)});
}

void ComputedTerms::addOrder(qsizetype column, OrderDirection direction)
{
    _order.append({column, direction.descending, direction.nullsFirst});
}

bool ComputedTerms::passes(const Test &test, const QVariant &value) const
{
    if (test.op == Op::IsNull)
        return isNull(value);
    // A missing value fails every remaining test, Neq included, as a NULL comparison does in SQL.
    if (isNull(value))
        return false;
    switch (test.op) {
    case Op::IsTrue:
        return value.toBool();
    case Op::IsFalse:
        return !value.toBool();
    case Op::In:
        return std::any_of(test.operands.cbegin(), test.operands.cend(),
                           [&](const QVariant &v) { return compare(value, v) == 0; });
    default:
        break;
    }
    // The six comparisons below use the first operand only and need at least one to be present.
    const int c = compare(value, test.operands.first());
    switch (test.op) {
    case Op::Eq:
        return c == 0;
    case Op::Neq:
        return c != 0;
    case Op::Gt:
        return c > 0;
    case Op::Gte:
        return c >= 0;
    case Op::Lt:
        return c < 0;
    case Op::Lte:
        return c <= 0;
    default:
        return false;
    }
}

void ComputedTerms::apply(QList<QVariantList> &rows) const
{
    if (!_tests.isEmpty())
        rows.removeIf([this](const QVariantList &row) {
            // A row must pass all tests. Each test's column must be a valid index into every row.
            return !std::all_of(_tests.cbegin(), _tests.cend(), [&](const Test &test) {
                return passes(test, row.at(test.column));
            });
        });
    // Without this flag the rows keep the order they came in, even if order terms were added.
    if (!_orderInMemory)
        return;
    // Stable, so rows equal on all terms stay in their incoming order.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const QVariantList &a, const QVariantList &b) {
                         for (const Order &term : _order) {
                             const QVariant &x = a.at(term.column);
                             const QVariant &y = b.at(term.column);
                             const bool xNull = isNull(x);
                             const bool yNull = isNull(y);
                             if (xNull || yNull) {
                                 // Two missing values tie, and the next term decides.
                                 if (xNull == yNull)
                                     continue;
                                 // Where missing values go depends on nullsFirst alone; descending
                                 // does not turn it round. With nullsFirst false, a missing x is
                                 // not placed before a present y.
                                 return xNull == term.nullsFirst;
                             }
                             const int c = compare(x, y);
                             if (c != 0)
                                 return term.descending ? c > 0 : c < 0;
                         }
                         return false;
                     });
}

} // namespace wexo::server
