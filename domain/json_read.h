#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QStringList>

#include <initializer_list>
#include <optional>

// Typed readers for the JSON rows of the domain records. A missing key and JSON null both read
// as absent; a value of another JSON type throws JsonTypeError naming the key.
namespace json_read {

// The first key whose value is neither missing nor null, even when that value is 0, false or
// empty; the last key when all are missing or null (reading it then gives absent).
QLatin1String firstOf(const QJsonObject &row, std::initializer_list<QLatin1String> keys);

// Text or null.
std::optional<QString> text(const QJsonObject &row, QLatin1String key);
// Text that must be present.
QString requiredText(const QJsonObject &row, QLatin1String key);
// A JSON number without fraction, or null.
std::optional<qint64> wholeNumber(const QJsonObject &row, QLatin1String key);
// Any JSON number truncated toward zero (30.7 gives 30), or null. Clamped to 64 bits.
std::optional<qint64> truncatedNumber(const QJsonObject &row, QLatin1String key);
// Any JSON number as a real, or null.
std::optional<double> realNumber(const QJsonObject &row, QLatin1String key);
// true, false or null.
std::optional<bool> flag(const QJsonObject &row, QLatin1String key);
// A list (each element turned into its text, see textOf) or null.
std::optional<QStringList> textList(const QJsonObject &row, QLatin1String key);

// The text form of any JSON value: a text as is, a number without fraction as plain digits,
// other numbers in their shortest form, true/false, "null", lists and maps as compact JSON.
QString textOf(const QJsonValue &value);

} // namespace json_read
