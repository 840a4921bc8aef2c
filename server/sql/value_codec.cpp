/*
 * Turns request values into the form the store keeps and stored values back into JSON. fromJson()
 * takes values from JSON, fromText() takes filter operands and toJson() builds the reply. Both
 * inward paths share parseInstant() and parseDate(), so a filter operand gets the same text form
 * as a written value and the two can be compared as text. Input that does not fit its column ends
 * in an exception, never in a substitute value.
 */
#include "sql/value_codec.h"

#include "api/api_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace wexo::server {

namespace value_codec {

namespace {

QString typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
        return QStringLiteral("text");
    case ColumnType::Integer:
        return QStringLiteral("bigint");
    case ColumnType::Real:
        return QStringLiteral("double precision");
    case ColumnType::Boolean:
        return QStringLiteral("boolean");
    case ColumnType::Json:
        return QStringLiteral("jsonb");
    case ColumnType::Timestamp:
        return QStringLiteral("timestamp with time zone");
    case ColumnType::Date:
        return QStringLiteral("date");
    }
    return {};
}

// Callers rely on this never returning: they go straight on to use the value after the check. The
// echoed input is cut to 80 characters to bound the message.
[[noreturn]] void refuse(const ColumnDef &column, const QString &shown)
{
    throw ApiError::rest(400, QStringLiteral("22P02"),
                         QStringLiteral("invalid input syntax for type %1: \"%2\"")
                             .arg(typeName(column.type), shown.left(80)),
                         QStringLiteral("column \"%1\"").arg(column.name));
}

QVariant parseInstant(const ColumnDef &column, const QString &text)
{
    // A zone-less instant (a date alone is its midnight) counts as UTC, as the hosted database's
    // sessions do. It is read with the zone added, never in the server's own zone, where it could
    // fall into a daylight-saving gap.
    QDateTime instant;
    // The order of the candidates decides the reading. 2024-05-01T10:00:00 fits with the added Z,
    // a bare 2024-05-01 needs the added midnight, and 2024-05-01T10:00:00+02:00 fits only as it
    // stands, becoming 08:00 UTC.
    for (const QString &candidate : {text + u'Z', text + QStringLiteral("T00:00:00Z"), text}) {
        instant = QDateTime::fromString(candidate, Qt::ISODateWithMs);
        if (!instant.isValid())
            instant = QDateTime::fromString(candidate, Qt::ISODate);
        if (instant.isValid())
            break;
    }
    // This relabels the same clock reading as UTC; it does not convert it from the server's zone.
    if (instant.isValid() && instant.timeSpec() == Qt::LocalTime)
        instant.setTimeSpec(Qt::UTC);
    // Stored text sorts as time only for four-digit years, and only those are read back.
    const int year = instant.toUTC().date().year();
    // The year is taken after conversion to UTC, so 9999-12-31T23:30:00-01:00 is refused: in UTC
    // it falls in year 10000.
    if (!instant.isValid() || year < 1 || year > 9999)
        refuse(column, text);
    return timestampText(instant);
}

QVariant parseDate(const ColumnDef &column, const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Qt also reads the date at the head of a longer text such as 2024-05-01T10:00, so the length
    // test refuses what would otherwise lose its tail silently.
    if (!date.isValid() || text.size() != 10)
        refuse(column, text);
    return date.toString(Qt::ISODate);
}

QString shownJson(const QJsonValue &value)
{
    return QString::fromUtf8(jsonText(value));
}

} // namespace

QString timestampText(const QDateTime &instant)
{
    // Milliseconds are written even when zero, because texts of unequal width would not sort by
    // time. Noon at +02:00 on 2024-05-01 gives 2024-05-01T10:00:00.000+00:00.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("+00:00");
}

