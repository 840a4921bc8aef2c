/*
 * Moves the dates of a completed series on by one interval, working on calendar days in the user's
 * zone and turning the result back into UTC. An anchor of "completion" shifts all dates together
 * so that the first of them lands one step after the completion day; otherwise each date takes the
 * step by itself. Both ways yield a day that is held against the last day allowed.
 */
#include "catalogue/next_occurrence.h"

namespace wexo::server {

namespace next_occurrence {

QDate step(const QDate &date, const QString &freq, qint64 units)
{
    const int n = int(units);
    if (freq == QLatin1String("daily"))
        return date.addDays(n);
    if (freq == QLatin1String("weekly"))
        return date.addDays(7LL * n);
    // QDate clamps to the month's last day (31 January + 1 month = 28 or 29 February).
    if (freq == QLatin1String("monthly"))
        return date.addMonths(n);
    if (freq == QLatin1String("yearly"))
        return date.addYears(n);
    return {};
}

namespace {

QDateTime at(const QDate &date, const QTime &wallTime, const QTimeZone &zone)
{
    return QDateTime(date, wallTime, zone).toUTC();
}

} // namespace

std::optional<Occurrence> after(const Series &series, const QDateTime &completedAt,
                                const QTimeZone &zone)
{
    // An interval of 0 becomes 1, and the upper bound keeps the units within the int that step()
    // converts them to.
    const qint64 units = std::max<qint64>(1, std::min<qint64>(series.interval, 100000));
    const QDate completedDay = completedAt.toTimeZone(zone).date();
    // An unknown frequency ends here, so the steps below are taken with a known one.
    if (!step(completedDay, series.freq, units).isValid())
        return std::nullopt;

    const auto local = [&](const std::optional<QDateTime> &v) {
        return v ? std::optional<QDateTime>(v->toTimeZone(zone)) : std::nullopt;
    };
    const auto due = local(series.dueDate);
    const auto deadline = local(series.deadline);

    Occurrence next;
    QDate day;
    if (series.anchor == QLatin1String("completion")) {
        const QDate base = step(completedDay, series.freq, units);
        // The first of the due date, the deadline and the goal window moves to the new base
        // day; the others keep their distance in calendar days from it.
        const QDate from = due        ? due->date()
                           : deadline ? deadline->date()
                                      : series.goalStart.value_or(series.goalEnd.value_or(base));
        // Weekly, completed on 15 March, due 10 March, deadline 12 March: the base is 22 March,
        // the shift 12 days, the new deadline 24 March.
        const qint64 shift = from.daysTo(base);
        if (due)
            next.dueDate = at(base, due->time(), zone);
        if (deadline)
            next.deadline = at(deadline->date().addDays(shift), deadline->time(), zone);
        if (series.goalStart)
            next.goalStart = series.goalStart->addDays(shift);
        if (series.goalEnd)
            next.goalEnd = series.goalEnd->addDays(shift);
        day = base;
    } else {
        if (due)
            next.dueDate = at(step(due->date(), series.freq, units), due->time(), zone);
        if (deadline)
            next.deadline = at(step(deadline->date(), series.freq, units), deadline->time(), zone);
        if (series.goalStart)
            next.goalStart = step(*series.goalStart, series.freq, units);
        if (series.goalEnd)
            next.goalEnd = step(*series.goalEnd, series.freq, units);
        day = due        ? next.dueDate->toTimeZone(zone).date()
              : deadline ? next.deadline->toTimeZone(zone).date()
                         : step(completedDay, series.freq, units);
    }
    // An occurrence on the last day itself still counts.
    if (series.until && day > *series.until)
        return std::nullopt;
    return next;
}

} // namespace next_occurrence

} // namespace wexo::server
