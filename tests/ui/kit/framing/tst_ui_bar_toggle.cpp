// The bar toggle's colours, count and switch, active and not.
#include "framing/ui_bar_toggle.h"
#include "kit_looks.h"
#include "look/kit_motion.h"
#include "widget_test_environment.h"

#include <QApplication>
#include <QTest>

class TestUiBarToggle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { kit_motion::setEnabled(false); }

    void parts_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<bool>("showCount");
        QTest::newRow("no count") << true << std::optional<int>() << false;
        QTest::newRow("count 0") << false << std::optional<int>(0) << false;
        QTest::newRow("count 5") << false << std::optional<int>(5) << true;
    }

    void parts()
    {
        QFETCH(bool, active);
        QFETCH(std::optional<int>, count);
        QFETCH(bool, showCount);
        const KitLook look = kit_looks::light();
        const QColor colour(Qt::darkGreen);
        const auto parts = UiBarToggle::partsFor(active, colour, count, look);
        QCOMPARE(parts.showCount, showCount);
        QCOMPARE(parts.foreground, active ? colour : look.muted);
        QCOMPARE(parts.background,
                 active ? kit_look::withAlpha(colour, 0.1) : kit_look::withAlpha(look.muted, 0.09));
        QCOMPARE(parts.label, active ? colour : look.onSurface);
        QCOMPARE(parts.labelWeight, active ? 600 : 500);
        QCOMPARE(parts.discRight, active);
        QCOMPARE(parts.count, active ? colour : kit_look::withAlpha(look.muted, 0.8));
    }

    void switchingSlidesTheDisc()
    {
        int taps = 0;
        UiBarToggle toggle(
            Icon::Bolt, QStringLiteral("Focus"), {.showSwitch = true}, Qt::darkGreen,
            [&] { ++taps; }, std::nullopt, QStringLiteral("Only focus"));
        QCOMPARE(toggle.activeShare(), 0.0);
        toggle.setActive(true);
        QCOMPARE(toggle.activeShare(), 1.0);
        toggle.resize(toggle.sizeHint());
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(toggle.toolTip(), QStringLiteral("Only focus"));
    }
};

WEXO_WIDGET_TEST_MAIN(TestUiBarToggle)
#include "tst_ui_bar_toggle.moc"