QByteArray jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument takes only an object or array at the top, so a scalar is wrapped in an array
    // and the brackets are cut off again: 7 becomes [7], then 7.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QVariant fromJson(const ColumnDef &column, const QJsonValue &value)
{
    // Null passes for every type before any type check, so a JSON null sent to a Json column
    // becomes a database null and not the text null. Whether the column may be null is not tested
    // here.
    if (value.isNull() || value.isUndefined())
        return QVariant();
    switch (column.type) {
    case ColumnType::Text:
        if (!value.isString())
            refuse(column, shownJson(value));
        return value.toString();
    // For 1.5 the two calls answer 0 and 1, so it is refused; 2.0 answers 2 both times and is
    // accepted.
    case ColumnType::Integer: {
        // Qt keeps a number written without fraction or exponent as the exact 64-bit integer;
        // only the rest goes through a double, which cannot hold every integer near the limits.
        // Two defaults tell a value that is no 64-bit integer from one equal to a default.
        if (!value.isDouble() || value.toInteger(0) != value.toInteger(1))
            refuse(column, shownJson(value));
        return QVariant(value.toInteger());
    }
    case ColumnType::Real:
        if (!value.isDouble())
            refuse(column, shownJson(value));
        return value.toDouble();
    case ColumnType::Boolean:
        if (!value.isBool())
            refuse(column, shownJson(value));
        return value.toBool();
    case ColumnType::Json:
        // Any JSON value is accepted and kept as JSON text, so a string is stored with its quotes
        // and toJson() can parse it again.
        return QString::fromUtf8(jsonText(value));
    case ColumnType::Timestamp:
        if (!value.isString())
            refuse(column, shownJson(value));
        return parseInstant(column, value.toString());
    case ColumnType::Date:
        if (!value.isString())
            refuse(column, shownJson(value));
        return parseDate(column, value.toString());
    }
    return QVariant();
}

std::optional<qint64> integerOf(const QString &text)
{
    // Qt's conversion stops at a NUL and still reports success.
    bool ok = false;
    // The conversion also fails for empty text and for numbers outside the 64-bit range, so
    // neither turns into a zero or a clipped value.
    const qint64 n = text.toLongLong(&ok);
    if (!ok || text.contains(QChar(0)))
        return std::nullopt;
    return n;
}

QVariant fromText(const ColumnDef &column, const QString &text)
{
    switch (column.type) {
    case ColumnType::Text:
        return text;
    case ColumnType::Integer: {
        const std::optional<qint64> n = integerOf(text);
        if (!n)
            refuse(column, text);
        return *n;
    }
    case ColumnType::Real: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            refuse(column, text);
        return d;
    }
    case ColumnType::Boolean:
        // Only the exact lower-case words count; True or 1 is refused. The refuse() below does not
        // return, so control cannot run on into the Json case.
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        refuse(column, text);
    case ColumnType::Json:
        // No operand fits a Json column, not even valid JSON text, hence an error about the
        // operator and not about the input's syntax.
        throw ApiError::rest(
            400, QStringLiteral("42883"),
            QStringLiteral("operator does not exist: jsonb = unknown"),
            QStringLiteral("column \"%1\" can only be tested with is.null").arg(column.name));
    case ColumnType::Timestamp:
        return parseInstant(column, text);
    case ColumnType::Date:
        return parseDate(column, text);
    }
    return QVariant();
}

QJsonValue toJson(ColumnType type, const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return QJsonValue::Null;
    // Textual types leave here, so their cases in the switch below only keep it complete for the
    // enum.
    if (isTextual(type))
        return stored.toString();
    switch (type) {
    case ColumnType::Integer:
        return QJsonValue(stored.toLongLong());
    case ColumnType::Real:
        return stored.toDouble();
    case ColumnType::Boolean:
        return stored.toLongLong() != 0;
    case ColumnType::Json: {
        const QByteArray text = stored.toString().toUtf8();
        // The brackets let a stored scalar parse as a document: 7 is read as [7] and its first
        // element taken. Text that does not parse yields an empty array and so null.
        const auto doc = QJsonDocument::fromJson("[" + text + "]");
        return doc.array().isEmpty() ? QJsonValue(QJsonValue::Null) : doc.array().first();
    }
    case ColumnType::Text:
    case ColumnType::Timestamp:
    case ColumnType::Date:
        break;
    }
    return QJsonValue::Null;
}

bool isTextual(ColumnType type)
{
    return type == ColumnType::Text || type == ColumnType::Timestamp || type == ColumnType::Date;
}

} // namespace value_codec

} // namespace wexo::server
