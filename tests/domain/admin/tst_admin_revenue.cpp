/*
 * Checks the revenue summary that is computed from billing facts (subscriptions and lifetime
 * passes) and from payment transactions. Most tests build these records with the small helpers,
 * pass them to compute() with a fixed present time, and compare totals, monthly recurring revenue
 * (MRR) and the daily and monthly series. Without transactions the gross figures come from payment
 * dates derived from the facts; once there are transactions, these alone make up the totals, while
 * the facts still give the MRR. Other tests call paymentDates() and addMonths() directly, or start
 * from a JSON reply through fromJson(). The present time given to compute() and the scoped clock
 * must agree, so a test that moves one moves the other.
 */
#include "admin/admin_revenue_summary.h"
#include "json_row.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

namespace {

QDateTime berlinAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), berlin);
}

// Being just after the change to summer time, this makes 30 days of elapsed time differ from 30
// calendar days: 2,592,000 seconds earlier is 28 February at 09:00 in Berlin, not 10:00.
const QDateTime kNow = berlinAt(2026, 3, 30, 10);

// The defaults describe a running monthly subscription without an end. The ref is what ties it to
// transactions with the same subscriptionId. Tests for lifetime passes take this record too and
// replace its kind.
AdminBillingFact subscription(qint64 cents, const QDateTime &start, const QString &cycle = "month",
                              qint64 frequency = 1, std::optional<QDateTime> end = std::nullopt,
                              const QString &ref = QString())
{
    AdminBillingFact fact;
    fact.kind = QStringLiteral("subscription");
    fact.amountCents = cents;
    fact.startedAt = start;
    fact.cycle = cycle;
    fact.cycleFrequency = frequency;
    fact.endedAt = end;
    fact.refId = ref;
    return fact;
}

// Tax and fee keep the record's defaults, and a test that needs them sets them afterwards. The
// kind matters: a "payment" feeds the net ratio, an "adjustment" doesn't.
AdminBillingTransaction payment(const QDateTime &at, qint64 gross, qint64 net,
                                const QString &subscriptionId = QString(),
                                const QString &kind = QStringLiteral("payment"))
{
    AdminBillingTransaction t;
    t.billedAt = at;
    t.grossCents = gross;
    t.netCents = net;
    t.subscriptionId = subscriptionId;
    t.kind = kind;
    return t;
}

// Every day of the series follows the one before on the calendar, at local midnight.
bool daysAreConsecutive(const AdminRevenueSummary &s)
{
    for (qsizetype i = 0; i < s.daily.size(); ++i) {
        // A day may be held in another zone, so it is converted before its date and midnight are
        // checked.
        const QDateTime day = s.daily[i].day.toTimeZone(berlin);
        if (day.time() != QTime(0, 0))
            return false;
        // Adding a day to the date, not 24 hours to the time, lets days of 23 or 25 hours pass.
        if (i > 0 && s.daily[i - 1].day.toTimeZone(berlin).date().addDays(1) != day.date())
            return false;
    }
    return true;
}

} // namespace

class TestAdminRevenue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScopedClock> _clock;

