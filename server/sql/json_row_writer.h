#pragma once

#include "sql/table_def.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>

namespace wexo::server {

// Writes rows held as stored values (by the table's column positions) straight into compact
// JSON text: each row as one object of the selected columns. The text is the same, byte for
// byte, as QJsonDocument writes for an object built with value_codec::toJson, but a page of
// rows no longer goes through a QJsonObject per row. A position holding an invalid QVariant
// is left out of the object, as an undefined value is.
class JsonRowWriter
{
public:
    // columns: all the table's columns, whose positions the rows follow.
    JsonRowWriter(const QList<ColumnDef> &columns, const QList<const ColumnDef *> &selected);

    QByteArray object(const QVariantList &row) const;
    QByteArray array(const QList<QVariantList> &rows) const;
    void appendObject(QByteArray &out, const QVariantList &row) const;
    // As appendObject, but the values of the columns at `holes` (positions in the table's
    // columns) are left out, their keys written: `at` gets, beside each hole, the offset in
    // `out` where its value belongs (-1 for a column the object leaves out).
    void appendObject(QByteArray &out, const QVariantList &row, const QList<qsizetype> &holes,
                      QList<qsizetype> &at) const;

    // One stored value as value_codec::toJson reads it, written as JSON text.
    static void appendValue(QByteArray &out, ColumnType type, const QVariant &stored);
    static void appendString(QByteArray &out, QStringView text);
    static void appendNumber(QByteArray &out, double number);

private:
    struct Field
    {
        qsizetype index = 0;
        ColumnType type = ColumnType::Text;
        QByteArray key; // "name":
    };
    QList<Field> _fields;
};

} // namespace wexo::server
