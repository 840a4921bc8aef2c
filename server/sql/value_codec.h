#pragma once

#include "sql/table_def.h"

#include <QJsonValue>
#include <QVariant>

#include <optional>

namespace wexo::server {

// Conversions between JSON, query-string text and stored values for each column type.
// Instants are stored as UTC text of one fixed form, so text order is time order.
namespace value_codec {

// A JSON value for a column; throws ApiError 400 (22P02) when the type does not fit.
QVariant fromJson(const ColumnDef &column, const QJsonValue &value);
// A whole number written in decimal as Qt reads it, or nullopt; text holding a NUL is refused.
std::optional<qint64> integerOf(const QString &text);
// A filter operand from the query string; throws ApiError 400 (22P02) when it does not parse.
QVariant fromText(const ColumnDef &column, const QString &text);
QJsonValue toJson(ColumnType type, const QVariant &stored);
// The types toJson gives as the stored value's text (a JSON string) when it is not null.
bool isTextual(ColumnType type);

QString timestampText(const QDateTime &instant);
// A JSON value written as JSON text, scalars included.
QByteArray jsonText(const QJsonValue &value);

} // namespace value_codec

} // namespace wexo::server
