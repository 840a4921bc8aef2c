#include "time/instants.h"

#include "time/domain_clock.h"
#include "json/json_read.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace instants {
namespace {

// Year, month, day; then optional time and zone.
const QRegularExpression &isoPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int field(const QRegularExpressionMatch &match, int group)
{
    return match.capturedView(group).toInt();
}

// The parts of an ISO-8601 text, before they are checked against the calendar.
struct IsoFields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    bool zoned = false;
    int offsetSeconds = 0;
};

std::optional<IsoFields> scanWithPattern(QStringView text)
{
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    IsoFields f;
    f.year = field(match, 1);
    f.month = field(match, 2);
    f.day = field(match, 3);
    f.hour = field(match, 4);
    f.minute = field(match, 5);
    f.second = field(match, 6);
    // Milliseconds from the first three digits of the fraction; finer digits are cut off.
    f.msec = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    f.zoned = match.capturedLength(8) > 0;
    if (match.capturedLength(9) > 0) {
        f.offsetSeconds = field(match, 10) * 3600 + field(match, 11) * 60;
        if (match.capturedView(9) == QLatin1String("-"))
            f.offsetSeconds = -f.offsetSeconds;
    }
    return f;
}

// Reads the two ASCII digits at `at`, or -1.
int twoDigits(QStringView text, qsizetype at)
{
    if (at + 2 > text.size())
        return -1;
    const char16_t a = text[at].unicode();
    const char16_t b = text[at + 1].unicode();
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a - u'0') * 10 + (b - u'0');
}

// The shapes the backend writes, scanned by hand: "2025-01-02", and "2025-01-02T03:04" with
// optional seconds, fraction and a zone of "Z", "+HH", "+HHMM" or "+HH:MM". Gives the same
// fields as the pattern; nullopt means "not one of these shapes" (the pattern decides then),
// never "unreadable".
std::optional<IsoFields> scanCommonShape(QStringView t)
{
    const qsizetype size = t.size();
    const int century = twoDigits(t, 0);
    const int yearInCentury = twoDigits(t, 2);
    if (size < 10 || century < 0 || yearInCentury < 0 || t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    IsoFields f;
    f.year = century * 100 + yearInCentury;
    f.month = twoDigits(t, 5);
    f.day = twoDigits(t, 8);
    if (f.month < 0 || f.day < 0)
        return std::nullopt;
    if (size == 10)
        return f;
    if ((t[10] != u'T' && t[10] != u' ') || size < 16 || t[13] != u':')
        return std::nullopt;
    f.hour = twoDigits(t, 11);
    f.minute = twoDigits(t, 14);
    if (f.hour < 0 || f.minute < 0)
        return std::nullopt;
    qsizetype at = 16;
    if (at < size && t[at] == u':') {
        f.second = twoDigits(t, at + 1);
        if (f.second < 0)
            return std::nullopt;
        at += 3;
        if (at < size && (t[at] == u'.' || t[at] == u',')) {
            const qsizetype first = ++at;
            while (at < size && t[at] >= u'0' && t[at] <= u'9') {
                if (at - first < 3)
                    f.msec = f.msec * 10 + (t[at].unicode() - u'0');
                ++at;
            }
            if (at == first)
                return std::nullopt;
            for (qsizetype digits = at - first; digits < 3; ++digits)
                f.msec *= 10;
        }
    }
    if (at == size)
        return f;
    f.zoned = true;
    if ((t[at] == u'Z' || t[at] == u'z') && at + 1 == size)
        return f;
    if (t[at] != u'+' && t[at] != u'-')
        return std::nullopt;
    const int sign = t[at] == u'-' ? -1 : 1;
    const int hours = twoDigits(t, at + 1);
    if (hours < 0)
        return std::nullopt;
    at += 3;
    int minutes = 0;
    if (at < size) {
        if (t[at] == u':')
            ++at;
        minutes = twoDigits(t, at);
        if (minutes < 0 || at + 2 != size)
            return std::nullopt;
    }
    f.offsetSeconds = sign * (hours * 3600 + minutes * 60);
    return f;
}

// Milliseconds between 1970-01-01 and day 0 of the Julian day count used by QDate.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr qint64 kMsecsPerDay = 86'400'000;

// Whether the zone is UTC under one of its names. Local time in UTC is held as a plain UTC
// value: the same instant, date and time, which Qt keeps inline instead of in a heap block
// with a zone lookup per value.
bool isUtc(const QTimeZone &zone)
{
    static const QList<QByteArray> names{"UTC",           "Etc/UTC",   "Etc/UCT",  "UCT",
                                         "Etc/Universal", "Universal", "Etc/Zulu", "Zulu"};
    static thread_local QTimeZone last;
    static thread_local bool lastIsUtc = false;
    if (!(zone == last)) {
        last = zone;
        lastIsUtc = zone.isValid() && names.contains(zone.id());
    }
    return lastIsUtc;
}

std::optional<QDateTime> instantOf(const IsoFields &f)
{
    const QDate date(f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second, f.msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QTimeZone zone = DomainClock::timeZone();
    const bool utc = isUtc(zone);
    if (!f.zoned)
        return utc ? QDateTime(date, time, Qt::UTC) : fromLocal(date, time);
    // Straight to the epoch count: the same instant as building it in UTC and converting,
    // without the detour through a UTC QDateTime.
    const qint64 msecs = (date.toJulianDay() - kUnixEpochJulianDay) * kMsecsPerDay +
                         time.msecsSinceStartOfDay() - qint64(f.offsetSeconds) * 1000;
    return utc ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
               : QDateTime::fromMSecsSinceEpoch(msecs, zone);
}

} // namespace

QDateTime toLocal(const QDateTime &instant)
{
    const QTimeZone zone = DomainClock::timeZone();
    // Already local: a plain UTC value read in UTC (see instantOf).
    if (instant.timeSpec() == Qt::UTC && isUtc(zone))
        return instant;
    return instant.toTimeZone(zone);
}

QDateTime fromLocal(const QDate &date, const QTime &time)
{
    const QTimeZone zone = DomainClock::timeZone();
    const QDateTime local(date, time, zone);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // Inside a gap: read the wall clock with the offset in force the day before.
    const QDateTime asUtc(date, time, QTimeZone::utc());
    return asUtc.addSecs(-zone.offsetFromUtc(asUtc.addDays(-1))).toTimeZone(zone);
}

namespace {

// Days from 1970-01-01 to the proleptic Gregorian date (the civil-from-days inverse).
Q_ALWAYS_INLINE constexpr qint64 daysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
static_assert(daysFromCivil(1970, 1, 1) == 0 && daysFromCivil(2000, 3, 1) == 11017);

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The two ASCII digits at `at` of a text at least `at + 2` long, or -1.
template<typename Char> Q_ALWAYS_INLINE int digitPair(const Char *at)
{
    const auto a = char16_t(at[0]), b = char16_t(at[1]);
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a - u'0') * 10 + (b - u'0');
}

// The one shape the backends write, "2025-03-05T09:30:00.000Z", read by position straight into
// milliseconds since the epoch: no fields, no QDate. Nothing for any other text, or for a day
// or time that does not exist, which the general reading then takes. `Char` is a UTF-16 unit
// or a byte of UTF-8: the shape is ASCII, so a byte beyond it fails the same way in both.
template<typename Char> std::optional<qint64> wireMSecs(const Char *t, qsizetype size)
{
    if (size != 24 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' ||
        t[19] != '.' || t[23] != 'Z')
        return std::nullopt;
    const int century = digitPair(t), yearInCentury = digitPair(t + 2);
    const int month = digitPair(t + 5), day = digitPair(t + 8);
    const int hour = digitPair(t + 11), minute = digitPair(t + 14), second = digitPair(t + 17);
    const int msecHigh = digitPair(t + 20);
    const auto msecLow = char16_t(t[22]);
    if (century < 0 || yearInCentury < 0 || month < 1 || month > 12 || day < 1 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msecHigh < 0 ||
        msecLow < u'0' || msecLow > u'9')
        return std::nullopt;
    const int year = century * 100 + yearInCentury;
    if (year == 0 || day > daysInMonth(year, month))
        return std::nullopt;
    return daysFromCivil(year, month, day) * kMsecsPerDay +
           ((hour * 60 + minute) * 60 + second) * 1000LL + msecHigh * 10 + (msecLow - u'0');
}

QDateTime wireInstant(qint64 msecs)
{
    const QTimeZone zone = DomainClock::timeZone();
    return isUtc(zone) ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
                       : QDateTime::fromMSecsSinceEpoch(msecs, zone);
}

} // namespace

