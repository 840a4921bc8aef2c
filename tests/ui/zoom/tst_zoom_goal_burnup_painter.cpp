// The burn-up chart: its mapping of pointer and days, the fraction on a day, and what it paints.
#include "test_registry.h"
#include "test_zones.h"
#include "time/local_calendar.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"
#include "zoom/zoom_goal_burnup_chart.h"
#include "zoom/zoom_goal_burnup_painter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

using Painter = ZoomGoalBurnupPainter;

// Checks the burn-up chart at three levels: the static mapping between pointer, day and fraction,
// the pixels painted into an off-screen image, and the chart widget that turns mouse moves into
// painter inputs. The helpers build a window of whole local days and inputs with a pure red line,
// and the pixel tests then look for red where the line must or must not run. Expected positions
// are worked out by hand from a 284 by 190 canvas, whose plot spans x 36 to 274. The clock is
// fixed around every test.
const QColor lineRed(255, 0, 0);
const QDate day0(2026, 3, 1);

// Takes whole-day offsets from the start, and both ends count: 20 days give 21 dates. Days are
// added to the date and then turned into local midnight, so a clock change inside the window does
// not shift the end by an hour.
GoalBurnup windowOf(const QDate &start, qint64 days, qint64 todayAt)
{
    GoalBurnup burnup;
    burnup.windowStart = local_calendar::startOfDay(start);
    burnup.windowEnd = local_calendar::startOfDay(start.addDays(days));
    burnup.today = local_calendar::startOfDay(start.addDays(todayAt));
    return burnup;
}

// The offset counts from day0, so points fit windows that also start at day0.
GoalBurnupPoint point(qint64 day, double fraction)
{
    return {local_calendar::startOfDay(day0.addDays(day)), fraction};
}

// The line is the one red thing among these colours, which lets the pixel checks tell it from
// grid, labels and card.
Painter::Inputs inputsOf(const GoalBurnup &burnup)
{
    Painter::Inputs in;
    in.burnup = burnup;
    in.lineColor = lineRed;
    in.mutedColor = QColor(0, 0, 255);
    in.gridColor = QColor(0, 255, 0);
    in.labelColor = Qt::black;
    in.cardColor = Qt::white;
    in.readoutColor = Qt::black;
    return in;
}

// The image starts fully transparent, so a painter that draws nothing leaves it equal to a blank
// image of the same size.
QImage paint(const Painter::Inputs &in, QSize size = QSize(284, 190))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Painter(in).paint(painter, QSizeF(size));
    return image;
}

// Red must exceed twice the green and twice the blue by more than 40, which leaves room for
// antialiased edges. Opaque (255, 100, 100) passes with 255 > 240, while (255, 128, 128) fails
// against 296, and so does white.
bool isRed(QRgb pixel)
{
    const QColor c = QColor::fromRgba(pixel);
    return c.alpha() > 40 && c.red() > 2 * c.green() + 40 && c.red() > 2 * c.blue() + 40;
}

// Whether the line colour was painted within `radius` pixels of the point.
bool redNear(const QImage &image, const QPointF &at, int radius)
{
    // The area is a square around the truncated point, so radius 1 looks at 3 by 3 pixels. The
    // bounds check comes before the pixel read, as reading outside the image is invalid.
    for (int y = int(at.y()) - radius; y <= int(at.y()) + radius; ++y)
        for (int x = int(at.x()) - radius; x <= int(at.x()) + radius; ++x)
            if (image.rect().contains(x, y) && isRed(image.pixel(x, y)))
                return true;
    return false;
}

// sendEvent delivers the move before it returns, so the hovered day can be read straight after. No
// button is pressed, which makes it a plain hover.
void moveTo(QWidget &widget, int x)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 100), widget.mapToGlobal(QPointF(x, 100)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

} // namespace

class TestZoomGoalBurnupPainter : public QObject
{
    Q_OBJECT

private slots:
    // A new clock for each test function and data row, at 9:00 Berlin time on day0, keeps the real
    // date and time zone out of the results.
    void init()
    {
        _clock = std::make_unique<ScopedClock>(QDateTime(day0, QTime(9, 0), berlin), berlin);
    }
    void cleanup() { _clock.reset(); }

    void pointerPicksADay_data();
    void pointerPicksADay();
    void daylightSavingWindowCountsEveryDateOnce();
    void zeroDaySpanPutsEveryDayAtTheLeft();
    void valueAt_data();
    void valueAt();

