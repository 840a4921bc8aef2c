/*
 * Turns dates, instants and durations into short display texts, and holds a few calendar helpers
 * beside them. Instants are first brought into the domain clock's zone, then compared by calendar
 * day or by elapsed time, and anything outside the near cases falls back to a plain date. Words
 * come from the translation catalogue, while the numeric forms are put together here.
 */
#include "time/date_utils.h"

#include "app_translations.h"
#include "time/domain_clock.h"
#include "time/instants.h"
#include "time/local_calendar.h"

namespace date_utils {
namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString hoursMinutes(const QTime &time)
{
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

// "5.3. 14:07"
QString dayMonthTime(const QDateTime &local)
{
    return QStringLiteral("%1.%2. %3")
        .arg(local.date().day())
        .arg(local.date().month())
        .arg(hoursMinutes(local.time()));
}

} // namespace

QString monthShort(int month, bool isGerman)
{
    // The key is built from the number, so month 3 looks up "date_month_short_3"; renaming
    // catalogue keys breaks this without a compile error.
    return AppTranslations::t(QStringLiteral("date_month_short_%1").arg(month), isGerman);
}

QString monthLong(int month, bool isGerman)
{
    return AppTranslations::t(QStringLiteral("date_month_long_%1").arg(month), isGerman);
}

QString weekdayLong(int weekday, bool isGerman)
{
    return AppTranslations::t(QStringLiteral("date_weekday_long_%1").arg(weekday), isGerman);
}

QString formatDateLabel(const QDate &date, bool isGerman)
{
    return QStringLiteral("%1. %2").arg(date.day()).arg(monthShort(date.month(), isGerman));
}

QString formatRelativeDateLabel(const QDateTime &instant, bool isGerman)
{
    const QDate date = local_calendar::dateOf(instant);
    // Today comes first, so a later date counts positive: tomorrow is 1, yesterday -1.
    switch (local_calendar::daysBetween(local_calendar::today(), date)) {
    case 0:
        return AppTranslations::t(QStringLiteral("today"), isGerman);
    case 1:
        return AppTranslations::t(QStringLiteral("tomorrow"), isGerman);
    case -1:
        return AppTranslations::t(QStringLiteral("yesterday"), isGerman);
    default:
        return formatDateLabel(date, isGerman);
    }
}

QString formatDayMonthYear(const QDateTime &instant)
{
    const QDate date = local_calendar::dateOf(instant);
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString formatTimeHm(const QDateTime &instant)
{
    return hoursMinutes(instants::toLocal(instant).time());
}

QString formatMinutes(qint64 minutes)
{
    // Negative values also end here and keep their sign.
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("%1 h").arg(hours);
    // The rest is not padded: 65 minutes reads "1 h 5".
    return QStringLiteral("%1 h %2").arg(hours).arg(rest);
}

QString formatEmailDate(const QDateTime &received, bool isGerman)
{
    const QDateTime local = instants::toLocal(received);
    // Read once, so both comparisons below use the same day even if midnight passes between them.
    const QDate today = local_calendar::today();
    if (local.date() == today)
        return hoursMinutes(local.time());
    if (local.date() == today.addDays(-1)) {
        return AppTranslations::t(QStringLiteral("date_utils_yesterday"), isGerman,
                                  {{QStringLiteral("time_str"), hoursMinutes(local.time())}});
    }
    return dayMonthTime(local);
}

QString formatLastSync(const std::optional<QDateTime> &lastSync, bool isGerman)
{
    if (!lastSync)
        return AppTranslations::t(QStringLiteral("settings_calendars_never"), isGerman);
    // Elapsed real time, truncated toward zero; a time in the future counts as just now.
    const qint64 elapsedMs = lastSync->msecsTo(DomainClock::now());
    const qint64 minutes = elapsedMs / 60'000;
    const qint64 hours = elapsedMs / 3'600'000;
    if (minutes < 1)
        return AppTranslations::t(QStringLiteral("settings_calendars_just_now"), isGerman);
    if (minutes < 60) {
        return AppTranslations::t(QStringLiteral("settings_calendars_m_ago"), isGerman,
                                  {{QStringLiteral("in_minutes"), minutes}});
    }
    // Counts elapsed hours, not calendar days: a sync 23 hours ago still reads in hours although
    // it usually fell on the day before.
    if (hours < 24) {
        return AppTranslations::t(QStringLiteral("settings_calendars_h_ago"), isGerman,
                                  {{QStringLiteral("in_hours"), hours}});
    }
    return dayMonthTime(instants::toLocal(*lastSync));
}

int isoWeekNumber(const QDate &date)
{
    // The week belongs to the year of its Thursday.
    const QDate thursday = date.addDays(4 - date.dayOfWeek());
    const QDate newYear(thursday.year(), 1, 1);
    // Friday 2027-01-01 has its Thursday on 2026-12-31, 364 days after that year's first day; 364
    // / 7 + 1 gives week 53.
    return int(newYear.daysTo(thursday) / 7) + 1;
}

bool isSameDay(const QDateTime &a, const QDateTime &b)
{
    // Values in different zones can differ here even when they name the same instant, so bring
    // both into one zone first if the local day matters.
    return a.date() == b.date();
}

std::optional<QList<int>> parseWorkDays(const std::optional<QStringList> &stored)
{
    if (!stored)
        return std::nullopt;
    QList<int> days;
    // Walking the weekdays instead of the stored list gives the order and drops duplicates and
    // unknown texts: "5", "1", "1", "x" becomes 1, 5.
    for (int day = 1; day <= 7; ++day) {
        if (stored->contains(QString::number(day)))
            days.append(day);
    }
    if (days.isEmpty())
        return std::nullopt;
    return days;
}

} // namespace date_utils
