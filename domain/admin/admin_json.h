#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <optional>

// The reading rules of the admin console's records. Every reader takes a missing member and JSON
// null as absent and never fails, except strictCount, which throws JsonTypeError so that a reply
// the console cannot trust is refused whole instead of shown with made-up zeros.
namespace admin_json {

// The value's text form (a number gives its digits); "" when absent or null.
QString text(const QJsonObject &row, QLatin1String key);
// text without white space at both ends.
QString trimmedText(const QJsonObject &row, QLatin1String key);
// True only for the JSON true; the text "true" or 1 is false.
bool flag(const QJsonObject &row, QLatin1String key);
// A non-empty ISO-8601 text in local time; any other value, or a text that does not parse, is
// absent.
std::optional<QDateTime> dateTime(const QJsonObject &row, QLatin1String key);
// The value's text form parsed as written: a text with a zone designator stays in UTC, any
// other text is local time. Absent when it does not parse.
std::optional<QDateTime> writtenDateTime(const QJsonObject &row, QLatin1String key);
// 0 when absent or null, a number's whole part (toward zero); throws JsonTypeError for any other
// value.
qint64 strictCount(const QJsonObject &row, QLatin1String key);
// A number's whole part, or a text of decimal digits with an optional sign; everything else 0.
qint64 lenientCount(const QJsonValue &value);
qint64 lenientCount(const QJsonObject &row, QLatin1String key);
// A number's whole part; everything else 0.
qint64 numberOrZero(const QJsonValue &value);
qint64 numberOrZero(const QJsonObject &row, QLatin1String key);

// The object the member holds, or an empty object.
QJsonObject objectOrEmpty(const QJsonObject &row, QLatin1String key);

// The stand-in for a day that could not be read: 1 January 2000, local midnight.
QDateTime fallbackDay();

} // namespace admin_json