std::optional<QDateTime> parse(QStringView text)
{
    if (const std::optional<qint64> msecs = wireMSecs(text.utf16(), text.size()))
        return wireInstant(*msecs);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    std::optional<IsoFields> fields = scanCommonShape(text);
    if (!fields)
        fields = scanWithPattern(text);
    return fields ? instantOf(*fields) : std::nullopt;
}

std::optional<QDateTime> parseWire(QByteArrayView text)
{
    if (const std::optional<qint64> msecs = wireMSecs(text.data(), text.size()))
        return wireInstant(*msecs);
    return std::nullopt;
}

std::optional<QDateTime> parseWithPattern(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<IsoFields> fields = scanWithPattern(text);
    return fields ? instantOf(*fields) : std::nullopt;
}

std::optional<QDateTime> fromJson(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isString())
        return parse(value.toString());
    return parse(json_read::textOf(value));
}

QString toUtcIso(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    const qint64 msecs = instant.toMSecsSinceEpoch();
    const qint64 day = msecs >= 0 ? msecs / kMsecsPerDay : (msecs + 1) / kMsecsPerDay - 1;
    const QDate date = QDate::fromJulianDay(day + kUnixEpochJulianDay);
    if (date.year() < 1 || date.year() > 9999)
        return instant.toUTC().toString(Qt::ISODateWithMs);
    // Written by hand: QDateTime::toString spends most of its time on generic formatting.
    qint64 rest = msecs - day * kMsecsPerDay;
    QString text(24, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto put = [&out](qint64 value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            out[i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        out += digits;
    };
    const auto mark = [&out](char16_t c) { *out++ = c; };
    put(date.year(), 4);
    mark(u'-');
    put(date.month(), 2);
    mark(u'-');
    put(date.day(), 2);
    mark(u'T');
    put(rest / 3'600'000, 2);
    rest %= 3'600'000;
    mark(u':');
    put(rest / 60'000, 2);
    rest %= 60'000;
    mark(u':');
    put(rest / 1000, 2);
    mark(u'.');
    put(rest % 1000, 3);
    mark(u'Z');
    return text;
}

QJsonValue toJson(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return QJsonValue::Null;
    return toUtcIso(*instant);
}

} // namespace instants
