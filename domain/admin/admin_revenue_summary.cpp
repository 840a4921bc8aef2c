/*
 * Computes the revenue figures of the admin console from billing facts and, when there are any,
 * from real transactions. With transactions, the totals and the day series come from them;
 * without, payments are projected from each fact's start and billing period through paymentDates.
 * Recurring revenue and subscription counts come from the facts in both cases, and transactions
 * only refine the net share. Amounts per day are first collected in maps and then laid out as a
 * gapless series up to today, with running sums and months. Callers pass in the current time, so
 * the same input gives the same result.
 */
#include "admin/admin_revenue_summary.h"

#include "rules/money_utils.h"
#include "time/instants.h"
#include "time/local_calendar.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>

#include <limits>

namespace {

// 30 days as a duration, not as calendar days.
constexpr qint64 kThirtyDaysSecs = 2'592'000;
// Months beyond which a date leaves the calendar QDate can hold.
constexpr qint64 kMonthsToYear9999 = 12 * 10'000;

// Sums saturate instead of wrapping: a reply with absurd amounts must not turn into nonsense of
// the opposite sign.
void add(qint64 &sum, qint64 value)
{
    // An overflow needs two operands of the same sign, so the sign of the value tells which limit
    // was passed.
    if (__builtin_add_overflow(sum, value, &sum))
        sum = value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

qint64 negated(qint64 value)
{
    // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
    return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                       : -value;
}

qint64 monthsPerPeriod(const AdminBillingFact &fact)
{
    // cycleFrequency is at least 1; a period beyond the calendar is as good as never.
    const qint64 frequency = qMin(fact.cycleFrequency, kMonthsToYear9999);
    // The cap above keeps this product small: at most 120,000 * 12 = 1,440,000 months.
    return fact.isYearly() ? frequency * 12 : frequency;
}

// Anything but an array gives an empty list and entries that are no objects are skipped, but an
// exception from a record's fromJson passes through.
template<typename T> QList<T> objectsOf(const QJsonValue &list)
{
    QList<T> records;
    if (!list.isArray())
        return records;
    for (const QJsonValue entry : list.toArray()) {
        if (entry.isObject())
            records.append(T::fromJson(entry.toObject()));
    }
    return records;
}

} // namespace

AdminRevenueSummary AdminRevenueSummary::fromJson(const QJsonObject &map, const QDateTime &now)
{
    const QList<AdminBillingFact> facts =
        objectsOf<AdminBillingFact>(map.value(QLatin1String("facts")));
    const QList<AdminBillingTransaction> transactions =
        objectsOf<AdminBillingTransaction>(map.value(QLatin1String("transactions")));
    AdminRevenueSummary summary = compute(facts, now, transactions);
    const QJsonValue configured = map.value(QLatin1String("configured"));
    // Only an explicit JSON false turns this off; a missing member or any other value counts as
    // configured.
    summary.configured = !(configured.isBool() && !configured.toBool());
    return summary;
}

AdminRevenueSummary AdminRevenueSummary::compute(const QList<AdminBillingFact> &facts,
                                                 const QDateTime &now,
                                                 const QList<AdminBillingTransaction> &transactions)
{
    AdminRevenueSummary s;
    // Decides the source of the totals for the whole computation. One transaction is enough, even
    // an adjustment or one dated in the future.
    s.fromTransactions = !transactions.isEmpty();

    // The net share of real payments, and each subscription's latest payment.
    qint64 paidGross = 0;
    qint64 paidNet = 0;
    QHash<QString, const AdminBillingTransaction *> latest;
    for (const AdminBillingTransaction &t : transactions) {
        // Refunds and free periods would distort the net share and must not pass for a
        // subscription's latest payment.
        if (t.isAdjustment() || t.grossCents <= 0)
            continue;
        add(paidGross, t.grossCents);
        add(paidNet, t.netCents);
        if (t.subscriptionId.isEmpty())
            continue;
        // A reference to the pointer inside the hash: a new id starts as null and the assignment
        // below updates the entry in place. The pointers refer to elements of the caller's list,
        // which is not changed here. Of two payments at the same time, the first stays.
        const AdminBillingTransaction *&known = latest[t.subscriptionId];
        if (!known || t.billedAt > known->billedAt)
            known = &t;
    }
    // With 10,000 cents gross and 8,500 net the ratio is 0.85; without payments the net is taken
    // to equal the gross.
    const double netRatio = paidGross > 0 ? double(paidNet) / double(paidGross) : 1.0;

    const QDateTime cutoff = now.addSecs(-kThirtyDaysSecs);
    QMap<QDate, qint64> grossByDay;
    QMap<QDate, qint64> netByDay;
    double mrr = 0;
    double netMrr = 0;

    for (const AdminBillingFact &fact : facts) {
        if (fact.amountCents <= 0)
            continue;
        // Projected payments are skipped once real ones exist, as both would otherwise be counted
        // in the same totals.
        if (!s.fromTransactions) {
            for (const QDateTime &date : paymentDates(fact, now)) {
                add(grossByDay[local_calendar::dateOf(date)], fact.amountCents);
                add(s.grossTotalCents, fact.amountCents);
                if (date > cutoff)
                    add(s.gross30dCents, fact.amountCents);
            }
        }
        if (!fact.isSubscription()) {
            // A purchase whose start is unknown carries the fallback day, so it counts here
            // although it adds no projected payment.
            if (fact.startedAt <= now)
                ++s.lifetimePasses;
            continue;
        }
        // A subscription cancelled for a later date still runs and counts until then; at the very
        // moment of its end it no longer does.
        const bool running = fact.startedAt <= now && (!fact.endedAt || *fact.endedAt > now);
        if (!running)
            continue;
        const double months = double(monthsPerPeriod(fact));
        // Spread over the months of a period: 12,000 cents a year add 1,000 a month. Kept as a
        // double and rounded once at the end, so that rounding errors do not add up.
        mrr += double(fact.amountCents) / months;
        const auto paid = latest.constFind(fact.refId);
        // The net of the subscription's own latest payment is preferred; the average share stands
        // in for one that has no payment yet.
        const double netPeriod = paid != latest.constEnd() ? double((*paid)->netCents)
                                                           : double(fact.amountCents) * netRatio;
        netMrr += netPeriod / months;
        if (fact.isYearly())
            ++s.yearlySubscriptions;
        else
            ++s.monthlySubscriptions;
        if (fact.endedAt)
            ++s.endingSubscriptions;
    }

    // Unlike the first pass, this one includes adjustments, so refunds with negative amounts lower
    // the totals and the day they fall on.
    for (const AdminBillingTransaction &t : transactions) {
        if (t.billedAt > now)
            continue;
        const QDate day = local_calendar::dateOf(t.billedAt);
        // Both maps get an entry for the day, even for an amount of 0, so the first key of the
        // gross map is also the earliest day with a net amount.
        add(grossByDay[day], t.grossCents);
        add(netByDay[day], t.netCents);
        add(s.grossTotalCents, t.grossCents);
        add(s.netTotalCents, t.netCents);
        add(s.taxCents, t.taxCents);
        add(s.feeCents, t.feeCents);
        if (t.billedAt > cutoff) {
            add(s.gross30dCents, t.grossCents);
            add(s.net30dCents, t.netCents);
        }
        if (t.isAdjustment() && t.grossCents < 0)
            add(s.refundCents, negated(t.grossCents));
    }

    // Without any entry there is no first day to start from, and both series stay empty.
    if (!grossByDay.isEmpty()) {
        const QDate today = local_calendar::dateOf(now);
        QDate monthStart(grossByDay.firstKey().year(), grossByDay.firstKey().month(), 1);
        qint64 monthGross = 0;
        qint64 monthNet = 0;
        qint64 runningGross = 0;
        qint64 runningNet = 0;
        // Visits every calendar day, so days without payments appear with 0 and unchanged running
        // sums.
        for (QDate d = grossByDay.firstKey(); d.isValid() && d <= today; d = d.addDays(1)) {
            // A month is closed when the first day of the next one is reached, before that day's
            // amounts are added.
            if (d.year() != monthStart.year() || d.month() != monthStart.month()) {
                s.months.append(AdminRevenueMonth{local_calendar::startOfDay(monthStart),
                                                  monthGross, monthNet});
                monthStart = QDate(d.year(), d.month(), 1);
                monthGross = 0;
                monthNet = 0;
            }
            const qint64 gross = grossByDay.value(d, 0);
            const qint64 net = netByDay.value(d, 0);
            add(runningGross, gross);
            add(runningNet, net);
            s.daily.append(AdminRevenuePoint{local_calendar::startOfDay(d), gross, runningGross,
                                             net, runningNet});
            add(monthGross, gross);
            add(monthNet, net);
        }
        // The loop closes a month only on entering the next, so the last one, usually still
        // incomplete, is added here.
        s.months.append(
            AdminRevenueMonth{local_calendar::startOfDay(monthStart), monthGross, monthNet});
    }

    s.mrrCents = money_utils::roundHalfAwayFromZero(mrr);
    // Without transactions the net figure would merely repeat the gross one, so it is reported as
    // 0.
    s.netMrrCents = s.fromTransactions ? money_utils::roundHalfAwayFromZero(netMrr) : 0;
    return s;
}

QList<QDateTime> AdminRevenueSummary::paymentDates(const AdminBillingFact &fact,
                                                   const QDateTime &now)
{
    QList<QDateTime> dates;
    // An unknown start gives no dates at all, not even for a one-time purchase.
    if (!fact.startKnown || fact.startedAt > now)
        return dates;
    if (!fact.isSubscription()) {
        dates.append(fact.startedAt);
        return dates;
    }
    const qint64 step = monthsPerPeriod(fact);
    for (qint64 i = 0; i < maxPaymentDates; ++i) {
        // Always from the start, so that a day clamped in a short month does not carry over.
        const QDateTime date = addMonths(fact.startedAt, step * i);
        // The end is exclusive: a monthly subscription from 10 January that ends on 10 March at
        // the same time paid in January and February only.
        if (!date.isValid() || date > now || (fact.endedAt && date >= *fact.endedAt))
            break;
        dates.append(date);
    }
    return dates;
}

// Moves a date by calendar months in local time and clamps the day to the target month: 31 January
// plus 1 gives 28 or 29 February, plus 2 gives 31 March. An invalid result means the date left the
// years 1 to 9999, which ends the loop in paymentDates.
QDateTime AdminRevenueSummary::addMonths(const QDateTime &date, qint64 months)
{
    if (months > kMonthsToYear9999 * 2)
        return {};
    const QDateTime local = instants::toLocal(date);
    const QDate start = local.date();
    // Months counted from 0 at January of the start year. November 2025 plus 3 gives 13, so the
    // year moves by 1 and 13 - 12 + 1 is month 2, February 2026.
    const qint64 t = qint64(start.month() - 1) + months;
    // Whole-number division toward minus infinity, so that a month before January stays right.
    const qint64 yearShift = t >= 0 ? t / 12 : -((-t + 11) / 12);
    // With t = -1 the shift is -1 and the month 12, December of the year before; plain division
    // would give a shift of 0 and month 0.
    const qint64 year = start.year() + yearShift;
    if (year < 1 || year > 9999)
        return {};
    const int month = int(t - yearShift * 12) + 1;
    const int lastDay = QDate(int(year), month, 1).daysInMonth();
    const QDate target(int(year), month, qMin(start.day(), lastDay));
    const QTime clock = local.time();
    // The local wall clock time is kept, so payments stay at the same hour across daylight saving
    // changes where that hour exists; milliseconds are dropped.
    return instants::fromLocal(target, QTime(clock.hour(), clock.minute(), clock.second()));
}
