/*
 * Checks the line chart on three levels: the painter's arithmetic, the pixels it produces and the
 * widget around it. The arithmetic tests run from tables of rows and need no window. The pixel
 * tests paint into an image and look for colours at places computed with the painter's own plotOf,
 * xOf and yOf, so they verify that drawing and arithmetic agree. The widget tests cover the hover
 * cycle: the chart reports the day under the pointer to its owner, and shows a tooltip only once
 * the owner passes a day back in.
 */
#include "console/admin_chart_tooltip.h"
#include "console/admin_line_chart.h"
#include "console/admin_line_chart_painter.h"
#include "kit_looks.h"
#include "look/kit_look_provider.h"
#include "widget_test_environment.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fully opaque, so it can be compared directly with pixels read from an image that was filled with
// opaque white.
constexpr QRgb chartLine = 0xFFE11D48;

// Midnights in a row from 3 March 2024, so index 9 is 12 March. The date texts expected further
// down rest on this start.
QList<QDateTime> chartDays(int count)
{
    QList<QDateTime> days;
    for (int i = 0; i < count; ++i)
        days.append(QDateTime(QDate(2024, 3, 3).addDays(i), QTime(0, 0)));
    return days;
}

// The two empty lists at the end are the details and the ready-made value texts; without them a
// tooltip falls back to the plain number.
AdminChartSeries chartSeries(const QList<qint64> &values, QRgb colour = chartLine)
{
    return {QStringLiteral("Active"), QColor::fromRgba(colour), values, {}, {}};
}

// The painter is a plain set of fields and needs no widget. Colours and font are fixed here, so
// the pictures do not depend on the installed look.
AdminLineChartPainter chartPainter(int days, const QList<AdminChartSeries> &series,
                                   std::optional<qsizetype> hover = std::nullopt)
{
    AdminLineChartPainter painter;
    painter.days = chartDays(days);
    painter.series = series;
    painter.hoverIndex = hover;
    painter.gridColor = QColor(0xE2, 0xE8, 0xF0);
    painter.mutedColor = QColor(0x64, 0x74, 0x8B);
    painter.cardColor = Qt::white;
    painter.fontFamily = QStringLiteral("Inter");
    return painter;
}

// Paints at the image's own size, so plotOf called with that size gives the positions used in the
// picture.
QImage chartImage(const AdminLineChartPainter &painter, QSize size = QSize(400, 220))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter on(&image);
    painter.paint(on, QSizeF(size));
    return image;
}

