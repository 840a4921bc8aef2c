// What a progress ring shows for a fraction, a pace and the behind flag, and when it repaints.
#include "kit_looks.h"
#include "progress/ui_progress_ring.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

#include <cmath>

// Checks a progress ring in three layers: the colours and fraction that partsFor chooses, the
// geometry the painter computes for a given size, and the painter's repaint rule. The first two
// are driven by tables, and none of the three needs a widget. Only the tooltip test at the end
// builds real rings, because the tooltip lives on the widget.
class TestUiProgressRing : public QObject
{
    Q_OBJECT

private slots:
    void parts_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<bool>("behind");
        QTest::addColumn<qreal>("shown");
        QTest::addColumn<QString>("ring");
        QTest::addColumn<QString>("label");

        // Progress above 1 is shown as 1 and counts as complete, so the ring turns to success
        // while the label stays muted.
        QTest::newRow("beyond full shows full and complete") << 1.2 << false << 1.0 << "success"
                                                             << "muted";
        QTest::newRow("below zero shows empty") << -0.1 << false << 0.0 << "accent"
                                                << "muted";
        QTest::newRow("on track") << 0.4 << false << 0.4 << "accent"
                                  << "muted";
        QTest::newRow("behind warns") << 0.4 << true << 0.4 << "warning"
                                      << "warning";
        // Completion outranks the behind flag, for the ring as well as for the label.
        QTest::newRow("behind but complete is plain success") << 1.0 << true << 1.0 << "success"
                                                              << "muted";
    }

    void parts()
    {
        QFETCH(qreal, progress);
        QFETCH(bool, behind);
        QFETCH(qreal, shown);
        QFETCH(QString, ring);
        QFETCH(QString, label);
        const KitLook look = kit_looks::light();
        // Turns the table's colour words into colours of the look under test. A word it does not
        // know falls through to muted.
        const auto colour = [&](const QString &word) {
            return word == "success"   ? look.success
                   : word == "warning" ? look.warning
                   : word == "accent"  ? look.accent
                                       : look.muted;
        };
        const UiProgressRing::Parts parts = UiProgressRing::partsFor(progress, behind, look);
        QCOMPARE(parts.progress, shown);
        QCOMPARE(parts.ring, colour(ring));
        QCOMPARE(parts.label, colour(label));
        // The track is the ring's own colour at a quarter of its opacity, so it changes along with
        // success, warning and accent.
        QCOMPARE(parts.track, kit_look::withAlpha(colour(ring), 0.25));
        QCOMPARE(parts.tick, look.muted);
    }

    void geometry_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<std::optional<qreal>>("pace");
        QTest::addColumn<qreal>("sweep");
        QTest::addColumn<bool>("hasTick");
        QTest::addColumn<QPointF>("tickInner");

        // A 20 px square: centre (10, 10), radius 8.5, the tick from 5.5 to 11.5 from the centre.
        QTest::newRow("empty draws only the track")
            << 0.0 << std::optional<qreal>() << 0.0 << false << QPointF();
        // The inner end of the tick lies 5.5 from the centre, straight up: 10 - 5.5 gives 4.5.
        QTest::newRow("pace 0 ticks at twelve o'clock")
            << 0.5 << std::optional<qreal>(0.0) << 180.0 << true << QPointF(10, 4.5);
        // A pace of 1.5 is held at 1.0, a full turn, which brings the tick back to the place it
        // has for pace 0.
        QTest::newRow("pace beyond full is clamped")
            << 1.0 << std::optional<qreal>(1.5) << 360.0 << true << QPointF(10, 4.5);
        // A quarter of 360 degrees is 90, running clockwise from the top, so the inner end is at
        // 10 + 5.5 = 15.5 on the middle line.
        QTest::newRow("a quarter ticks at three o'clock")
            << 0.25 << std::optional<qreal>(0.25) << 90.0 << true << QPointF(15.5, 10);
    }

    void geometry()
    {
        QFETCH(qreal, progress);
        QFETCH(std::optional<qreal>, pace);
        QFETCH(qreal, sweep);
        QFETCH(bool, hasTick);
        QFETCH(QPointF, tickInner);
        // Progress and pace go in independently: the sweep follows the first, the tick the second.
        const UiProgressRingPainter painter{progress, pace, Qt::blue, Qt::gray, Qt::black};
        const auto g = painter.geometry(QSizeF(20, 20));
        QCOMPARE(g.centre, QPointF(10, 10));
        QCOMPARE(g.radius, 8.5);
        QCOMPARE(g.sweepDegrees, sweep);
        // No pace means no tick at all, and the end points may be read only behind this check.
        QCOMPARE(g.tick.has_value(), hasTick);
        if (hasTick) {
            // The end is placed by a fraction of a turn, so a small absolute tolerance allows for
            // rounding in the coordinates.
            QVERIFY(std::abs(g.tick->p1().x() - tickInner.x()) < 1e-9);
            QVERIFY(std::abs(g.tick->p1().y() - tickInner.y()) < 1e-9);
            // From 5.5 to 11.5 off the centre makes 6, whatever the direction.
            QCOMPARE(g.tick->length(), 6.0);
        }
    }

    void shouldRepaintOnEveryInput()
    {
        const UiProgressRingPainter base{0.5, 0.3, Qt::blue, Qt::gray, Qt::black};
        // Equal painters must not ask for a repaint; otherwise the checks below would prove
        // nothing.
        QVERIFY(!base.shouldRepaint(base));
        auto changed = base;
        changed.progress = 0.6;
        QVERIFY(changed.shouldRepaint(base));
        // Starting again from base each time leaves exactly one field different, so every check
        // stands for that field alone.
        changed = base;
        changed.pace.reset();
        QVERIFY(changed.shouldRepaint(base));
        changed = base;
        changed.color = Qt::red;
        QVERIFY(changed.shouldRepaint(base));
        changed = base;
        changed.trackColor = Qt::red;
        QVERIFY(changed.shouldRepaint(base));
        changed = base;
        changed.tickColor = Qt::red;
        QVERIFY(changed.shouldRepaint(base));
    }

    void tooltipOnlyWhenGiven()
    {
        UiProgressRing silent(0.5, QStringLiteral("50 %"));
        QVERIFY(silent.toolTip().isEmpty());
        UiProgressRing told(0.5, QStringLiteral("50 %"), 0.4, false, QStringLiteral("Halfway"));
        QCOMPARE(told.toolTip(), QStringLiteral("Halfway"));
        // setValues replaces the tooltip as well: an empty string removes the one set by the
        // constructor.
        told.setValues(0.5, QStringLiteral("50 %"), 0.4, false, QString());
        QVERIFY(told.toolTip().isEmpty());
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiProgressRing)
#include "tst_ui_progress_ring.moc"
