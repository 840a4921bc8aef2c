#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QStringList>

#include <optional>

// Typed readers for the JSON rows of the domain records. A missing key and JSON null both read
// as absent; a value of another JSON type throws JsonTypeError naming the key.
namespace json_read {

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

// The same readers for a value already taken from the row (undefined when the key is missing);
// `key` only names the value in the error.
std::optional<QString> text(const QJsonValue &value, QLatin1String key);
QString requiredText(const QJsonValue &value, QLatin1String key);
std::optional<qint64> wholeNumber(const QJsonValue &value, QLatin1String key);
std::optional<qint64> truncatedNumber(const QJsonValue &value, QLatin1String key);
std::optional<double> realNumber(const QJsonValue &value, QLatin1String key);
std::optional<bool> flag(const QJsonValue &value, QLatin1String key);
std::optional<QStringList> textList(const QJsonValue &value, QLatin1String key);

// Missing (undefined) or null.
bool isAbsent(const QJsonValue &value);

// The text form of any JSON value: a text as is, a number without fraction as plain digits,
// other numbers in their shortest form, true/false, "null", lists and maps as compact JSON.
QString textOf(const QJsonValue &value);

} // namespace json_read
