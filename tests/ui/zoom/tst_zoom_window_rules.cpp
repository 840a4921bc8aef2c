// The zoom window's geometry as numbers: the shown size on screens large and small and under a
// pile of rims, the rims' boxes, the grips' clamping and the opening transition.
#include "test_registry.h"
#include "zoom/build_zoom_growth_transition.h"
#include "zoom/zoom_window_rules.h"

#include <QTest>

#include <optional>

using zoom_window_rules::initialHeight;
using zoom_window_rules::initialWidth;

class TestZoomWindowRules : public QObject
{
    Q_OBJECT

private slots:
    void shownSize_data();
    void shownSize();
    void blockIsCentredAndShifted();
    void rimsNarrowUpwards();
    void gripsClampToTheLastScreen();
    void growth_data();
    void growth();
    void growthRunsItsCurves();
};

void TestZoomWindowRules::shownSize_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("stored");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QSizeF>("shown");

    const QSizeF initial(initialWidth, initialHeight);
    QTest::newRow("depth 3 under three rims")
        << QSizeF(1400, 1000) << initial << 3 << QSizeF(1160, 917);
    QTest::newRow("root on a large screen") << QSizeF(1192, 952) << initial << 0 << initial;
    QTest::newRow("root on a larger screen") << QSizeF(2000, 1400) << initial << 0 << initial;
    QTest::newRow("root on 1000 x 800") << QSizeF(1000, 800) << initial << 0 << QSizeF(968, 768);
    // At most 520 wide the bound is the initial width: the window is wider than the screen.
    QTest::newRow("500 wide keeps 1160") << QSizeF(500, 900) << initial << 0 << QSizeF(1160, 868);
    QTest::newRow("420 high keeps 920") << QSizeF(1400, 420) << initial << 0 << QSizeF(1160, 920);
    // 521..531 wide: the bound falls below the minimum, which wins.
    QTest::newRow("525 wide gives 500") << QSizeF(525, 900) << initial << 0 << QSizeF(500, 868);
    QTest::newRow("425 high gives 400") << QSizeF(1400, 425) << initial << 0 << QSizeF(1160, 400);
    QTest::newRow("deep stack stops at 400")
        << QSizeF(1400, 1000) << initial << 40 << QSizeF(1160, 400);
    QTest::newRow("small stored size grows to the minimum")
        << QSizeF(1400, 1000) << QSizeF(100, 100) << 0 << QSizeF(500, 400);
    QTest::newRow("short window under rims keeps its height")
        << QSizeF(1400, 1000) << QSizeF(900, 600) << 5 << QSizeF(900, 600);
}

void TestZoomWindowRules::shownSize()
{
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, stored);
    QFETCH(int, depth);
    QFETCH(QSizeF, shown);
    QCOMPARE(zoom_window_rules::shownSize(screen, stored, depth), shown);
}

void TestZoomWindowRules::blockIsCentredAndShifted()
{
    const QSizeF screen(1400, 1000);
    const QSizeF shown = zoom_window_rules::shownSize(screen, {initialWidth, initialHeight}, 3);
    const auto centred = zoom_window_rules::place(screen, shown, 3, {});
    // 917 + 51 = 968 high, centred: 16 above and below.
    QCOMPARE(centred.block, QRectF(120, 16, 1160, 968));
    QCOMPARE(centred.window, QRectF(120, 67, 1160, 917));
    // Moved off the screen: nothing bounds the offset.
    const auto moved = zoom_window_rules::place(screen, shown, 3, {-2000, 50});
    QCOMPARE(moved.window.topLeft(), QPointF(-1880, 117));
}

