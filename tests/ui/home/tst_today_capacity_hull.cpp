// The outline around the fitting cells: its loops, corners, holes and when it repaints.
#include "home/board/today_capacity_hull.h"
#include "widget_test_environment.h"

#include <QTest>

namespace {

using today_capacity_hull::buildTodayCapacityHullPath;

// Checks how a list of "row|column" cells becomes one outline, and that the widget drawing it
// repaints only when the picture changes. The path tests call buildTodayCapacityHullPath and
// compare its loops of corner points or its rounded path; the last test shows a real widget. The
// expected numbers follow from the grid: a cell is 230 px wide with a column pitch of 242, and the
// outline runs 6 px outside it, in the middle of the 12 px gap. Outlines of neighbouring cells
// therefore share their edges.
constexpr qreal r = 120; // row height; row pitch 132

QList<QPointF> corners(const QList<QList<qreal>> &xy)
{
    QList<QPointF> points;
    for (const QList<qreal> &p : xy)
        points.append(QPointF(p[0], p[1]));
    return points;
}

} // namespace

class TestTodayCapacityHull : public QObject
{
    Q_OBJECT

private slots:
    void loopsAndCorners_data();
    void loopsAndCorners();
    void roundsEachCornerWithAtMost14();
    void holesStayUnfilled();
    void nothingForBadOrNoCells();
    void dropsOnlyInnerPointsOfStraightRuns();
    void repaintsOnlyForAChangedPicture();
};

void TestTodayCapacityHull::loopsAndCorners_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<QList<QPointF>>>("loops");
    // The line at 126 is also the top line of row 1, since that row starts at 132 and its outline
    // lies 6 px above.
    const qreal b = r + 6; // bottom line of row 0
    QTest::newRow("one cell") << QStringList{"0|0"}
                              << QList<QList<QPointF>>{
                                     corners({{-6, -6}, {236, -6}, {236, b}, {-6, b}})};
    // Six points walked; the two in the middle of the long sides go.
    QTest::newRow("2x1 tile") << QStringList{"0|0", "0|1"}
                              << QList<QList<QPointF>>{
                                     corners({{-6, -6}, {478, -6}, {478, b}, {-6, b}})};
    // Edges between two cells drop out, so the four squares leave one loop and the point in their
    // middle is gone. The bottom is 132 + 120 + 6 = 258, written as 2 * r + 18.
    QTest::newRow("two side by side, two rows")
        << QStringList{"0|0", "1|0", "0|1", "1|1"}
        << QList<QList<QPointF>>{
               corners({{-6, -6}, {478, -6}, {478, 2 * r + 18}, {-6, 2 * r + 18}})};
    // Filed first, the corner vertex's first edge closes the first square at once.
    QTest::newRow("corner touch, top left first")
        << QStringList{"0|0", "1|1"}
        << QList<QList<QPointF>>{
               corners({{-6, -6}, {236, -6}, {236, b}, {-6, b}}),
               corners({{236, b}, {478, b}, {478, 2 * r + 18}, {236, 2 * r + 18}})};
    // The other order walks both squares in one loop through the shared corner twice.
    QTest::newRow("corner touch, bottom right first")
        << QStringList{"1|1", "0|0"}
        << QList<QList<QPointF>>{corners({{236, b},
                                          {478, b},
                                          {478, 2 * r + 18},
                                          {236, 2 * r + 18},
                                          {236, b},
                                          {-6, b},
                                          {-6, -6},
                                          {236, -6}})};
}

void TestTodayCapacityHull::loopsAndCorners()
{
    QFETCH(QStringList, cells);
    QFETCH(QList<QList<QPointF>>, loops);
    const auto hull = buildTodayCapacityHullPath(cells, r);
    QVERIFY(hull);
    // The comparison is exact, so the first point of a loop, its direction and the order of the
    // loops are part of what is tested, not just the shape.
    QCOMPARE(hull->loops, loops);
}

void TestTodayCapacityHull::roundsEachCornerWithAtMost14()
{
    QPainterPath path;
    today_capacity_hull::addRoundedPolygon(path, corners({{0, 0}, {100, 0}, {100, 20}, {0, 20}}));
    // Radius min(100, 20) / 2 = 10 on the short sides: the path starts 10 before the first corner.
    QCOMPARE(path.elementAt(0).x, 0.0);
    QCOMPARE(path.elementAt(0).y, 10.0);
    const QRectF box = path.boundingRect();
    // The rounding stays inside the polygon and still touches all four sides: at radius 10 the
    // arcs on a side of 20 meet in its middle.
    QCOMPARE(box, QRectF(0, 0, 100, 20));
    const auto hull = buildTodayCapacityHullPath({"0|0"}, r);
    QCOMPARE(hull->path.elementAt(0).x, -6.0);
    // The sides at this corner are 242 and 132 long, so half the shorter one is 66 and the limit
    // of 14 applies.
    QCOMPARE(hull->path.elementAt(0).y, -6.0 + 14); // 14 down the left side from the corner
}

