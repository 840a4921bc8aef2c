/*
 * Checks how client_id::next builds an id: the given prefix, the milliseconds of the pinned clock
 * since the epoch, then a running count. The ScopedClock has to exist before the first call, or
 * the fixed number in the pattern would not match.
 */
#include "records/client_id.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QRegularExpression>
#include <QTest>

class TestClientId : public QObject
{
    Q_OBJECT

private slots:
    void prefixMillisecondsAndRunningCount()
    {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1741770000123, QTimeZone::utc());
        ScopedClock clock(now, QTimeZone::utc());
        const QString first = client_id::next(QStringLiteral("node-"));
        const QString second = client_id::next(QStringLiteral("node-"));
        const QRegularExpression shape(QStringLiteral("^node-1741770000123-(\\d+)$"));
        const auto a = shape.match(first);
        const auto b = shape.match(second);
        QVERIFY2(a.hasMatch() && b.hasMatch(), qPrintable(first + u' ' + second));
        // Compares the step between the counts, not fixed values, so ids made earlier in the
        // process do no harm.
        QCOMPARE(b.captured(1).toLongLong(), a.captured(1).toLongLong() + 1);
        QVERIFY(client_id::next(QStringLiteral("comm-")).startsWith(QStringLiteral("comm-")));
    }
};

WEXO_TEST_GUILESS_MAIN(TestClientId)
#include "tst_client_id.moc"