// Whether a pixel within two of the point carries the colour (anti-aliasing blends edges).
bool chartHasColourNear(const QImage &image, QPointF at, QRgb colour)
{
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            // The cast cuts off fractions, which the margin of two pixels absorbs.
            const QPoint p(int(at.x()) + dx, int(at.y()) + dy);
            // Points near the border reach outside the image, where a pixel must not be read.
            if (image.rect().contains(p) && image.pixel(p) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

class TestAdminLineChart : public QObject
{
    Q_OBJECT

    KitLookProvider _look;
    // The provider that was installed before. It is put back at the end because _look is destroyed
    // together with this object.
    KitLookProvider *_previous = nullptr;

private slots:
    void initTestCase()
    {
        _look.setLook(kit_looks::look(false, false));
        _previous = KitLookProvider::install(&_look);
    }
    void cleanupTestCase() { KitLookProvider::install(_previous); }

    void niceMax_data();
    void niceMax();
    void axisLabels_data();
    void axisLabels();
    void dateLabels_data();
    void dateLabels();
    void indexAt_data();
    void indexAt();
    void tooltipSide_data();
    void tooltipSide();
    void tooltipRows();
    void paintedCases_data();
    void paintedCases();
    void repaintsOnlyForChanges();
    void pointerReportsAndTooltip();
};

// The top is four equal steps of 1, 2 or 5 times a power of ten, and the smallest such value that
// holds the largest one. So 9 needs steps of 5 and gives 20, 41 needs steps of 20 and gives 80,
// and 801 needs steps of 500 and gives 2000. Zero and negative values get the smallest scale, 4.
void TestAdminLineChart::niceMax_data()
{
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<qint64>("top");
    const QList<QPair<qint64, qint64>> cases{{0, 4},     {4, 4},      {5, 8},       {9, 20},
                                             {40, 40},   {41, 80},    {81, 200},    {100, 200},
                                             {800, 800}, {801, 2000}, {1000, 2000}, {-7, 4}};
    // The row is named after its input, so the inputs have to differ from each other.
    for (const auto &[largest, top] : cases)
        QTest::addRow("%lld", largest) << largest << top;
}

void TestAdminLineChart::niceMax()
{
    QFETCH(qint64, largest);
    QFETCH(qint64, top);
    QCOMPARE(AdminLineChartPainter::niceMax(largest), top);
}

// There are five labels, from zero to the top in quarters, each with the suffix. For 1500 the top
// is 2000, which gives steps of 500.
void TestAdminLineChart::axisLabels_data()
{
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("labels");

    // No values still give a usable scale from 0 to 4.
    QTest::newRow("no values") << QList<qint64>() << "" << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("largest 5") << QList<qint64>{5} << "" << QStringList{"0", "2", "4", "6", "8"};
    QTest::newRow("largest 100") << QList<qint64>{100, 3} << ""
                                 << QStringList{"0", "50", "100", "150", "200"};
    QTest::newRow("money") << QList<qint64>{1500, 2} << " €"
                           << QStringList{"0 €", "500 €", "1000 €", "1500 €", "2000 €"};
    // Values beyond the days still set the scale; negative ones never raise it.
    QTest::newRow("negative") << QList<qint64>{-30, 3} << ""
                              << QStringList{"0", "1", "2", "3", "4"};
}

void TestAdminLineChart::axisLabels()
{
    QFETCH(QList<qint64>, values);
    QFETCH(QString, suffix);
    QFETCH(QStringList, labels);
    // Runs the same chain as a drawn chart: the largest value of the series, rounded up by
    // niceMax, then split into labels.
    AdminLineChartPainter painter = chartPainter(1, {chartSeries(values)});
    QCOMPARE(AdminLineChartPainter::axisLabels(
                 AdminLineChartPainter::niceMax(painter.largestValue()), suffix),
             labels);
}

// Labelled are the first day, the one at half the count and the last. Ten days give 0, 10 / 2 = 5
// and 9, hence 3, 8 and 12 March. With one or two days these coincide, and each index appears
// once.
void TestAdminLineChart::dateLabels_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<qsizetype>>("labelled");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("german");

    QTest::newRow("none") << 0 << QList<qsizetype>() << QStringList() << QStringList();
    QTest::newRow("one day") << 1 << QList<qsizetype>{0} << QStringList{"3. Mar"}
                             << QStringList{"3. Mär"};
    QTest::newRow("two days") << 2 << QList<qsizetype>{0, 1} << QStringList{"3. Mar", "4. Mar"}
                              << QStringList{"3. Mär", "4. Mär"};
    QTest::newRow("ten days") << 10 << QList<qsizetype>{0, 5, 9}
                              << QStringList{"3. Mar", "8. Mar", "12. Mar"}
                              << QStringList{"3. Mär", "8. Mär", "12. Mär"};
}

void TestAdminLineChart::dateLabels()
{
    QFETCH(int, days);
    QFETCH(QList<qsizetype>, labelled);
    QFETCH(QStringList, english);
    QFETCH(QStringList, german);
    QCOMPARE(AdminLineChartPainter::labelledDays(days), labelled);
    const QList<QDateTime> run = chartDays(days);
    // The three lists run in parallel, so each row needs as many texts per language as labelled
    // days.
    for (qsizetype i = 0; i < labelled.size(); ++i) {
        QCOMPARE(AdminLineChartPainter::dateLabel(run.at(labelled.at(i)), Translator::english()),
                 english.at(i));
        QCOMPARE(AdminLineChartPainter::dateLabel(run.at(labelled.at(i)), Translator::german()),
                 german.at(i));
    }
    // One day sits in the middle of the plot; two span it from edge to edge.
    const AdminLineChartPainter::Plot plot = AdminLineChartPainter::plotOf(QSizeF(400, 220));
    // 36 for the value labels on the left, 6 for the last marker on the right.
    QCOMPARE(plot.width, 358.0);
    // Of the height of 220, 22 pixels stay free below the zero line.
    QCOMPARE(plot.bottom, 198.0);
    // A single day has no distance to a neighbour, so it is placed in the middle: 36 + 358 / 2 =
    // 215.
    if (days == 1)
        QCOMPARE(AdminLineChartPainter::xOf(0, 1, plot), 36 + 179.0);
    if (days == 2) {
        QCOMPARE(AdminLineChartPainter::xOf(0, 2, plot), 36.0);
        QCOMPARE(AdminLineChartPainter::xOf(1, 2, plot), 394.0);
    }
}

// Expects the nearest day for a position in a chart 400 wide. The distance between days is 358 /
// (days - 1), about 39.8 for ten days and 179 for three.
void TestAdminLineChart::indexAt_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("index"); // -1: none

    // A plot from 36 to 394, 358 wide.
    QTest::newRow("no days") << 100.0 << 0 << -1;
    // With one day each position means that day, however far from its point.
    QTest::newRow("one day, far left") << 0.0 << 1 << 0;
    QTest::newRow("one day, far right") << 399.0 << 1 << 0;
    // Positions outside the plot count for the nearest end, so pointing at the value labels still
    // finds the first day.
    QTest::newRow("left of the plot") << 10.0 << 10 << 0;
    QTest::newRow("right of the plot") << 460.0 << 10 << 9;
    QTest::newRow("start of the plot") << 36.0 << 10 << 0;
    QTest::newRow("a third of a step") << 36 + 358 / 9.0 / 3 << 10 << 0;
    // Half of the 179 between two days is 89.5, so x = 125.5 already belongs to day 1, and a
    // hundredth less still to day 0.
    QTest::newRow("half a step rounds up") << 36 + 358 / 4.0 << 3 << 1;
    QTest::newRow("just under half a step") << 36 + 358 / 4.0 - 0.01 << 3 << 0;
    QTest::newRow("the middle of 3") << 215.0 << 3 << 1;
    // The last day lies at 394, so 398 is already past it and still gives index 9.
    QTest::newRow("between the last day and the edge") << 398.0 << 10 << 9;
}