void TestZoomWindowRules::rimsNarrowUpwards()
{
    const QList<zoom_window_rules::RimBox> rims = zoom_window_rules::rims(1160, 3);
    QCOMPARE(rims.size(), 3);
    // From the root (k = 3) to the parent (k = 1): W - 34k wide, top 17 × (depth - k).
    const QList<QRectF> boxes{QRectF(51, 0, 1058, 60), QRectF(34, 17, 1092, 60),
                              QRectF(17, 34, 1126, 60)};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rims.at(i).stackIndex, i);
        QCOMPARE(rims.at(i).box, boxes.at(i));
    }
    QVERIFY(zoom_window_rules::rims(1160, 0).isEmpty());
    // Far down a deep stack the higher rims stay 48 wide, centred.
    const QList<zoom_window_rules::RimBox> deep = zoom_window_rules::rims(500, 20);
    QCOMPARE(deep.first().box.width(), 48.0);
    QCOMPARE(deep.first().box.center().x(), 250.0);
    QCOMPARE(deep.last().box.width(), 466.0);
}

void TestZoomWindowRules::gripsClampToTheLastScreen()
{
    const QSizeF bounds = zoom_window_rules::upperBounds({1000, 800});
    QCOMPARE(bounds, QSizeF(968, 768));
    QCOMPARE(zoom_window_rules::resized({900, 700}, 30, 10, bounds), QSizeF(930, 710));
    QCOMPARE(zoom_window_rules::resized({900, 700}, 500, 500, bounds), QSizeF(968, 768));
    QCOMPARE(zoom_window_rules::resized({600, 500}, -500, -500, bounds), QSizeF(500, 400));
    // A stored size beyond the screen comes back within it with the first drag.
    QCOMPARE(zoom_window_rules::resized({initialWidth, initialHeight}, 0, 0, bounds),
             QSizeF(968, 768));
}

void TestZoomWindowRules::growth_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<std::optional<QRectF>>("origin");
    QTest::addColumn<qreal>("startScale");
    QTest::addColumn<QPointF>("alignment");

    const QSizeF screen(1000, 800);
    QTest::newRow("no origin") << screen << std::optional<QRectF>() << 0.92 << QPointF();
    QTest::newRow("empty screen") << QSizeF() << std::optional<QRectF>(QRectF(0, 0, 300, 40))
                                  << 0.92 << QPointF();
    QTest::newRow("narrow origin top left")
        << screen << std::optional<QRectF>(QRectF(0, 0, 50, 40)) << 0.1 << QPointF(-0.95, -0.95);
    QTest::newRow("wide origin bottom right")
        << screen << std::optional<QRectF>(QRectF(200, 700, 800, 100)) << 0.55
        << QPointF(0.2, 0.875);
    QTest::newRow("a tile's share")
        << screen << std::optional<QRectF>(QRectF(400, 300, 300, 200)) << 0.3 << QPointF(0.1, 0);
}

void TestZoomWindowRules::growth()
{
    QFETCH(QSizeF, screen);
    QFETCH(std::optional<QRectF>, origin);
    QFETCH(qreal, startScale);
    QFETCH(QPointF, alignment);
    const KitWindowTransition transition =
        build_zoom_growth_transition::buildZoomGrowthTransition(screen, origin);
    QCOMPARE(transition.durationMs, 420);
    QCOMPARE(transition.startScale, startScale);
    QCOMPARE(transition.alignment, alignment);
    QCOMPARE(transition.scaleAt(0), startScale);
}

void TestZoomWindowRules::growthRunsItsCurves()
{
    const KitWindowTransition transition =
        build_zoom_growth_transition::buildZoomGrowthTransition({1000, 800}, std::nullopt);
    QCOMPARE(transition.scaleAt(1), 1.0);
    // Eases out: past the middle of the way at the middle of the time.
    QVERIFY(transition.scaleAt(0.5) > 0.92 + 0.08 * 0.5);
    QCOMPARE(transition.opacityAt(0), 0.0);
    QVERIFY(transition.opacityAt(0.175) > 0.5);
    QCOMPARE(transition.opacityAt(0.35), 1.0);
    QCOMPARE(transition.opacityAt(0.8), 1.0);
    // The windows' usual transition fades over the whole time.
    const KitWindowTransition usual;
    QCOMPARE(usual.opacityAt(0.5), 0.5);
    QCOMPARE(usual.scaleAt(0), 0.92);
}

WEXO_TEST_GUILESS_MAIN(TestZoomWindowRules)
#include "tst_zoom_window_rules.moc"
