/*
 * Checks the admin dashboard's metric cards, period strip, stat tiles and trends card with a
 * fixed, computed history. Where the widget classes offer static functions (textsFor, fittedSize,
 * visibleOf, panelsFor), the checks call those without a window; the rest builds a real widget and
 * reads it back through its accessors. Tests that depend on layout, visibility or mouse input show
 * the widget and wait for exposure before reading anything. A look provider installed in
 * initTestCase is shared by the whole run and swapped back at the end. Expected strings mostly
 * come from the same translation table the widgets are measured against, so a reworded text does
 * not break them.
 */
#include "app_translations.h"
#include "console/admin_chart_tooltip.h"
#include "console/admin_line_chart.h"
#include "console/admin_metric_card.h"
#include "console/admin_metrics_row.h"
#include "console/admin_period_strip.h"
#include "console/admin_stat_tile.h"
#include "console/admin_timeframe_selector.h"
#include "console/admin_trends_card.h"
#include "kit_looks.h"
#include "look/kit_look_provider.h"
#include "selection/ui_segment_tab.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QTest>

namespace {

// Builds one point per entry, on consecutive days from 1 January 2025. The remaining fields follow
// from the index, so expected values can be worked out by hand: index 2 gets 2 active users, 2
// created and 4 changed items. Changing these formulas breaks the numbers in
// seriesOfTheVisibleDays.
QList<AdminDailyPoint> trendPoints(const QList<qint64> &registered)
{
    QList<AdminDailyPoint> points;
    for (qsizetype i = 0; i < registered.size(); ++i) {
        AdminDailyPoint point;
        point.day = QDateTime(QDate(2025, 1, 1).addDays(i), QTime(0, 0));
        point.registered = registered.at(i);
        point.activeUsers = i % 3;
        point.itemsCreated = i;
        point.itemsChanged = 2 * i;
        points.append(point);
    }
    return points;
}

// Reduces points to their registration counts, so a visible range can be compared as a plain list
// of numbers.
QList<qint64> trendRegistered(const QList<AdminDailyPoint> &points)
{
    QList<qint64> registered;
    for (const AdminDailyPoint &point : points)
        registered.append(point.registered);
    return registered;
}

QList<QDate> trendDays(const QList<AdminDailyPoint> &points)
{
    QList<QDate> days;
    for (const AdminDailyPoint &point : points)
        days.append(point.day.date());
    return days;
}

// Gives each day one registration. The "all" range drops leading days without registrations, so
// with this history it keeps the full number of days.
AdminDashboardMetrics trendMetrics(int days)
{
    AdminDashboardMetrics metrics;
    metrics.totalUsers = 8;
    metrics.activeUsers24h = 1;
    metrics.daily = trendPoints(QList<qint64>(days, 1));
    return metrics;
}

// The false argument selects English, which matches the look installed for the run.
QString trendsEn(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

} // namespace

class TestAdminMetricsTrends : public QObject
{
    Q_OBJECT

    KitLookProvider _look;
    // Holds what install returned, so cleanupTestCase can put it back before _look is destroyed
    // with this object.
    KitLookProvider *_previous = nullptr;

private slots:
    void initTestCase()
    {
        // The second argument is the German flag: periodStripCaptions passes true there and gets
        // German captions.
        _look.setLook(kit_looks::look(false, false));
        _previous = KitLookProvider::install(&_look);
    }
    void cleanupTestCase() { KitLookProvider::install(_previous); }

