/*
 * Converts between ISO text, JSON values and instants shown in the domain clock's time zone.
 * Parsing matches one pattern, checks date and time, then either reads the wall clock in that zone
 * or applies the offset written in the text. Writing goes through UTC with milliseconds.
 */
#include "instants.h"

#include "domain_clock.h"
#include "json_read.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace instants {
namespace {

// Year, month, day; then optional time and zone.
const QRegularExpression &isoPattern()
{
    // Built once, on first use. The zone sits inside the optional time part, so a bare date
    // followed by a zone does not match.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int field(const QRegularExpressionMatch &match, int group)
{
    // A group that took no part in the match reads as 0, so a date alone means midnight.
    return match.capturedView(group).toInt();
}

} // namespace

QDateTime toLocal(const QDateTime &instant)
{
    return instant.toTimeZone(DomainClock::timeZone());
}

QDateTime fromLocal(const QDate &date, const QTime &time)
{
    const QTimeZone zone = DomainClock::timeZone();
    const QDateTime local(date, time, zone);
    // An invalid date or time goes back as it is; only a valid pair that the zone lacks goes on.
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // Inside a gap: read the wall clock with the offset in force the day before.
    const QDateTime asUtc(date, time, QTimeZone::utc());
    // If clocks jump from 02:00 to 03:00 (+1 to +2), 02:30 is read with +1, giving 01:30 UTC and
    // so 03:30 local.
    return asUtc.addSecs(-zone.offsetFromUtc(asUtc.addDays(-1))).toTimeZone(zone);
}

std::optional<QDateTime> parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;

    // The pattern checks only digits; month 13 or hour 24 is rejected by the validity test below.
    const QDate date(field(match, 1), field(match, 2), field(match, 3));
    // Milliseconds from the first three digits of the fraction; finer digits are cut off.
    const QString fraction = match.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const QTime time(field(match, 4), field(match, 5), field(match, 6), fraction.toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    // No zone in the text: the time is local wall-clock time.
    if (match.capturedLength(8) == 0)
        return fromLocal(date, time);
    int offsetSeconds = 0;
    // Without a sign the zone was Z, and the offset stays 0.
    if (match.capturedLength(9) > 0) {
        offsetSeconds = field(match, 10) * 3600 + field(match, 11) * 60;
        if (match.capturedView(9) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    // Local time is UTC plus the offset, so it is subtracted: 12:00+02:00 is 10:00 UTC.
    const QDateTime utc = QDateTime(date, time, QTimeZone::utc()).addSecs(-offsetSeconds);
    return toLocal(utc);
}

std::optional<QDateTime> fromJson(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString())
        return parse(value.toString());
    // Other JSON types are tried by their text form, so an eight-digit number can read as a date.
    return parse(json_read::textOf(value));
}

QString toUtcIso(const QDateTime &instant)
{
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

QJsonValue toJson(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return QJsonValue::Null;
    return toUtcIso(*instant);
}

} // namespace instants
