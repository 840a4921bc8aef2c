// The subtask bar's share, colour and "done/total" text.
#include "kit_looks.h"
#include "progress/ui_subtask_progress_bar.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks the share, colours and text that partsFor derives from done and total subtasks, without
// building the bar. The share is capped for drawing while the label keeps the real numbers, and
// the text colour is the same in every row.
class TestUiSubtaskProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void parts_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<qreal>("fraction");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("label");
        // Zero of zero must give 0 instead of a division by zero, and does not count as finished
        // although done equals total.
        QTest::newRow("nothing to do is empty, in the accent") << 0 << 0 << 0.0 << false << "0/0";
        QTest::newRow("all done is full, in success") << 4 << 4 << 1.0 << true << "4/4";
        QTest::newRow("some done") << 3 << 7 << 3.0 / 7 << false << "3/7";
        // The share 5/4 is held at 1.0, yet the fill stays in the accent: a full bar alone does
        // not bring the success colour.
        QTest::newRow("more done than total is held full") << 5 << 4 << 1.0 << false << "5/4";
    }

    void parts()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(qreal, fraction);
        QFETCH(bool, success);
        QFETCH(QString, label);
        const KitLook look = kit_looks::light();
        const auto parts = UiSubtaskProgressBar::partsFor(done, total, false, look);
        QCOMPARE(parts.fraction, fraction);
        QCOMPARE(parts.fill, success ? look.success : look.accent);
        QCOMPARE(parts.label, label);
        QCOMPARE(parts.text, kit_look::argb(0xFF64748B));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiSubtaskProgressBar)
#include "tst_ui_subtask_progress_bar.moc"