    void noMetricsReadZero();
    void figuresPerPeriod();
    void rowBreaksAt900_data();
    void rowBreaksAt900();
    void largeFigureFits();
    void periodStripCaptions();
    void statTiles();
    void visibleDays_data();
    void visibleDays();
    void emptyHistory();
    void seriesOfTheVisibleDays();
    void oneHoverInBothPanels();
    void rangeChangeClearsTheHover();
    void panelsBreakAt900_data();
    void panelsBreakAt900();
};

void TestAdminMetricsTrends::noMetricsReadZero()
{
    // An absent metrics object must still fill each of the three periods, with zeros instead of
    // blanks.
    const AdminMetricsRow::Texts texts =
        AdminMetricsRow::textsFor(std::nullopt, Translator::english());
    QCOMPARE(texts.users.value, QStringLiteral("0"));
    QCOMPARE(texts.items.value, QStringLiteral("0"));
    QCOMPARE(texts.users.values, QStringList({"0", "0", "0"}));
    QCOMPARE(texts.users.subValues, QStringList({"0%", "0%", "0%"}));
    QCOMPARE(texts.items.values, QStringList({"+0", "+0", "+0"}));
    // The changed count is a translated phrase with 0 inserted, so the expectation is built the
    // same way instead of being left empty.
    const QString none = trendsEn("admin_items_changed_short", {{QStringLiteral("count"), 0}});
    QCOMPARE(texts.items.subValues, QStringList({none, none, none}));
    QCOMPARE(texts.users.title, trendsEn("admin_total_users"));
    QCOMPARE(texts.items.stripTitle, trendsEn("admin_items_added_changed"));

    // Users but none active, and metrics with no users at all.
    AdminDashboardMetrics empty;
    // Default metrics go through the percentage path with nobody to count. German is used here to
    // show that its percentage has the same form, with no space before the sign.
    QCOMPARE(AdminMetricsRow::textsFor(empty, Translator::german()).users.subValues,
             QStringList({"0%", "0%", "0%"}));

    // The widget built from absent metrics has to agree with the static texts checked above.
    AdminMetricsRow row(std::nullopt);
    QCOMPARE(row.usersCard()->value(), QStringLiteral("0"));
    QCOMPARE(row.itemsCard()->value(), QStringLiteral("0"));
}

void TestAdminMetricsTrends::figuresPerPeriod()
{
    AdminDashboardMetrics metrics;
    metrics.totalUsers = 8;
    metrics.activeUsers24h = 1;
    metrics.activeUsers7d = 4;
    metrics.activeUsers30d = 8;
    metrics.totalNodes = 1234567;
    metrics.nodesAdded24h = 3;
    metrics.nodesAdded7d = 30;
    metrics.nodesAdded30d = 300;
    metrics.nodesChanged24h = 5;
    metrics.nodesChanged7d = 50;
    metrics.nodesChanged30d = 500;
    const AdminMetricsRow::Texts texts = AdminMetricsRow::textsFor(metrics, Translator::english());
    QCOMPARE(texts.users.value, QStringLiteral("8"));
    // The lists run in the order 24 hours, 7 days, 30 days; a swapped order would fail because the
    // three counts differ.
    QCOMPARE(texts.users.values, QStringList({"1", "4", "8"}));
    // 1 of 8 is 12.5 %, rounded up.
    QCOMPARE(texts.users.subValues, QStringList({"13%", "50%", "100%"}));
    // The item total is printed without grouping separators.
    QCOMPARE(texts.items.value, QStringLiteral("1234567"));
    QCOMPARE(texts.items.values, QStringList({"+3", "+30", "+300"}));
    QCOMPARE(texts.items.subValues.at(2),
             trendsEn("admin_items_changed_short", {{QStringLiteral("count"), 500}}));

    AdminMetricsRow row(metrics);
    // Absent metrics must overwrite the earlier ones: the user figure falls from 8 back to 0
    // instead of keeping the last known value.
    row.setMetrics(std::nullopt);
    QCOMPARE(row.texts().users.value, QStringLiteral("0"));
}

// Qt Test runs this before rowBreaksAt900 and then calls that test once per row. The two widths
// sit on either side of the switch, which makes 900 itself part of the side-by-side case.
void TestAdminMetricsTrends::rowBreaksAt900_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("900") << 900 << true;
    QTest::newRow("899") << 899 << false;
}

void TestAdminMetricsTrends::rowBreaksAt900()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    AdminMetricsRow row(std::nullopt);
    row.resize(width, 400);
    row.show();
    // Card geometry is meaningful only once the layout has run, hence the wait before any
    // rectangle is read.
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(row.sideBySide(), sideBySide);
    const QRect users = row.usersCard()->geometry();
    const QRect items = row.itemsCard()->geometry();
    if (sideBySide) {
        QCOMPARE(users.top(), items.top());
        // One pixel of difference is allowed, since the width left after the gap may be odd and
        // cannot be split evenly.
        QVERIFY(qAbs(users.width() - items.width()) <= 1);
        QCOMPARE(users.height(), items.height());
    } else {
        QVERIFY(items.top() > users.bottom());
        // Stacked cards fill the row completely, so the row may not add side margins.
        QCOMPARE(users.width(), width);
    }
}