void TestAdminLineChart::indexAt()
{
    QFETCH(qreal, x);
    QFETCH(int, days);
    QFETCH(int, index);
    const std::optional<qsizetype> found = AdminLineChart::indexAt(x, days, 400);
    QCOMPARE(found.has_value(), index >= 0);
    if (found)
        QCOMPARE(*found, qsizetype(index));
}

// The card is 190 wide and keeps 12 from the point. At 198 it ends exactly at 198 + 12 + 190 = 400
// and stays on the right; at 199 it would end at 401 and changes sides. Its left edge is then 199
// - 12 - 190 = -3, so the position is not held at zero.
void TestAdminLineChart::tooltipSide_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("left");

    QTest::newRow("room on the right") << 100.0 << 112.0;
    QTest::newRow("just fits") << 198.0 << 210.0;
    QTest::newRow("near the right edge") << 199.0 << 199 - 12 - 190.0;
    QTest::newRow("at the right edge") << 400.0 << 400 - 12 - 190.0;
}

void TestAdminLineChart::tooltipSide()
{
    QFETCH(qreal, x);
    QFETCH(qreal, left);
    QCOMPARE(AdminLineChart::tooltipLeft(x, 400), left);
}

void TestAdminLineChart::tooltipRows()
{
    // The lists differ in length on purpose: three values, two details and one value text. Index 0
    // has all three, index 1 an empty detail and no text.
    AdminChartSeries money{QStringLiteral("Revenue"),
                           Qt::red,
                           {1200, 300, 50},
                           {QStringLiteral("2 payments"), QString()},
                           {QStringLiteral("12,00 €")}};
    AdminChartSeries shorter{QStringLiteral("Refunds"), Qt::blue, {5}, {}, {}};
    const QList<QDateTime> days = chartDays(3);

    // 3 March 2024 was a Sunday.
    AdminChartTooltip::Content first =
        AdminChartTooltip::contentFor(days, {money, shorter}, 0, Translator::english());
    QCOMPARE(first.title, QStringLiteral("Sunday, 3.3.2024"));
    // One row for each series that has a value on the day, in the order of the series.
    QCOMPARE(first.rows.size(), 2);
    QCOMPARE(first.rows.at(0).value, QStringLiteral("12,00 €"));
    QCOMPARE(first.rows.at(0).detail, QStringLiteral("2 payments"));
    QCOMPARE(first.rows.at(1).value, QStringLiteral("5"));

    // Day 1: an empty detail shows no line, the value falls back to the number, and the shorter
    // series has no row.
    AdminChartTooltip::Content second =
        AdminChartTooltip::contentFor(days, {money, shorter}, 1, Translator::german());
    QCOMPARE(second.title, QStringLiteral("Montag, 4.3.2024"));
    QCOMPARE(second.rows.size(), 1);
    QCOMPARE(second.rows.at(0).value, QStringLiteral("300"));
    QCOMPARE(second.rows.at(0).detail, QString());
    // Index 3 is past the three days and yields empty content instead of reading beyond the list.
    QVERIFY(AdminChartTooltip::contentFor(days, {money}, 3, Translator::english()).title.isEmpty());
}

