/*
 * Reads JSON values into optional C++ types without converting between JSON types: a number held
 * as text is an error, not a number. Each reader taking a row fetches the value and hands it to
 * its twin, which checks for absence first, then the type, and throws JsonTypeError on a mismatch.
 * textOf is the lenient exception: it accepts any value and also serves textList for its elements.
 */
#include "json/json_read.h"

#include "json/json_type_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace json_read {
namespace {

// Two to the 63rd: the first double that no longer fits in a qint64.
constexpr double kInt64Limit = 9223372036854775808.0;

// Casting a double outside the 64-bit range is undefined in C++, so both ends are caught first.
// The tests differ because minus two to the 63rd still fits, while plus two to the 63rd does not.
qint64 clampedInteger(double number)
{
    if (number >= kInt64Limit)
        return std::numeric_limits<qint64>::max();
    if (number < -kInt64Limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

} // namespace

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<QString> text(const QJsonObject &row, QLatin1String key)
{
    // A missing key yields undefined here, which the overload treats as absent.
    return text(row.value(key), key);
}

std::optional<QString> text(const QJsonValue &value, QLatin1String key)
{
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        throw JsonTypeError(key, QStringLiteral("text"));
    return value.toString();
}

QString requiredText(const QJsonObject &row, QLatin1String key)
{
    return requiredText(row.value(key), key);
}

QString requiredText(const QJsonValue &value, QLatin1String key)
{
    // Missing and null values fail this test too, so no separate check for absence is needed.
    if (!value.isString())
        throw JsonTypeError(key, QStringLiteral("text (required)"));
    return value.toString();
}

std::optional<qint64> wholeNumber(const QJsonObject &row, QLatin1String key)
{
    return wholeNumber(row.value(key), key);
}

std::optional<qint64> wholeNumber(const QJsonValue &value, QLatin1String key)
{
    if (isAbsent(value))
        return std::nullopt;
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || number >= kInt64Limit ||
        number < -kInt64Limit)
        throw JsonTypeError(key, QStringLiteral("whole number"));
    // toInteger keeps all 64 bits when the parser stored the number as an integer.
    return value.toInteger(clampedInteger(number));
}

std::optional<qint64> truncatedNumber(const QJsonObject &row, QLatin1String key)
{
    return truncatedNumber(row.value(key), key);
}

std::optional<qint64> truncatedNumber(const QJsonValue &value, QLatin1String key)
{
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isDouble())
        throw JsonTypeError(key, QStringLiteral("number"));
    const double number = value.toDouble();
    // Going through toInteger preserves integers beyond two to the 53rd, which a double may round;
    // the clamped value is the fallback for numbers too large for it.
    if (std::trunc(number) == number)
        return value.toInteger(clampedInteger(number));
    // The cast drops the fraction, so -30.7 gives -30.
    return clampedInteger(number);
}

std::optional<double> realNumber(const QJsonObject &row, QLatin1String key)
{
    return realNumber(row.value(key), key);
}

std::optional<double> realNumber(const QJsonValue &value, QLatin1String key)
{
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isDouble())
        throw JsonTypeError(key, QStringLiteral("number"));
    return value.toDouble();
}

std::optional<bool> flag(const QJsonObject &row, QLatin1String key)
{
    return flag(row.value(key), key);
}

std::optional<bool> flag(const QJsonValue &value, QLatin1String key)
{
    if (isAbsent(value))
        return std::nullopt;
    // The numbers 0 and 1 are not accepted as flags.
    if (!value.isBool())
        throw JsonTypeError(key, QStringLiteral("true or false"));
    return value.toBool();
}

std::optional<QStringList> textList(const QJsonObject &row, QLatin1String key)
{
    return textList(row.value(key), key);
}

std::optional<QStringList> textList(const QJsonValue &value, QLatin1String key)
{
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isArray())
        throw JsonTypeError(key, QStringLiteral("list"));
    const QJsonArray array = value.toArray();
    QStringList texts;
    texts.reserve(array.size());
    // Elements of mixed types do not throw: 1, null and "a" become "1", "null" and "a".
    for (const QJsonValue element : array)
        texts.append(textOf(element));
    return texts;
}

QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // The range test protects the cast: 5.0 gives "5", while 1e20 falls through to the
        // shortest real form.
        if (std::trunc(number) == number && std::abs(number) < kInt64Limit)
            return QString::number(value.toInteger(static_cast<qint64>(number)));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        // QJsonDocument takes only an array or an object at the top, so the plain values are
        // handled separately above.
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

} // namespace json_read