// The first argument is the width the figure needs at full size, the second the width available.
// 100 in 200 stays at full size and is not enlarged; 400 in 200 is scaled by 200/400 to half. Zero
// for both must give the full size, not a division by zero.
void TestAdminMetricsTrends::largeFigureFits()
{
    QCOMPARE(AdminMetricCard::fittedSize(100, 200), AdminMetricCard::figureSize);
    QCOMPARE(AdminMetricCard::fittedSize(400, 200), AdminMetricCard::figureSize / 2);
    QCOMPARE(AdminMetricCard::fittedSize(0, 0), AdminMetricCard::figureSize);
}

void TestAdminMetricsTrends::periodStripCaptions()
{
    // Deliberately passes two values and one sub-value for three periods, to exercise the filling
    // up of short lists.
    AdminPeriodStrip strip(QStringLiteral("Active users"), {"1", "2"}, Qt::blue, {"10%"});
    QCOMPARE(strip.captions(), QStringList({"24 h", "7 days", "30 days"}));
    // Missing entries read empty.
    QCOMPARE(strip.values(), QStringList({"1", "2", ""}));
    QCOMPARE(strip.subValues(), QStringList({"10%", "", ""}));
    // Switching the look on an existing strip must translate the captions again, without
    // rebuilding the widget.
    strip.setLook(kit_looks::look(false, true));
    QCOMPARE(strip.captions(), QStringList({"24 Std.", "7 Tage", "30 Tage"}));
}

