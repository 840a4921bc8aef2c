// The goal bar's percent, colours, pace marker and tooltip, in both languages.
#include "kit_looks.h"
#include "progress/ui_goal_progress_bar.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// Checks what the goal bar derives from progress, an optional pace and its options, mostly through
// the static partsFor, so that no widget has to be painted. Progress gives the percent and, at
// full, the success colour; the pace gives marker and tooltip; the options carry the behind flag,
// the dark flag and the language.
class TestUiGoalProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void percent_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<int>("percent");
        QTest::newRow("half a percent rounds up") << 0.125 << 13;
        // 12.49 percent goes down to 12, whereas the 12.5 of the row above goes up to 13.
        QTest::newRow("just under a half rounds down") << 0.1249 << 12;
        // Values outside 0 to 1 are held at the ends, so 120 percent reads 100 and the next row's
        // -10 percent reads 0.
        QTest::newRow("beyond full") << 1.2 << 100;
        QTest::newRow("below zero") << -0.1 << 0;
        QTest::newRow("two thirds") << 2.0 / 3 << 67;
    }

    void percent()
    {
        QFETCH(qreal, progress);
        QFETCH(int, percent);
        const auto parts =
            UiGoalProgressBar::partsFor(progress, std::nullopt, {}, kit_looks::light());
        QCOMPARE(parts.percent, percent);
        QCOMPARE(parts.percentText, QString::number(percent) + "%");
    }

    void paceGivesMarkerAndTooltip()
    {
        const auto parts = UiGoalProgressBar::partsFor(0.425, 0.505, {}, kit_looks::light());
        QCOMPARE(parts.pace, std::optional<qreal>(0.505));
        // Both figures are rounded like the percent: 42.5 becomes 43 and 50.5 becomes 51.
        QCOMPARE(parts.tooltip, QStringLiteral("Progress 43% · 51% of the time elapsed"));
        QCOMPARE(parts.marker, kit_look::argb(0xFF64748B));
        // The marker's right edge stands at the pace.
        QCOMPARE(UiGoalProgressBar::markerBox(0.5, QSizeF(200, 6)), QRectF(98.5, 0, 1.5, 6));
    }

    void noPaceNoMarkerNoTooltip()
    {
        const auto parts = UiGoalProgressBar::partsFor(
            0.4, std::nullopt, {.behind = true, .isDark = true, .texts = Translator::german()},
            kit_looks::dark());
        QVERIFY(!parts.pace);
        QVERIFY(parts.tooltip.isEmpty());
        // The German texts put a blank before the percent sign, unlike the default ones in
        // percent().
        QCOMPARE(parts.percentText, QStringLiteral("40 %"));
        UiGoalProgressBar bar(0.4, std::nullopt, {.texts = Translator::german()});
        QVERIFY(bar.toolTip().isEmpty());
    }

    void colours()
    {
        const KitLook look = kit_looks::dark();
        const auto behind =
            UiGoalProgressBar::partsFor(0.3, 0.6, {.behind = true, .isDark = true}, look);
        QCOMPARE(behind.fill, look.warning);
        QCOMPARE(behind.text, look.warning);
        QCOMPARE(behind.track, kit_look::argb(0xFF1E2234));
        // Reaching full outranks the behind flag: fill and text both leave the warning colour.
        const auto done =
            UiGoalProgressBar::partsFor(1.0, 0.6, {.behind = true, .isDark = true}, look);
        QCOMPARE(done.fill, look.success);
        QCOMPARE(done.text, kit_look::argb(0xFF94A3B8));
        const auto onTrack = UiGoalProgressBar::partsFor(0.3, 0.2, {}, look);
        QCOMPARE(onTrack.fill, look.accent);
        // The look is still the dark one, yet the track has another colour than above, so the look
        // alone does not settle it.
        QCOMPARE(onTrack.track, kit_look::argb(0xFFE2E8F0));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiGoalProgressBar)
#include "tst_ui_goal_progress_bar.moc"
