/*
 * Reads single members of JSON rows for the admin records, each function setting how forgiving it
 * is about a wrong type. Texts and dates come back empty or absent, lenient counts fall back to 0,
 * and strictCount lets the exception of json_read through. Numbers read here are cut toward zero
 * and clamped to the 64-bit range by wholePart.
 */
#include "admin/admin_json.h"

#include "time/instants.h"
#include "time/local_calendar.h"
#include "json/json_read.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace admin_json {
namespace {

// A time part followed by "Z" or a numeric offset. A plain date ("2025-03-01") ends in digits
// after a hyphen too, hence the time part in front.
bool hasZoneDesignator(const QString &text)
{
    // Matches "2025-03-01T10:00+02:00" and "2025-03-01 10:00Z", but not "2025-03-01T10:00".
    static const QRegularExpression zone(QStringLiteral(
        R"([Tt ]\d{1,2}(?::?\d{2}){0,2}(?:[.,]\d+)?\s*(?:[Zz]|[+-]\d{2}(?::?\d{2})?)$)"));
    return zone.match(text.trimmed()).hasMatch();
}

// Converting a double outside the target's range is undefined in C++, so such values are clamped
// first.
qint64 wholePart(double number)
{
    // Two to the 63rd: the first double that no longer fits.
    constexpr double limit = 9223372036854775808.0;
    // NaN compares false with everything and would slip past both limits to the cast.
    if (std::isnan(number))
        return 0;
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    // Strict, unlike the upper check, because minus two to the 63rd itself still fits.
    if (number < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

} // namespace

QString text(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    return json_read::isAbsent(value) ? QString() : json_read::textOf(value);
}

QString trimmedText(const QJsonObject &row, QLatin1String key)
{
    return text(row, key).trimmed();
}

bool flag(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    // The type is checked explicitly so that no other JSON type can count as true.
    return value.isBool() && value.toBool();
}

std::optional<QDateTime> dateTime(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    // Only strings are parsed here, while writtenDateTime also tries the text form of other
    // values.
    if (!value.isString())
        return std::nullopt;
    return instants::parse(value.toString());
}

std::optional<QDateTime> writtenDateTime(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    if (json_read::isAbsent(value))
        return std::nullopt;
    const QString written = json_read::textOf(value);
    const std::optional<QDateTime> instant = instants::parse(written);
    // Only the representation changes, not the instant: "2025-03-01T01:00+02:00" becomes 28
    // February 23:00 UTC, so its date can differ from the written one.
    if (instant && hasZoneDesignator(written))
        return instant->toUTC();
    return instant;
}

qint64 strictCount(const QJsonObject &row, QLatin1String key)
{
    return json_read::truncatedNumber(row, key).value_or(0);
}

qint64 lenientCount(const QJsonValue &value)
{
    if (value.isDouble())
        return numberOrZero(value);
    if (!value.isString())
        return 0;
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    const QString written = value.toString();
    // Refuses texts such as "1.5" or "1e3" instead of reading a part of them.
    if (!decimal.match(written).hasMatch())
        return 0;
    bool ok = false;
    const qint64 number = written.toLongLong(&ok);
    // Digits that overflow 64 bits give 0, while an equally large JSON number is clamped to the
    // limit.
    return ok ? number : 0;
}

qint64 lenientCount(const QJsonObject &row, QLatin1String key)
{
    return lenientCount(row.value(key));
}

qint64 numberOrZero(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // An integer keeps all 64 bits when the parser stored it as one.
    if (std::trunc(number) == number && std::abs(number) < 9.0e18)
        return value.toInteger(wholePart(number));
    return wholePart(number);
}

qint64 numberOrZero(const QJsonObject &row, QLatin1String key)
{
    return numberOrZero(row.value(key));
}

QJsonObject objectOrEmpty(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    return value.isObject() ? value.toObject() : QJsonObject();
}

QDateTime fallbackDay()
{
    return local_calendar::startOfDay(QDate(2000, 1, 1));
}

} // namespace admin_json
