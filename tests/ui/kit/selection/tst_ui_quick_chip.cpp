// The quick chip's colours and its label cut at 170 px.
#include "kit_looks.h"
#include "selection/ui_quick_chip.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

// partsFor takes the state, an optional own colour and the look, so the colours are checked
// without building a widget.
class TestUiQuickChip : public QObject
{
    Q_OBJECT

private slots:
    void colours()
    {
        const KitLook look = kit_looks::dark();
        // Without an own colour the active chip falls back to the look's accent.
        const auto active = UiQuickChip::partsFor(true, std::nullopt, look);
        QCOMPARE(active.foreground, look.accent);
        QCOMPARE(active.fill, kit_look::withAlpha(look.accent, 0.2));
        // An own colour replaces the accent, and the light look fills at 0.12 where the dark one
        // uses 0.2.
        const auto own = UiQuickChip::partsFor(true, QColor(Qt::red), kit_looks::light());
        QCOMPARE(own.fill, kit_look::withAlpha(QColor(Qt::red), 0.12));
        // The red is passed on purpose: an idle chip ignores its own colour and stays muted.
        const auto idle = UiQuickChip::partsFor(false, QColor(Qt::red), look);
        QCOMPARE(idle.foreground, look.muted);
        QCOMPARE(idle.border, kit_look::withAlpha(look.muted, 0.35));
    }

    void labelsAreCutAt170()
    {
        UiQuickChip shortChip(Icon::Calendar, QStringLiteral("Today"), true);
        QCOMPARE(shortChip.shownLabel(), QStringLiteral("Today"));
        UiQuickChip longChip(Icon::Calendar,
                             QStringLiteral("A very long label that will not fit in the chip"),
                             false);
        // U+2026 is the ellipsis, so the label was shortened and not just clipped.
        QVERIFY(longChip.shownLabel().endsWith(QChar(0x2026)));
        QVERIFY(
            QFontMetricsF(longChip.look().font(12, 600)).horizontalAdvance(longChip.shownLabel()) <=
            UiQuickChip::maxLabelWidth);
        // The sum is 207 px, of which 170 is the label's limit.
        QVERIFY(longChip.sizeHint().width() <= 9 + 13 + 5 + 170 + 9 + 1);
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiQuickChip)
#include "tst_ui_quick_chip.moc"