    void tooSmallCanvasStaysEmpty_data();
    void tooSmallCanvasStaysEmpty();
    void historyDrawsSteps();
    void forecastReachesTheTopAtTheEta();
    void slowForecastEndsAtTheProjectedValue();
    void reachedGoalHasNoForecast();
    void readoutShowsOnlyUpToToday();

private:
    std::unique_ptr<ScopedClock> _clock;
};

void TestZoomGoalBurnupPainter::pointerPicksADay_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("day");
    // 284 px: the plot runs from 36 to 274 over 20 days.
    QTest::newRow("left of the plot") << 0.0 << 284.0 << 0;
    // One day is 238 / 20 = 11.9 px wide. At 155 the pointer is 119 px in, exactly day 10; at 161
    // it is 125 px in, 10.5 days, which rounds to 11. Positions outside the plot are held at the
    // first or last day.
    QTest::newRow("plot start") << 36.0 << 284.0 << 0;
    QTest::newRow("middle") << 155.0 << 284.0 << 10;
    QTest::newRow("a little right of the middle rounds") << 161.0 << 284.0 << 11;
    QTest::newRow("plot end") << 274.0 << 284.0 << 20;
    QTest::newRow("right of the plot") << 400.0 << 284.0 << 20;
    // The margins of 36 and 10 px use up all 46, so there is no width to divide by and the first
    // day is expected.
    QTest::newRow("no plot width") << 100.0 << 46.0 << 0;
}

void TestZoomGoalBurnupPainter::pointerPicksADay()
{
    QFETCH(qreal, x);
    QFETCH(qreal, width);
    QFETCH(int, day);
    QCOMPARE(Painter::dayAt(windowOf(day0, 20, 10), x, width), day0.addDays(day));
}

void TestZoomGoalBurnupPainter::daylightSavingWindowCountsEveryDateOnce()
{
    // 29 March 2026 has 23 hours in Berlin.
    const QDate start(2026, 3, 20);
    // The window runs from 20 March to 9 April, across the clock change. A mapping by elapsed
    // seconds would put the days after it an hour off their even spacing.
    const GoalBurnup burnup = windowOf(start, 20, 5);
    const Painter::Frame frame = *Painter::frameOf(QSizeF(284, 190));
    QSet<QDate> seen;
    // Steps of 1 px are far finer than the 11.9 px of a day, so every date is hit if none is
    // skipped.
    for (int x = 36; x <= 274; ++x)
        seen.insert(Painter::dayAt(burnup, x, 284));
    QCOMPARE(seen.size(), 21);
    for (qint64 d = 0; d <= 20; ++d) {
        QVERIFY(seen.contains(start.addDays(d)));
        QCOMPARE(Painter::xOf(burnup, frame, start.addDays(d)), 36 + 238.0 * double(d) / 20);
    }
}

// Start and end are the same day, so a position cannot be had by dividing by the span. Even a day
// a week later maps to the left edge, and a pointer in the middle of the plot gives the start day.
void TestZoomGoalBurnupPainter::zeroDaySpanPutsEveryDayAtTheLeft()
{
    const GoalBurnup burnup = windowOf(day0, 0, 0);
    const Painter::Frame frame = *Painter::frameOf(QSizeF(284, 190));
    QCOMPARE(Painter::xOf(burnup, frame, day0), 36.0);
    QCOMPARE(Painter::xOf(burnup, frame, day0.addDays(7)), 36.0);
    QCOMPARE(Painter::dayAt(burnup, 200, 284), day0);
}

void TestZoomGoalBurnupPainter::valueAt_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<QList<GoalBurnupPoint>>("points");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("value");
    // As steps, a day takes the value of the last point on or before it: day 4 keeps the 0.2 of
    // day 3, and day 30 keeps the final 0.5.
    const QList<GoalBurnupPoint> steps{point(0, 0), point(3, 0.2), point(5, 0.5)};
    QTest::newRow("step before the first point") << true << steps << -1 << 0.0;
    QTest::newRow("step between points") << true << steps << 4 << 0.2;
    QTest::newRow("step on a point") << true << steps << 5 << 0.5;
    QTest::newRow("step after the last") << true << steps << 30 << 0.5;
    // With two points and no history the value is interpolated, so day 5 of 10 gives half of 0.6.
    // Outside the points it stays at the nearer end's value.
    const QList<GoalBurnupPoint> straight{point(0, 0), point(10, 0.6)};
    QTest::newRow("line halfway") << false << straight << 5 << 0.3;
    QTest::newRow("line after the last point") << false << straight << 14 << 0.6;
    QTest::newRow("line before the first point") << false << straight << -3 << 0.0;
    // Both points lie on day 2, leaving no span to interpolate over; the later point wins.
    QTest::newRow("line of one day")
        << false << QList<GoalBurnupPoint>{point(2, 0), point(2, 0.6)} << 2 << 0.6;
    // More than two points are read as steps even with the flag off. Interpolation between day 3
    // and day 5 would give 0.35 here.
    QTest::newRow("three points without history step") << false << steps << 4 << 0.2;
}

