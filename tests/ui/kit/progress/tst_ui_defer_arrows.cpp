// How many arrows a postponement count draws, how wide, and when they turn to the warning.
#include "kit_looks.h"
#include "progress/ui_defer_arrows.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks the parts computed for a postponement count, without building the widget. The count gives
// one arrow more than itself, held between 1 and 3, while the colour switches from the given one
// to the warning only at 3, so 2 and 3 look alike except for colour.
class TestUiDeferArrows : public QObject
{
    Q_OBJECT

private slots:
    void parts_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("arrows");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("warning");
        QTest::newRow("-2") << qint64(-2) << 1 << 12.5 << false;
        QTest::newRow("0") << qint64(0) << 1 << 12.5 << false;
        QTest::newRow("1") << qint64(1) << 2 << 18.75 << false;
        QTest::newRow("2") << qint64(2) << 3 << 25.0 << false;
        QTest::newRow("3") << qint64(3) << 3 << 25.0 << true;
        QTest::newRow("9") << qint64(9) << 3 << 25.0 << true;
    }

    void parts()
    {
        QFETCH(qint64, count);
        QFETCH(int, arrows);
        QFETCH(qreal, width);
        QFETCH(bool, warning);
        const QColor given(Qt::darkCyan);
        const QColor warn = kit_looks::light().warning;
        const auto parts = UiDeferArrows::partsFor(count, given, warn);
        QCOMPARE(parts.arrows, arrows);
        // Each further arrow adds 6.25 to the first one's 12.5: three arrows give 12.5 + 2 × 6.25
        // = 25.
        QCOMPARE(parts.size, QSizeF(width, 12.5));
        QCOMPARE(parts.colour, warning ? warn : given);
        QCOMPARE(parts.lefts.size(), arrows);
        // The last arrow starts one step of 6.25 per arrow before it, so the third begins at 12.5.
        QCOMPARE(parts.lefts.last(), 6.25 * (arrows - 1));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiDeferArrows)
#include "tst_ui_defer_arrows.moc"