// The hovered day and the marked day are separate columns because a marker needs a value on that
// day. Hovering day 6 of a series with three values marks nothing, and neither does hovering day 5
// of three.
void TestAdminLineChart::paintedCases_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<int>("hover");     // -1: none
    QTest::addColumn<int>("markedDay"); // the day whose marker shows, -1: none

    QTest::newRow("no days") << 0 << QList<qint64>{3, 4} << -1 << -1;
    QTest::newRow("one day") << 1 << QList<qint64>{3} << -1 << -1;
    QTest::newRow("one day hovered") << 1 << QList<qint64>{3} << 0 << 0;
    QTest::newRow("one value of ten days") << 10 << QList<qint64>{5} << -1 << -1;
    QTest::newRow("two days") << 2 << QList<qint64>{1, 3} << 1 << 1;
    QTest::newRow("ten days") << 10 << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 4 << 4;
    QTest::newRow("series shorter than the days") << 10 << QList<qint64>{2, 4, 6} << 6 << -1;
    // The scale comes from 40 alone, so the point for -1 falls below the zero line.
    QTest::newRow("a negative value") << 3 << QList<qint64>{-1, 40, 20} << 0 << 0;
    QTest::newRow("hovered beyond the days") << 3 << QList<qint64>{1, 2, 3} << 5 << -1;
}

void TestAdminLineChart::paintedCases()
{
    QFETCH(int, days);
    QFETCH(QList<qint64>, values);
    QFETCH(int, hover);
    QFETCH(int, markedDay);
    // Test columns hold a plain int, so -1 stands for no hover and is turned into an empty
    // optional here.
    const AdminLineChartPainter painter = chartPainter(
        days, {chartSeries(values)}, hover < 0 ? std::nullopt : std::optional<qsizetype>(hover));
    const QImage image = chartImage(painter);
    const AdminLineChartPainter::Plot plot = AdminLineChartPainter::plotOf(QSizeF(image.size()));
    const qint64 top = AdminLineChartPainter::niceMax(painter.largestValue());

    // The grid is always there: the zero line in the divider colour, faded.
    QVERIFY(image.pixel(200, int(plot.bottom)) != qRgb(255, 255, 255));
    // Without days there are no positions to compute, so the whole image is searched for the
    // series colour and the remaining checks are left out.
    if (days == 0) {
        // Only the grid: nothing in the series' colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixel(x, y) != chartLine);
        return;
    }
    // Each drawn point lies on the line; a single one shows without hovering too.
    const qsizetype drawn = std::min<qsizetype>(days, values.size());
    for (qsizetype i = 0; i < drawn; ++i) {
        const QPointF point(AdminLineChartPainter::xOf(i, days, plot),
                            AdminLineChartPainter::yOf(values.at(i), top, plot));
        QVERIFY2(chartHasColourNear(image, point, chartLine), qPrintable(QString::number(i)));
    }
    // Vertical positions grow downwards, so a greater one lies below the zero line.
    if (values.first() < 0)
        QVERIFY(AdminLineChartPainter::yOf(values.first(), top, plot) > plot.bottom);
    if (markedDay >= 0) {
        // The marker: the series colour inside a ring of the card colour.
        const QPointF centre(AdminLineChartPainter::xOf(markedDay, days, plot),
                             AdminLineChartPainter::yOf(values.at(markedDay), top, plot));
        // Also the last day's marker lies whole inside the chart.
        QVERIFY(centre.x() + 6 <= image.width());
        QVERIFY(chartHasColourNear(image, centre, chartLine));
        // Straight above the centre, 5.5 pixels up, lies the ring. It is tested for lightness
        // rather than for pure white because its edges are blended; the series colour itself has a
        // grey value of about 103, well below the limit.
        const QRgb ring = image.pixel((centre + QPointF(0, -5.5)).toPoint());
        QVERIFY2(qGray(ring) > 200, qPrintable(QString::number(ring, 16)));
    }
    // The line depends on the day alone, so it is also expected where the series has no value on
    // the hovered day.
    if (hover >= 0 && hover < days) {
        // The hover line runs from the top grid line down, in the muted colour, faded.
        const qreal x = AdminLineChartPainter::xOf(hover, days, plot);
        QVERIFY(image.pixel(QPoint(int(x), 20)) != qRgb(255, 255, 255));
    }
}