void TestZoomGoalBurnupPainter::valueAt()
{
    QFETCH(bool, history);
    QFETCH(QList<GoalBurnupPoint>, points);
    QFETCH(int, day);
    QFETCH(double, value);
    GoalBurnup burnup = windowOf(day0, 20, 10);
    burnup.subtaskMode = history;
    burnup.points = points;
    QCOMPARE(Painter::valueAt(burnup, day0.addDays(day)), value);
}

// The limits are exact: 46 px of width or 42 px of height leave no plot, and a single pixel more
// is enough for something to be painted.
void TestZoomGoalBurnupPainter::tooSmallCanvasStaysEmpty_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("empty");
    QTest::newRow("46 wide") << QSize(46, 190) << true;
    QTest::newRow("42 high") << QSize(284, 42) << true;
    QTest::newRow("47 wide") << QSize(47, 190) << false;
    QTest::newRow("43 high") << QSize(284, 43) << false;
}

void TestZoomGoalBurnupPainter::tooSmallCanvasStaysEmpty()
{
    QFETCH(QSize, size);
    QFETCH(bool, empty);
    GoalBurnup burnup = windowOf(day0, 20, 10);
    burnup.points = {point(0, 0), point(10, 0.5)};
    QImage blank(size, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QCOMPARE(paint(inputsOf(burnup), size) == blank, empty);
}

void TestZoomGoalBurnupPainter::historyDrawsSteps()
{
    GoalBurnup burnup = windowOf(day0, 20, 10);
    burnup.subtaskMode = true;
    burnup.progress = 0.5;
    burnup.points = {point(0, 0), point(3, 0.2), point(5, 0.5)};
    const QImage image = paint(inputsOf(burnup));
    const Painter::Frame frame = *Painter::frameOf(QSizeF(image.size()));
    // Takes fractional days, which Painter::xOf cannot since it works on dates, so points between
    // two days can be probed.
    const auto at = [&](qreal day, double f) {
        return QPointF(36 + 238 * day / 20, Painter::yOf(frame, f));
    };
    QVERIFY(redNear(image, at(2, 0), 1));      // flat at 0 up to day 3
    QVERIFY(redNear(image, at(4, 0.2), 1));    // flat at 0.2 up to day 5
    QVERIFY(redNear(image, at(3, 0.1), 1));    // the rise on day 3
    // A straight line from (0, 0) to (3, 0.2) would pass exactly through 0.1 at day 1.5.
    QVERIFY(!redNear(image, at(1.5, 0.1), 1)); // no straight line between the points
}

void TestZoomGoalBurnupPainter::forecastReachesTheTopAtTheEta()
{
    GoalBurnup burnup = windowOf(day0, 20, 10);
    burnup.progress = 0.5;
    burnup.points = {point(0, 0), point(10, 0.5)};
    // 0.7 a week is 0.1 a day, so the missing 0.5 takes 5 days from day 10 and matches the ETA on
    // day 15.
    burnup.velocityPerWeek = 0.7;
    burnup.eta = local_calendar::startOfDay(day0.addDays(15));
    const QImage image = paint(inputsOf(burnup));
    QVERIFY(redNear(image, QPointF(36 + 238 * 15 / 20.0, 22), 5));
    // The forecast must stop at the ETA and not run on along the top to the end of the window.
    QVERIFY(!redNear(image, QPointF(274, 22), 5));
}

void TestZoomGoalBurnupPainter::slowForecastEndsAtTheProjectedValue()
{
    GoalBurnup burnup = windowOf(day0, 20, 10);
    burnup.progress = 0.5;
    burnup.points = {point(0, 0), point(10, 0.5)};
    burnup.velocityPerWeek = 0.07; // 0.01 a day: 0.6 at the end, the ETA long after it
    const QImage image = paint(inputsOf(burnup));
    const Painter::Frame frame = *Painter::frameOf(QSizeF(image.size()));
    // Sampled 2 px before the plot's right end, where the line has nearly reached 0.6. The check
    // at 0.9 rules out a line that climbs towards the top.
    QVERIFY(redNear(image, QPointF(272, Painter::yOf(frame, 0.6)), 4));
    QVERIFY(!redNear(image, QPointF(272, Painter::yOf(frame, 0.9)), 4));
}

void TestZoomGoalBurnupPainter::reachedGoalHasNoForecast()
{
    GoalBurnup burnup = windowOf(day0, 20, 10);
    burnup.progress = 1;
    burnup.subtaskMode = true;
    burnup.points = {point(0, 0), point(10, 1)};
    burnup.velocityPerWeek = 0.7;
    const QImage image = paint(inputsOf(burnup));
    // Today lies at x 155, and the scan starts 6 px further right to leave room for the width of
    // the line's end. Beyond that no red may appear, although a pace is set.
    for (int x = 36 + 238 / 2 + 6; x < 284; ++x)
        for (int y = 0; y < 190; ++y)
            QVERIFY2(!isRed(image.pixel(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));

    KitLook look;
    look.success = Qt::green;
    look.warning = Qt::yellow;
    look.accent = Qt::blue;
    // A reached goal takes the success colour even with the last argument true. Below the goal
    // that argument chooses between warning and accent.
    QCOMPARE(ZoomGoalBurnupChart::lineColorOf(look, burnup, true), QColor(Qt::green));
    burnup.progress = 0.4;
    QCOMPARE(ZoomGoalBurnupChart::lineColorOf(look, burnup, true), QColor(Qt::yellow));
    QCOMPARE(ZoomGoalBurnupChart::lineColorOf(look, burnup, false), QColor(Qt::blue));
}

void TestZoomGoalBurnupPainter::readoutShowsOnlyUpToToday()
{
    GoalBurnup burnup = windowOf(day0, 20, 10);
    burnup.subtaskMode = true;
    burnup.progress = 0.5;
    burnup.points = {point(0, 0), point(3, 0.2), point(10, 0.5)};
    ZoomGoalBurnupChart chart(burnup, false);
    chart.resize(284, 190);
    // The language is set to English because the expected read-out text depends on it.
    chart.setLook([] {
        KitLook look = kit_look::initialLook();
        look.german = false;
        return look;
    }());
    // Integer division gives x 83, 47 px into the plot, which is 3.95 days and rounds to day 4.
    // Its value is the 0.2 held since day 3.
    moveTo(chart, 36 + 238 * 4 / 20);
    QCOMPARE(chart.hoveredDay(), day0.addDays(4));
    Painter::Inputs in = chart.painterInputs();
    QCOMPARE(in.hoveredValue, std::optional<double>(0.2));
    QCOMPARE(in.hoverText, QStringLiteral("5. Mar \u00B7 20%"));

    // The read-out box is painted in the card colour at the top.
    in.cardColor = QColor(10, 200, 200);
    in.hoverFont = QFont();
    const QImage image = paint(in);
    // The box is centred on the day with 6 px of padding beside the text, but never starts left of
    // the plot at 36. Sampling 3 px inside its left edge hits the padding, where no letter covers
    // the card colour.
    const qreal x = Painter::xOf(burnup, *Painter::frameOf(QSizeF(284, 190)), day0.addDays(4));
    const qreal left =
        std::max(x - QFontMetricsF(in.hoverFont).horizontalAdvance(in.hoverText) / 2 - 6, 36.0);
    QCOMPARE(image.pixelColor(int(left) + 3, 8).rgb(), QColor(10, 200, 200).rgb());

    // Day 15 is after today, day 10. The widget still tracks it as hovered, but the painter gets
    // neither day nor value and so has nothing to read out.
    moveTo(chart, 36 + 238 * 15 / 20);
    QCOMPARE(chart.hoveredDay(), day0.addDays(15));
    QVERIFY(!chart.painterInputs().hoveredValue);
    QVERIFY(!chart.painterInputs().hoveredDay);
}

WEXO_WIDGET_TEST_MAIN(TestZoomGoalBurnupPainter)
#include "tst_zoom_goal_burnup_painter.moc"