void TestAdminMetricsTrends::statTiles()
{
    AdminStatTile withIcon(QStringLiteral("Items"), QStringLiteral("42"), QStringLiteral("7 new"),
                           Icon::Hub, 172);
    AdminStatTile plain(QStringLiteral("Files"), QStringLiteral("3 MB"), QString(), Icon::None,
                        112);
    QCOMPARE(withIcon.width(), 172);
    QCOMPARE(plain.width(), 112);
    // The icon takes room on the left, so the label starts further right than in a tile with
    // Icon::None.
    QVERIFY(withIcon.labelLeft() > plain.labelLeft());
    QVERIFY(plain.hint().isEmpty());
    // Renders off-screen onto a fully transparent image. A centre pixel other than 0 proves that
    // the tile painted something there.
    QImage image(plain.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    plain.render(&image);
    QVERIFY(image.pixel(plain.width() / 2, plain.height() / 2) != 0);
}

void TestAdminMetricsTrends::visibleDays_data()
{
    QTest::addColumn<QList<qint64>>("registered");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<qint64>>("visible");

    // Equal values suffice where nothing is cut. The forty-day list counts 0 to 39 instead, so a
    // comparison also shows which days were kept.
    const QList<qint64> twenty(20, 1);
    QList<qint64> forty;
    for (int i = 0; i < 40; ++i)
        forty.append(i);
    QTest::newRow("20 points, 30 days") << twenty << "30d" << twenty;
    QTest::newRow("20 points, 90 days") << twenty << "90d" << twenty;
    // Skipping the first 10 of 40 leaves the values 10 to 39, the newest 30 days.
    QTest::newRow("40 points, 30 days") << forty << "30d" << forty.mid(10);
    // The list starts with a zero, and that day stays: leading days without registrations are
    // trimmed for "all", not for a fixed range.
    QTest::newRow("40 points, 90 days") << forty << "90d" << forty;
    QTest::newRow("all from the first registration")
        << QList<qint64>{0, 0, 3, 5} << "all" << QList<qint64>{3, 5};
    // With no registration to start from, the newest day alone remains, so the result is one zero
    // and not an empty list.
    QTest::newRow("all without a registration")
        << QList<qint64>{0, 0, 0, 0} << "all" << QList<qint64>{0};
    // The zero in the middle stays, because trimming stops at the first registration.
    QTest::newRow("all, registrations from the start")
        << QList<qint64>{2, 0, 1} << "all" << QList<qint64>{2, 0, 1};
    QTest::newRow("nothing") << QList<qint64>() << "all" << QList<qint64>();
}

void TestAdminMetricsTrends::visibleDays()
{
    QFETCH(QList<qint64>, registered);
    QFETCH(QString, range);
    QFETCH(QList<qint64>, visible);
    const QList<AdminDailyPoint> shown = AdminTrendsCard::visibleOf(trendPoints(registered), range);
    QCOMPARE(trendRegistered(shown), visible);
    // The last day is always the newest one given.
    if (!shown.isEmpty())
        QCOMPARE(shown.last().day, trendPoints(registered).last().day);
}

void TestAdminMetricsTrends::emptyHistory()
{
    // Absent metrics and metrics without daily points must look the same to the user.
    for (const std::optional<AdminDashboardMetrics> &metrics :
         {std::optional<AdminDashboardMetrics>(), std::optional(AdminDashboardMetrics())}) {
        AdminTrendsCard card(metrics);
        card.resize(1000, 600);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(card.emptyText()->isVisible());
        QCOMPARE(card.emptyText()->text(), trendsEn("admin_series_empty"));
        QVERIFY(!card.panels()->isVisible());
        // The timeframe selector stays on screen even when there is nothing to plot.
        QVERIFY(card.selector()->isVisible());
    }
}

void TestAdminMetricsTrends::seriesOfTheVisibleDays()
{
    const QList<AdminDailyPoint> points = trendPoints({0, 2, 3});
    const AdminTrendsCard::Panels panels = AdminTrendsCard::panelsFor(points, _look.look());
    QCOMPARE(panels.days.size(), 3);
    QCOMPARE(panels.users.size(), 2);
    QCOMPARE(panels.users.at(0).label, trendsEn("admin_series_registered"));
    QCOMPARE(panels.users.at(0).values, (QList<qint64>{0, 2, 3}));
    // QColor stores its alpha as an integer, so 0.7 does not come back exactly and needs a
    // tolerance.
    QVERIFY(qAbs(panels.users.at(0).color.alphaF() - 0.7) < 0.01);
    QCOMPARE(panels.users.at(1).color, _look.look().accent);
    QCOMPARE(panels.items.size(), 1);
    // Items per day are created plus changed: 0 + 0, 1 + 2 and 2 + 4 give 0, 3 and 6.
    QCOMPARE(panels.items.at(0).values, (QList<qint64>{0, 3, 6}));
    QCOMPARE(panels.items.at(0).details.at(2),
             trendsEn("admin_series_item_split",
                      {{QStringLiteral("created"), 2}, {QStringLiteral("changed"), 4}}));
    // The "today" texts read the last point: index 2 has 2 active users and 3 registrations, and 2
    // + 4 items for the text below.
    QCOMPARE(panels.usersToday,
             trendsEn("admin_series_today_users",
                      {{QStringLiteral("active"), 2}, {QStringLiteral("registered"), 3}}));
    QCOMPARE(panels.itemsToday,
             trendsEn("admin_series_today_items", {{QStringLiteral("count"), 6}}));
    // Without points there is no last day to describe, so both texts must stay empty.
    const AdminTrendsCard::Panels none = AdminTrendsCard::panelsFor({}, _look.look());
    QVERIFY(none.usersToday.isEmpty());
    QVERIFY(none.itemsToday.isEmpty());
}

void TestAdminMetricsTrends::oneHoverInBothPanels()
{
    AdminTrendsCard card(trendMetrics(40));
    card.resize(1100, 700);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    AdminLineChart *users = card.usersChart();
    AdminLineChart *items = card.itemsChart();
    // Of the 40 days 30 are plotted, as no range has been chosen yet. The x position below depends
    // on this count.
    QCOMPARE(users->inputs().days.size(), 30);
    QCOMPARE(users->height(), AdminTrendsCard::chartHeight);

    // The pointer over day 7 of the users chart.
    const int x = int(
        AdminLineChartPainter::xOf(7, 30, AdminLineChartPainter::plotOf(QSizeF(users->size()))));
    QTest::mouseMove(users, QPoint(x, 100));
    QCOMPARE(card.hoverIndex(), std::optional<qsizetype>(7));
    QCOMPARE(items->inputs().hoverIndex, std::optional<qsizetype>(7));
    QVERIFY(users->tooltip()->isVisible());
    QVERIFY(items->tooltip()->isVisible());
    // The title depends on the days and the index, so the expectation can be built with an empty
    // series list.
    QCOMPARE(
        items->tooltip()->content().title,
        AdminChartTooltip::contentFor(users->inputs().days, {}, 7, Translator::english()).title);

    // The same day reported again builds nothing and paints nothing.
    const int builds = card.builds();
    const int usersPainted = users->repaints();
    const int itemsPainted = items->repaints();
    // One pixel further is still nearest to day 7, so the event arrives but the hover index does
    // not change.
    QTest::mouseMove(users, QPoint(x + 1, 100));
    QCOMPARE(card.builds(), builds);
    QCOMPARE(users->repaints(), usersPainted);
    QCOMPARE(items->repaints(), itemsPainted);

    // New metrics keep the day.
    card.setMetrics(trendMetrics(41));
    // What survives is the position in the visible range. Index 7 is 18 January with 40 days and
    // 19 January with 41, since the 30-day window has moved on by one.
    QCOMPARE(card.hoverIndex(), std::optional<qsizetype>(7));
    QCOMPARE(items->inputs().hoverIndex, std::optional<qsizetype>(7));

    // Leaving the chart clears it in both.
    QEvent leave(QEvent::Leave);
    // sendEvent delivers before it returns, so the result can be checked at once and the event may
    // live on the stack.
    QCoreApplication::sendEvent(users, &leave);
    QCOMPARE(items->inputs().hoverIndex, std::optional<qsizetype>());
    QVERIFY(!items->tooltip()->isVisible());
}

void TestAdminMetricsTrends::rangeChangeClearsTheHover()
{
    // A history of 100 days makes the three ranges distinguishable: 30, 90 and 100 points.
    AdminTrendsCard card(trendMetrics(100));
    card.resize(1100, 700);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // Sets the hover directly, without needing a pointer position in the chart.
    card.hover(4);
    QVERIFY(card.usersChart()->tooltip()->isVisible());
    AdminTimeframeSelector *selector = card.selector();
    QCOMPARE(selector->tabs().size(), 3);
    QTest::mouseClick(selector->tabs().at(1), Qt::LeftButton);
    QCOMPARE(card.range(), QStringLiteral("90d"));
    QCOMPARE(card.hoverIndex(), std::optional<qsizetype>());
    QVERIFY(!card.usersChart()->tooltip()->isVisible());
    QCOMPARE(card.usersChart()->inputs().days.size(), 90);
    // The chosen option again clears the day too.
    card.hover(2);
    QTest::mouseClick(selector->tabs().at(1), Qt::LeftButton);
    QCOMPARE(card.hoverIndex(), std::optional<qsizetype>());
    QTest::mouseClick(selector->tabs().at(2), Qt::LeftButton);
    QCOMPARE(card.usersChart()->inputs().days.size(), 100);
    // Confirms that the 100 plotted days are the full history, with no leading day trimmed.
    QCOMPARE(trendDays(AdminTrendsCard::visibleOf(trendMetrics(100).daily, "all")).size(), 100);
}

// The width here is the space inside the card, so the test has to add the insets: 900 becomes a
// card of 936 pixels.
void TestAdminMetricsTrends::panelsBreakAt900_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("900") << 900 << true;
    QTest::newRow("899") << 899 << false;
}

void TestAdminMetricsTrends::panelsBreakAt900()
{
    QFETCH(int, available);
    QFETCH(bool, sideBySide);
    AdminTrendsCard card(trendMetrics(10));
    // The card's inset of 18 on each side.
    card.resize(available + 36, 900);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.panelsSideBySide(), sideBySide);
    // The panel is the chart's parent widget, and it is the panels that move when the layout
    // switches.
    const QRect users = card.usersChart()->parentWidget()->geometry();
    const QRect items = card.itemsChart()->parentWidget()->geometry();
    if (sideBySide) {
        QCOMPARE(users.top(), items.top());
        QVERIFY(qAbs(users.width() - items.width()) <= 1);
    } else {
        QVERIFY(items.top() > users.bottom());
    }
}

// The test class has Q_OBJECT inside a .cpp file, so moc's output must be included after it for
// the meta-object code to be compiled.
WEXO_WIDGET_TEST_MAIN(TestAdminMetricsTrends)
#include "tst_admin_metrics_trends.moc"