private slots:
    void init() { _clock = std::make_unique<ScopedClock>(kNow, berlin); }
    void cleanup() { _clock.reset(); }

    // A summary computed without input still counts as configured; only a reply can say otherwise.
    void nothingGivesTheEmptySummary()
    {
        const AdminRevenueSummary s = AdminRevenueSummary::compute({}, kNow);
        QCOMPARE(s.mrrCents + s.grossTotalCents + s.gross30dCents + s.refundCents, 0);
        QCOMPARE(s.payingCustomers(), 0);
        QVERIFY(!s.fromTransactions);
        QVERIFY(s.daily.isEmpty() && s.months.isEmpty());
        QVERIFY(s.configured);
    }

    // 12,000 a year is 1,000 a month. The payments fall on 28 February 2025 and 2026, which makes
    // 24,000 in total.
    void yearlySubscriptionDerived()
    {
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {subscription(12'000, berlinAt(2025, 2, 28, 9), "year")}, kNow);
        QCOMPARE(s.mrrCents, 1000);
        QCOMPARE(s.yearlySubscriptions, 1);
        QCOMPARE(s.monthlySubscriptions, 0);
        QCOMPARE(s.grossTotalCents, 24'000);
        // The second payment, on 28 February 2026 at 09:00, is exactly 2,592,000 seconds before
        // now. The 30-day window leaves out its own start, so nothing falls inside it.
        QCOMPARE(s.gross30dCents, 0);
        // Net figures need transactions; with none, the net MRR is 0 and not the gross value.
        QCOMPARE(s.netMrrCents, 0);
        QCOMPARE(s.daily.first().day, berlinAt(2025, 2, 28));
        QCOMPARE(s.daily.last().day, berlinAt(2026, 3, 30));
        // Both ends count: 365 days to 28 February 2026, 30 more to 30 March, and the first day
        // itself make 396.
        QCOMPARE(s.daily.size(), 396);
        QCOMPARE(s.daily.last().cumulativeGrossCents, 24'000);
        QVERIFY2(daysAreConsecutive(s), "days across two daylight-saving changes");
        QCOMPARE(s.months.size(), 14);
        QCOMPARE(s.months.first().month, berlinAt(2025, 2, 1));
        QCOMPARE(s.months.first().grossCents, 12'000);
        QCOMPARE(s.months[12].month, berlinAt(2026, 2, 1));
        QCOMPARE(s.months[12].grossCents, 12'000);
        // March 2026 had no payment but still has its entry, because the months run without gaps
        // up to the present one.
        QCOMPARE(s.months.last().grossCents, 0);
    }

    // The MRR is the price divided by the months in a period: 3000 every 3 months gives 1000, and
    // 24,000 every 2 years is divided by 24. A week is treated as a month, so 3000 with frequency
    // 2 gives 1500, and an empty cycle also means a month. 12,006 / 12 is 1000.5 and rounds to
    // 1001.
    void periods_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<qint64>("frequency");
        QTest::addColumn<qint64>("mrr");
        QTest::addColumn<bool>("yearly");
        QTest::newRow("monthly x3")
            << qint64(3000) << "month" << qint64(3) << qint64(1000) << false;
        QTest::newRow("weekly counts as monthly")
            << qint64(3000) << "week" << qint64(2) << qint64(1500) << false;
        QTest::newRow("no cycle") << qint64(999) << "" << qint64(1) << qint64(999) << false;
        QTest::newRow("a half rounds away from zero")
            << qint64(12'006) << "year" << qint64(1) << qint64(1001) << true;
        QTest::newRow("two years") << qint64(24'000) << "year" << qint64(2) << qint64(1000) << true;
    }

    void periods()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, cycle);
        QFETCH(qint64, frequency);
        QFETCH(qint64, mrr);
        QFETCH(bool, yearly);
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {subscription(cents, berlinAt(2026, 1, 1), cycle, frequency)}, kNow);
        QCOMPARE(s.mrrCents, mrr);
        QCOMPARE(s.yearlySubscriptions, yearly ? 1 : 0);
        QCOMPARE(s.monthlySubscriptions, yearly ? 0 : 1);
    }

    // Dates run from the start in steps of 3 months for as long as they aren't past now; the next
    // one, 15 June 2026, is. The local hour stays at 8 through the changes to and from summer
    // time.
    void paymentDatesStepByThePeriod()
    {
        const QList<QDateTime> dates = AdminRevenueSummary::paymentDates(
            subscription(3000, berlinAt(2025, 6, 15, 8), "month", 3), kNow);
        QCOMPARE(dates, (QList<QDateTime>{berlinAt(2025, 6, 15, 8), berlinAt(2025, 9, 15, 8),
                                          berlinAt(2025, 12, 15, 8), berlinAt(2026, 3, 15, 8)}));
    }

    // A price of 0 leaves a fact out altogether, whether pass or subscription: no customer, no
    // payment and no series.
    void amountOfZeroIsNobody()
    {
        AdminBillingFact pass = subscription(0, berlinAt(2026, 1, 1));
        pass.kind = QStringLiteral("lifetime");
        const AdminRevenueSummary s =
            AdminRevenueSummary::compute({pass, subscription(0, berlinAt(2026, 1, 1))}, kNow);
        QCOMPARE(s.payingCustomers(), 0);
        QCOMPARE(s.grossTotalCents, 0);
        QVERIFY(s.daily.isEmpty());
    }

    // A pass pays once, at its start, and adds nothing to the MRR. The second pass starts one
    // second after now and isn't counted yet.
    void lifetimePasses()
    {
        AdminBillingFact started = subscription(9900, berlinAt(2026, 3, 20));
        started.kind = QStringLiteral("lifetime");
        AdminBillingFact later = started;
        later.startedAt = kNow.addSecs(1);
        const AdminRevenueSummary s = AdminRevenueSummary::compute({started, later}, kNow);
        QCOMPARE(s.lifetimePasses, 1);
        QCOMPARE(s.grossTotalCents, 9900);
        QCOMPARE(s.gross30dCents, 9900);
        QCOMPARE(s.mrrCents, 0);
    }

    // The end is exclusive: a subscription runs while its end is later than now, so one that ends
    // exactly now has stopped.
    void endedSubscriptions_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("running");
        QTest::newRow("ended before now") << berlinAt(2026, 3, 20) << false;
        QTest::newRow("ends exactly now") << kNow << false;
        QTest::newRow("ends a second later") << kNow.addSecs(1) << true;
        QTest::newRow("cancelled for next month") << berlinAt(2026, 4, 15) << true;
    }

    void endedSubscriptions()
    {
        QFETCH(QDateTime, end);
        QFETCH(bool, running);
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {subscription(1000, berlinAt(2026, 1, 15), "month", 1, end)}, kNow);
        QCOMPARE(s.mrrCents, running ? 1000 : 0);
        QCOMPARE(s.monthlySubscriptions, running ? 1 : 0);
        // Counts subscriptions that still run but already have an end, not those that are over.
        QCOMPARE(s.endingSubscriptions, running ? 1 : 0);
        // Its past payments count whether it runs or not.
        QCOMPARE(s.grossTotalCents, 3000);
    }

    // A start in the future keeps the fact out of the customers and the MRR as well as the
    // payments.
    void notStartedAddsNothing()
    {
        const AdminRevenueSummary s =
            AdminRevenueSummary::compute({subscription(1000, kNow.addDays(1))}, kNow);
        QCOMPARE(s.payingCustomers(), 0);
        QCOMPARE(s.mrrCents, 0);
        QVERIFY(s.daily.isEmpty());
    }

    // A payment due at the very moment of the end is left out, so 15 March is missing although it
    // lies before now.
    void endOnABillingDateHasNoPaymentThen()
    {
        const QList<QDateTime> dates = AdminRevenueSummary::paymentDates(
            subscription(1000, berlinAt(2026, 1, 15, 9), "month", 1, berlinAt(2026, 3, 15, 9)),
            kNow);
        QCOMPARE(dates, (QList<QDateTime>{berlinAt(2026, 1, 15, 9), berlinAt(2026, 2, 15, 9)}));
    }

    // The limit keeps the earliest dates: 600 monthly payments from January 1975 are 50 years and
    // stop at December 2024. The 15 due from January 2025 to March 2026 are not counted, so the
    // gross total stays at 600 x 500 = 300,000.
    void atMostSixHundredPayments()
    {
        const AdminBillingFact old = subscription(500, berlinAt(1975, 1, 1));
        QCOMPARE(AdminRevenueSummary::paymentDates(old, kNow).size(), 600);
        QCOMPARE(AdminRevenueSummary::paymentDates(old, kNow).last(), berlinAt(2024, 12, 1));
        QCOMPARE(AdminRevenueSummary::compute({old}, kNow).grossTotalCents, 600 * 500);
    }

    // A day that the target month lacks becomes its last day, while the time of day is kept down
    // to the second. Milliseconds are dropped even though the months are added to a valid date.
    void addMonthsClampsWithoutCarrying_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<qint64>("months");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("same") << berlinAt(2025, 1, 31, 7, 5, 9) << qint64(0)
                              << berlinAt(2025, 1, 31, 7, 5, 9);
        QTest::newRow("February") << berlinAt(2025, 1, 31, 7) << qint64(1)
                                  << berlinAt(2025, 2, 28, 7);
        QTest::newRow("leap February")
            << berlinAt(2024, 1, 31, 7) << qint64(1) << berlinAt(2024, 2, 29, 7);
        QTest::newRow("March keeps the 31st")
            << berlinAt(2025, 1, 31, 7) << qint64(2) << berlinAt(2025, 3, 31, 7);
        QTest::newRow("over the year")
            << berlinAt(2025, 11, 30) << qint64(3) << berlinAt(2026, 2, 28);
        QTest::newRow("milliseconds dropped") << berlinAt(2025, 5, 5, 1, 2, 3).addMSecs(456)
                                              << qint64(12) << berlinAt(2026, 5, 5, 1, 2, 3);
        // 100,000 months are more than 8,333 years; the result is an invalid date-time, which
        // callers have to expect.
        QTest::newRow("beyond the calendar")
            << berlinAt(2025, 5, 5) << qint64(100'000) << QDateTime();
    }

    void addMonthsClampsWithoutCarrying()
    {
        QFETCH(QDateTime, start);
        QFETCH(qint64, months);
        QFETCH(QDateTime, expected);
        QCOMPARE(AdminRevenueSummary::addMonths(start, months), expected);
    }

    // Each date is counted from the start, not from the date before. Stepping on from the
    // shortened 28 February would give 28 March at 12:00, which is before now, and a third date
    // would appear. Counted from the start it is 31 March, which is still to come.
    void startOnTheLastOfJanuary()
    {
        const QList<QDateTime> dates =
            AdminRevenueSummary::paymentDates(subscription(1000, berlinAt(2026, 1, 31, 12)), kNow);
        QCOMPARE(dates, (QList<QDateTime>{berlinAt(2026, 1, 31, 12), berlinAt(2026, 2, 28, 12)}));
    }

    // The net MRR uses a subscription's own latest payment if there is one, and otherwise the net
    // share of all payments. The three payments give 700 + 800 + 999 = 2499 net of 3000 gross, so
    // s2 gets 833 of its 1000. With the adjustment's 5000 in the divisor it would get about 312.
    void netFromLatestPaymentAndFromTheRatio()
    {
        const QList<AdminBillingTransaction> payments{
            payment(berlinAt(2026, 2, 1), 1000, 700, "s1"),
            payment(berlinAt(2026, 3, 1), 1000, 800, "s1"),
            // Same time: the earlier entry stays the latest.
            payment(berlinAt(2026, 3, 1), 1000, 999, "s1"),
            payment(berlinAt(2026, 3, 2), 5000, 0, "", "adjustment"),
        };
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {subscription(1000, berlinAt(2026, 1, 1), "month", 1, std::nullopt, "s1"),
             subscription(1000, berlinAt(2026, 1, 1), "month", 1, std::nullopt, "s2")},
            kNow, payments);
        QVERIFY(s.fromTransactions);
        QCOMPARE(s.mrrCents, 2000);
        // 800 for s1; s2 at 2499 / 3000 of its price.
        QCOMPARE(s.netMrrCents, 800 + 833);
        // Only the transactions count, not the facts' derived payments.
        QCOMPARE(s.grossTotalCents, 8000);
        QCOMPARE(s.netTotalCents, 2499);
        // The adjustment is positive, and a refund is counted just for a negative gross amount.
        QCOMPARE(s.refundCents, 0);
    }

    // With no transaction of kind "payment" there is no net share to work out, so it is taken as 1
    // and the net MRR equals the gross MRR. The adjustment still enters both totals, and its -500
    // counts as a refund of 500.
    void adjustmentsOnlyKeepTheRatioAtOne()
    {
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {subscription(1000, berlinAt(2026, 1, 1), "year")}, kNow,
            {payment(berlinAt(2026, 3, 10), -500, -450, "", "adjustment")});
        QCOMPARE(s.netMrrCents, 83); // 1000 / 12
        QCOMPARE(s.grossTotalCents, -500);
        QCOMPARE(s.netTotalCents, -450);
        QCOMPARE(s.refundCents, 500);
        QCOMPARE(s.daily.first().day, berlinAt(2026, 3, 10));
        QCOMPARE(s.daily.first().grossCents, -500);
        // From 10 to 30 March, with both ends counted.
        QCOMPARE(s.daily.size(), 21);
    }

    // The window is 30 x 86,400 = 2,592,000 seconds of elapsed time. A payment exactly that old is
    // outside and one a second younger is inside, while the overall total takes both: 100 + 10.
    void thirtyDayCutToTheSecond()
    {
        AdminBillingTransaction tax = payment(kNow.addSecs(-2'591'999), 10, 7);
        tax.taxCents = 2;
        tax.feeCents = 1;
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {}, kNow, {payment(kNow.addSecs(-2'592'000), 100, 80), tax});
        QCOMPARE(s.gross30dCents, 10);
        QCOMPARE(s.net30dCents, 7);
        QCOMPARE(s.grossTotalCents, 110);
        QCOMPARE(s.taxCents, 2);
        QCOMPARE(s.feeCents, 1);
    }

    // A transaction dated after now adds to no total and no series, yet it is still looked up as
    // the latest payment of s1. The net MRR takes its 4000 as it stands, even though the price is
    // 1000.
    void futureTransactionOnlyNamesTheLatestPayment()
    {
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {subscription(1000, berlinAt(2026, 1, 1), "month", 1, std::nullopt, "s1")}, kNow,
            {payment(kNow.addSecs(3600), 5000, 4000, "s1")});
        QCOMPARE(s.netMrrCents, 4000);
        QCOMPARE(s.grossTotalCents, 0);
        QCOMPARE(s.netTotalCents, 0);
        QVERIFY(s.daily.isEmpty() && s.months.isEmpty());
    }

    void seriesFromThirtiethOfJanuaryToSecondOfMarch()
    {
        const QDateTime now = berlinAt(2026, 3, 2, 12);
        // init() set the clock to kNow, so it has to be moved to the earlier time that compute()
        // gets here.
        _clock->setNow(now);
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {}, now,
            {payment(berlinAt(2026, 1, 30, 23, 30), 100, 90),
             payment(berlinAt(2026, 2, 14), 200, 180), payment(berlinAt(2026, 3, 2, 6), 300, 270)});
        // Two days in January, 28 in February and two in March. The first payment is on a 30th, a
        // day that February lacks, but February must still get its month.
        QCOMPARE(s.daily.size(), 32);
        QCOMPARE(s.daily.first().day, berlinAt(2026, 1, 30));
        QCOMPARE(s.daily.last().day, berlinAt(2026, 3, 2));
        QCOMPARE(s.daily.last().cumulativeGrossCents, 600);
        QCOMPARE(s.daily.last().cumulativeNetCents, 540);
        QCOMPARE(s.months.size(), 3);
        QCOMPARE(s.months[0].month, berlinAt(2026, 1, 1));
        QCOMPARE(s.months[0].grossCents, 100);
        QCOMPARE(s.months[1].month, berlinAt(2026, 2, 1));
        QCOMPARE(s.months[1].netCents, 180);
        QCOMPARE(s.months[2].grossCents, 300);
    }

    // Entries that are no objects (7, 'x' and the empty list) are skipped. The transaction's kind
    // of null doesn't stop it from being the payment of s9: the net MRR is its own 80, not the 960
    // that the share 80 / 100 would make of 1200.
    void readsTheReply()
    {
        const AdminRevenueSummary s = AdminRevenueSummary::fromJson(
            jsonRow("{'facts':[{'kind':'subscription','amount_cents':1200,'started_at':"
                    "'2026-03-01T00:00:00Z','cycle':'month','cycle_frequency':0,'ref_id':'s9'},"
                    "7,'x'],'transactions':[{'billed_at':'someday','gross_cents':100,"
                    "'net_cents':80,'kind':null,'subscription_id':'s9'},[]]}"),
            kNow);
        QCOMPARE(s.mrrCents, 1200); // frequency 0 counts as 1
        QCOMPARE(s.netMrrCents, 80);
        QVERIFY(s.configured);
        // An unparsable date counts on 1 January 2000.
        QCOMPARE(s.daily.first().day, berlinAt(2000, 1, 1));
        QCOMPARE(s.daily.first().grossCents, 100);
        QCOMPARE(s.daily.last().day, berlinAt(2026, 3, 30));
    }

    // Just the JSON value false turns the flag off; an absent key or the text 'false' leaves it
    // on.
    void notConfigured_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("configured");
        QTest::newRow("false") << QByteArray("{'facts':[],'transactions':[],'configured':false}")
                               << false;
        QTest::newRow("absent") << QByteArray("{'facts':[],'transactions':[]}") << true;
        QTest::newRow("true") << QByteArray("{'configured':true}") << true;
        QTest::newRow("the text false") << QByteArray("{'configured':'false'}") << true;
    }

    void notConfigured()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, configured);
        const AdminRevenueSummary s = AdminRevenueSummary::fromJson(jsonRow(reply), kNow);
        QCOMPARE(s.configured, configured);
        QVERIFY(s.daily.isEmpty() && s.months.isEmpty());
    }

    // The fragments begin with a comma because they are added after the last key; the empty one
    // leaves started_at out.
    void factWithoutStart_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("month zero") << QByteArray(",'started_at':'2026-00-31'");
        QTest::newRow("text") << QByteArray(",'started_at':'soon'");
    }

    // Such a fact still runs (it counts in the MRR) but pays on no day: no series from 2000.
    void factWithoutStart()
    {
        QFETCH(QByteArray, start);
        // This must come before the reading that logs the warning, and it covers one message. The
        // fact is read twice, once directly and once through the whole reply, so the expectation
        // is set again below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("s7.*started_at"));
        const QJsonObject reply = jsonRow(
            "{'facts':[{'kind':'subscription','amount_cents':100,'ref_id':'s7'" + start + "}]}");
        const AdminBillingFact fact =
            AdminBillingFact::fromJson(reply.value(u"facts").toArray().first().toObject());
        QCOMPARE(fact.startedAt, berlinAt(2000, 1, 1));
        QVERIFY(!fact.startKnown);
        QCOMPARE(fact.cycleFrequency, 1);
        QVERIFY(AdminRevenueSummary::paymentDates(fact, kNow).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("s7.*started_at"));
        const AdminRevenueSummary s = AdminRevenueSummary::fromJson(reply, kNow);
        QCOMPARE(s.mrrCents, 100);
        QVERIFY(s.daily.isEmpty());
        QCOMPARE(s.grossTotalCents, 0);
    }

    // Amounts in facts and transactions are strict: a text of digits or a list raises a type error
    // that names the key, so a wrong amount can't slip into the totals as 0.
    void recordsRefuseAmountsOfTheWrongType()
    {
        QCOMPARE(
            typeErrorKeyOf<AdminBillingFact>("{'started_at':'2026-01-01','amount_cents':'12'}"),
            QStringLiteral("amount_cents"));
        QCOMPARE(typeErrorKeyOf<AdminBillingTransaction>("{'fee_cents':[]}"),
                 QStringLiteral("fee_cents"));
    }

    // Sums stop at the largest 64-bit value where adding max to max would overflow. The smallest
    // value has no positive counterpart in 64 bits, so as a refund it becomes the maximum too.
    void absurdAmountsSaturate()
    {
        const qint64 max = std::numeric_limits<qint64>::max();
        const AdminRevenueSummary s = AdminRevenueSummary::compute(
            {}, kNow,
            {payment(berlinAt(2026, 3, 1), max, max), payment(berlinAt(2026, 3, 2), max, max),
             payment(berlinAt(2026, 3, 3), std::numeric_limits<qint64>::min(), 0, "",
                     "adjustment")});
        QCOMPARE(s.refundCents, max);
        QVERIFY(s.netTotalCents == max);
    }
};

WEXO_TEST_GUILESS_MAIN(TestAdminRevenue)
#include "tst_admin_revenue.moc"