// The chart is not shown here, so repaints() has to count the repaints the chart asks for, not
// paint events delivered to a window.
void TestAdminLineChart::repaintsOnlyForChanges()
{
    AdminLineChart::Inputs inputs;
    inputs.days = chartDays(5);
    inputs.series = {chartSeries({1, 2, 3, 4, 5})};
    AdminLineChart chart(inputs);
    chart.resize(400, 220);
    QCOMPARE(chart.height(), 220);
    // Later counts are compared with this one, so repaints from construction and resizing do not
    // matter.
    const int first = chart.repaints();
    // Equal lists built anew paint the same picture.
    chart.setInputs(inputs);
    QCOMPARE(chart.repaints(), first);
    // No hover is already the starting state, so setting it again changes nothing.
    chart.setHoverIndex(std::nullopt);
    QCOMPARE(chart.repaints(), first);
    chart.setHoverIndex(2);
    QCOMPARE(chart.repaints(), first + 1);
    chart.setHoverIndex(2);
    QCOMPARE(chart.repaints(), first + 1);
    inputs.series = {chartSeries({1, 2, 3, 4, 6})};
    // The chart is already at day 2 through setHoverIndex, while these inputs still carry no
    // hover. Setting it here leaves the last value of the series as the single difference.
    inputs.hoverIndex = 2;
    chart.setInputs(inputs);
    QCOMPARE(chart.repaints(), first + 2);
    // A new look (another language) paints anew.
    KitLookProvider german;
    german.setLook(kit_looks::look(false, true));
    chart.setLook(german.look());
    QCOMPARE(chart.repaints(), first + 3);
    // The language reaches the painter with the look, so dates and weekday names follow it.
    QVERIFY(chart.painter().texts.isGerman());
}

void TestAdminLineChart::pointerReportsAndTooltip()
{
    // Declared before the chart, because the callback writes to this list by reference.
    QList<std::optional<qsizetype>> reports;
    AdminLineChart::Inputs inputs;
    inputs.days = chartDays(10);
    inputs.series = {chartSeries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})};
    inputs.onHover = [&reports](std::optional<qsizetype> index) { reports.append(index); };
    inputs.height = 170;
    AdminLineChart chart(inputs);
    chart.resize(400, 170);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QCOMPARE(chart.height(), 170);

    // Both positions belong to day 0 and both are reported: the chart does not filter out repeats,
    // that is left to the owner.
    QTest::mouseMove(&chart, QPoint(36, 80));
    QTest::mouseMove(&chart, QPoint(37, 80));
    // A press reports the day as well, without a move before it. Its position, 400, is past the
    // last point and gives day 9.
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(400, 80));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(400, 80));
    // Compares the first three reports only, so further ones, such as from the release, do not
    // matter.
    QCOMPARE(reports.mid(0, 3),
             (QList<std::optional<qsizetype>>{qsizetype(0), qsizetype(0), qsizetype(9)}));
    // The event is sent directly, so the test does not depend on where the real pointer is.
    // Leaving is reported as an empty index.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &leave);
    QCOMPARE(reports.last(), std::optional<qsizetype>());

    // No tooltip until the owner passes the day in.
    QVERIFY(!chart.tooltip()->isVisible());
    chart.setHoverIndex(1);
    QVERIFY(chart.tooltip()->isVisible());
    // Day 1 lies at 36 + 358 / 9, about 75.8, so the card begins at about 87.8, rounded to 88. The
    // height of 170 has no influence on this.
    const qreal x1 =
        AdminLineChartPainter::xOf(1, 10, AdminLineChartPainter::plotOf(QSizeF(400, 170)));
    QCOMPARE(chart.tooltip()->cardGeometry().left(), qRound(x1 + 12));
    QCOMPARE(chart.tooltip()->cardGeometry().top(), 0);
    QCOMPARE(chart.tooltip()->cardGeometry().width(), 190);
    // Near the right edge the card moves to the point's left.
    chart.setHoverIndex(8);
    // Day 8 lies at about 354.2. A card on the right would end near 556, beyond the width of 400,
    // so it has to end 12 before the point, at about 342.
    const qreal x8 =
        AdminLineChartPainter::xOf(8, 10, AdminLineChartPainter::plotOf(QSizeF(400, 170)));
    // The right() of a QRect is its last pixel column, one less than left plus width, hence the
    // added 1.
    QCOMPARE(chart.tooltip()->cardGeometry().right() + 1, qRound(x8 - 12));
    // A day past the ten in the chart hides the tooltip, just as no day does.
    chart.setHoverIndex(12);
    QVERIFY(!chart.tooltip()->isVisible());
}

WEXO_WIDGET_TEST_MAIN(TestAdminLineChart)
#include "tst_admin_line_chart.moc"