void TestTodayCapacityHull::holesStayUnfilled()
{
    QStringList ring;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (row != 1 || col != 1)
                ring.append(QStringLiteral("%1|%2").arg(row).arg(col));
    const auto hull = buildTodayCapacityHullPath(ring, r);
    QVERIFY(hull);
    // The eight cells around an empty middle give an outer loop and a second one around the hole,
    // which has only its 4 corners left.
    QCOMPARE(hull->loops.size(), 2);
    QCOMPARE(hull->loops[1].size(), 4);
    QPainterPath filled = hull->path;
    // The winding rule leaves the hole empty only if the inner loop runs against the outer one.
    // Under the path's default odd-even rule it would stay empty either way, and the direction
    // would go untested.
    filled.setFillRule(Qt::WindingFill);
    QVERIFY(filled.contains(QPointF(115, r / 2)));              // cell 0|0
    QVERIFY(!filled.contains(QPointF(242 + 115, 132 + r / 2))); // the hole
}

void TestTodayCapacityHull::nothingForBadOrNoCells()
{
    QVERIFY(!buildTodayCapacityHullPath({}, r));
    // None of these is two whole numbers around one bar: the separator is missing, a part isn't a
    // number, there are three parts, or both are empty. With nothing usable left there is no hull.
    QVERIFY(!buildTodayCapacityHullPath({"0", "a|1", "1|2|3", "|", "1|x"}, r));
    // A bad entry is skipped on its own and doesn't spoil the good ones beside it.
    const auto mixed = buildTodayCapacityHullPath({"oops", "2|3"}, r);
    QVERIFY(mixed);
    QCOMPARE(mixed->loops.size(), 1);
}

void TestTodayCapacityHull::dropsOnlyInnerPointsOfStraightRuns()
{
    using today_capacity_hull::dropCollinearPoints;
    const QList<QPointF> run = corners({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}});
    QCOMPARE(dropCollinearPoints(run), corners({{0, 0}, {3, 0}, {3, 1}, {0, 1}}));
    // With two points each has the other on both sides, so a test for straightness alone would
    // drop both. Such a list comes back unchanged.
    const QList<QPointF> two = corners({{0, 0}, {1, 0}});
    QCOMPARE(dropCollinearPoints(two), two);
}

void TestTodayCapacityHull::repaintsOnlyForAChangedPicture()
{
    TodayCapacityHull hull;
    hull.resize(800, 600);
    hull.setInputs({"0|0", "0|1"}, r, Qt::green, false);
    hull.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hull));
    QTRY_VERIFY(hull.paintCount() > 0);
    // The count is taken after the window is exposed and has painted once, or the first paint
    // could be mistaken for a repaint.
    const int painted = hull.paintCount();

    // The same cells in another order paint the same.
    const TodayCapacityHullPainter before = hull.painter();
    hull.setInputs({"0|1", "0|0"}, r, Qt::green, false);
    QVERIFY(!hull.painter().shouldRepaint(before));
    // Delivers a repaint that may be waiting. Without it the unchanged count would prove nothing.
    QCoreApplication::processEvents();
    QCOMPARE(hull.paintCount(), painted);

    struct Change
    {
        QStringList cells;
        qreal rowHeight;
        QColor color;
        bool dark;
    };
    // Each entry differs from the one before in a single input: cells, row height, colour, dark
    // mode, then cells again. The list has to stay in this order for each input to be tested
    // alone.
    const QList<Change> changes{{{"0|1", "1|1"}, r, Qt::green, false},
                                {{"0|1", "1|1"}, r + 1, Qt::green, false},
                                {{"0|1", "1|1"}, r + 1, Qt::red, false},
                                {{"0|1", "1|1"}, r + 1, Qt::red, true},
                                {{"0|1"}, r + 1, Qt::red, true}};
    for (const Change &change : changes) {
        const TodayCapacityHullPainter old = hull.painter();
        const TodayCapacityHullPainter next{change.cells, change.rowHeight, change.color,
                                            change.dark};
        QVERIFY(next.shouldRepaint(old));
        hull.setInputs(change.cells, change.rowHeight, change.color, change.dark);
    }
    // Qt may merge several update requests into one paint, so the test asks for more paints than
    // before and not for five.
    QTRY_VERIFY(hull.paintCount() > painted);
}

WEXO_WIDGET_TEST_MAIN(TestTodayCapacityHull)
#include "tst_today_capacity_hull.moc"
