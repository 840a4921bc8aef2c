// The hatch's lines and when the pattern repaints.
#include "progress/ui_hatch_pattern.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks the hatch as plain line geometry and its repaint rule, both without painting. Lines rise
// from the bottom edge to the top, each as far to the right as the area is high.
class TestUiHatchPattern : public QObject
{
    Q_OBJECT

private slots:
    void linesOfASmallArea()
    {
        // 12 × 4: starts one height to the left, 5 apart, while still left of the right edge.
        const QList<QLineF> lines = HatchPainter::lines(QSizeF(12, 4), 5);
        // Starts run from -4 in steps of 5: -4, 1, 6 and 11. The next, 16, lies beyond the width
        // of 12 and is left out.
        const QList<QLineF> expected{QLineF(-4, 4, 0, 0), QLineF(1, 4, 5, 0), QLineF(6, 4, 10, 0),
                                     QLineF(11, 4, 15, 0)};
        QCOMPARE(lines, expected);
    }

    void nothingWithoutRoom()
    {
        QVERIFY(HatchPainter::lines(QSizeF(40, 0), 5).isEmpty());
        QVERIFY(HatchPainter::lines(QSizeF(0, 10), 5).isEmpty());
    }

    void repaintsOnlyForAColour()
    {
        const HatchPainter base{Qt::gray, 5, 1.2, 4};
        HatchPainter wider = base;
        wider.spacing = 8;
        wider.strokeWidth = 2;
        // Spacing and stroke width both differ here and still ask for no repaint; the colour below
        // does.
        QVERIFY(!wider.shouldRepaint(base));
        HatchPainter recoloured = base;
        recoloured.color = Qt::red;
        QVERIFY(recoloured.shouldRepaint(base));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiHatchPattern)
#include "tst_ui_hatch_pattern.moc"
