/*
 * Checks how an amount in cents becomes a euro text and how a fractional amount is rounded to a
 * whole number. Each amount is formatted twice, with a trailing sign and comma decimals for German
 * and a leading sign and point decimals for English. The rows sit at the edges: the sign, the
 * first thousands separator and the ends of the 64-bit range.
 */
#include "rules/money_utils.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestMoneyUtils : public QObject
{
    Q_OBJECT

private slots:
    void euroCents_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("zero") << qint64(0) << "0,00 €"
                              << "€0.00";
        QTest::newRow("five cents") << qint64(5) << "0,05 €"
                                    << "€0.05";
        // -5 / 100 is 0 in integer arithmetic, so a sign taken from the euro part would be lost.
        QTest::newRow("negative cents") << qint64(-5) << "-0,05 €"
                                        << "-€0.05";
        QTest::newRow("three digits") << qint64(99999) << "999,99 €"
                                      << "€999.99";
        QTest::newRow("four digits") << qint64(100000) << "1.000,00 €"
                                     << "€1,000.00";
        QTest::newRow("negative thousands") << qint64(-123456) << "-1.234,56 €"
                                            << "-€1,234.56";
        QTest::newRow("millions") << qint64(123456789) << "1.234.567,89 €"
                                  << "€1,234,567.89";
        // This value has no positive counterpart in qint64, so simply negating it to get the
        // digits would overflow.
        QTest::newRow("most negative")
            << std::numeric_limits<qint64>::min() << "-92.233.720.368.547.758,08 €"
            << "-€92,233,720,368,547,758.08";
    }
    void euroCents()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, german);
        QFETCH(QString, english);
        QCOMPARE(money_utils::formatEuroCents(cents, true), german);
        QCOMPARE(money_utils::formatEuroCents(cents, false), english);
    }

    void roundHalfAwayFromZero_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("half up") << 1000.5 << qint64(1001);
        QTest::newRow("below half") << 1000.49 << qint64(1000);
        // Half moves away from zero on both sides: -0.5 gives -1, not 0.
        QTest::newRow("negative half") << -0.5 << qint64(-1);
        // Converting a double beyond the qint64 range is undefined in C++, so such amounts are
        // expected to stop at the nearest end of the range.
        QTest::newRow("too large") << 1e30 << std::numeric_limits<qint64>::max();
        QTest::newRow("too small") << -1e30 << std::numeric_limits<qint64>::min();
        // Not a number has no nearest end and gives 0.
        QTest::newRow("not a number") << std::nan("") << qint64(0);
    }

    void roundHalfAwayFromZero()
    {
        QFETCH(double, amount);
        QFETCH(qint64, rounded);
        QCOMPARE(money_utils::roundHalfAwayFromZero(amount), rounded);
    }
};

WEXO_TEST_GUILESS_MAIN(TestMoneyUtils)
#include "tst_money_utils.moc"
