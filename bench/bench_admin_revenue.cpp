// The revenue tab's figures from a large account: 2,000 billing facts (monthly and yearly
// subscriptions, some ended, some lifetime passes) and 50,000 transactions over five years, in
// Berlin. Once with the transactions, once derived from the facts alone.

#include "admin/admin_revenue_summary.h"
#include "time/scoped_clock.h"

#include <QTest>

class BenchAdminRevenue : public QObject
{
    Q_OBJECT

    const QTimeZone _berlin{"Europe/Berlin"};
    // Must stay declared after _berlin, which its initialiser reads, since members are initialised
    // in declaration order.
    const QDateTime _now{QDate(2026, 3, 30), QTime(10, 0), _berlin};
    std::unique_ptr<ScopedClock> _clock;
    QList<AdminBillingFact> _facts;
    QList<AdminBillingTransaction> _transactions;

private slots:
    void initTestCase()
    {
        // Kept in a member so that the clock outlives this method and covers both benchmarks.
        _clock = std::make_unique<ScopedClock>(_now, _berlin);
        const QDateTime start = _now.addYears(-5);
        for (int i = 0; i < 2000; ++i) {
            AdminBillingFact fact;
            fact.kind = i % 20 == 0 ? QStringLiteral("lifetime") : QStringLiteral("subscription");
            fact.amountCents = i % 3 == 0 ? 9900 : 990;
            fact.cycle = i % 3 == 0 ? QStringLiteral("year") : QStringLiteral("month");
            // Starts are 78,000 s apart, so the last falls about 1,805 days in, before _now at
            // 1,826 days.
            fact.startedAt = start.addSecs(qint64(i) * 78'000);
            // Starts from about i = 1,580 on put this end after _now, so the data holds both past
            // and future ends.
            if (i % 7 == 0)
                fact.endedAt = fact.startedAt.addDays(400);
            fact.refId = QStringLiteral("sub_%1").arg(i);
            _facts.append(fact);
        }
        for (int i = 0; i < 50'000; ++i) {
            AdminBillingTransaction t;
            // 50,000 steps of 3,150 s span about 1,823 days, roughly 27 transactions a day; the
            // check for more than 1,800 daily entries relies on this span.
            t.billedAt = start.addSecs(qint64(i) * 3150);
            t.grossCents = i % 50 == 0 ? -990 : 990;
            t.kind = i % 50 == 0 ? QStringLiteral("adjustment") : QStringLiteral("payment");
            t.taxCents = 158;
            t.feeCents = 80;
            // 238 is the tax plus the fee (158 + 80): a payment nets 752, an adjustment -1,228.
            t.netCents = t.grossCents - 238;
            // Matches the facts' refId, 25 transactions to each. As 2,000 is a multiple of 50, the
            // adjustments all fall on sub_0, sub_50, sub_100 and so on.
            t.subscriptionId = QStringLiteral("sub_%1").arg(i % 2000);
            _transactions.append(t);
        }
    }

    void fromTransactions()
    {
        AdminRevenueSummary summary;
        QBENCHMARK
        {
            summary = AdminRevenueSummary::compute(_facts, _now, _transactions);
        }
        QVERIFY(summary.fromTransactions);
        QVERIFY(summary.daily.size() > 1800);
    }

    void derivedFromFacts()
    {
        // Declared outside QBENCHMARK, which may run its body many times, so the last result can
        // be checked afterwards.
        AdminRevenueSummary summary;
        QBENCHMARK
        {
            summary = AdminRevenueSummary::compute(_facts, _now);
        }
        QVERIFY(summary.grossTotalCents > 0);
    }

    void cleanupTestCase() { _clock.reset(); }
};

QTEST_GUILESS_MAIN(BenchAdminRevenue)
#include "bench_admin_revenue.moc"
