// The revenue tab: the two modes' cards, the visible range, the chart's series, the month bars,
// the sync button, the 900 px switch and a server without billing data.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "console/admin_chart_legend.h"
#include "console/admin_line_chart.h"
#include "console/admin_metric_card.h"
#include "console/admin_month_bars.h"
#include "console/admin_revenue_section.h"
#include "fed_kit_look.h"
#include "progress/ui_busy_spinner.h"
#include "settings/store/settings_store.h"
#include "statistics/stat_text.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Takes the language as a parameter, unlike a fixed English helper, because some expectations here
// are German.
QString revenueText(const char *key, bool german, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), german, args);
}

// Each third day, starting with the first, earns 1250 cents and the others nothing. Net is 80 % of
// gross, and the cumulative fields carry the running total: at index 3 the gross total is 2500 and
// the net total 2000. The amounts divide evenly, so the integer arithmetic loses no cents.
QList<AdminRevenuePoint> revenueDays(int count)
{
    QList<AdminRevenuePoint> days;
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        AdminRevenuePoint point;
        point.day = QDateTime(QDate(2025, 5, 1).addDays(i), QTime(0, 0));
        point.grossCents = i % 3 == 0 ? 1250 : 0;
        total += point.grossCents;
        point.cumulativeGrossCents = total;
        point.netCents = point.grossCents * 8 / 10;
        point.cumulativeNetCents = total * 8 / 10;
        days.append(point);
    }
    return days;
}

// Counts back from June 2025: 0 is June, 1 is May.
AdminRevenueMonth revenueMonth(int monthsBack, qint64 gross, qint64 net)
{
    return {QDateTime(QDate(2025, 6, 1).addMonths(-monthsBack), QTime(0, 0)), gross, net};
}

// A summary based on transactions, in which net and gross differ everywhere, so a test notices
// when one is shown for the other. The 45 days lie between the 30-day and 90-day ranges, and
// months are listed oldest first.
AdminRevenueSummary revenueWithTransactions()
{
    AdminRevenueSummary summary;
    summary.fromTransactions = true;
    summary.mrrCents = 12000;
    summary.netMrrCents = 9500;
    summary.grossTotalCents = 250000;
    summary.netTotalCents = 198000;
    summary.taxCents = 40000;
    summary.feeCents = 12000;
    summary.monthlySubscriptions = 7;
    summary.yearlySubscriptions = 2;
    summary.lifetimePasses = 1;
    summary.daily = revenueDays(45);
    summary.months = {revenueMonth(1, 100000, 80000), revenueMonth(0, 150000, 118000)};
    return summary;
}

} // namespace

class TestAdminRevenueSection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void allZeroSummaryIsDerived_data();
    void allZeroSummaryIsDerived();
    void transactionsShowNetBesideGross();
    void rangeOfTheDays_data();
    void rangeOfTheDays();
    void seriesInWholeEuros();
    void monthBars_data();
    void monthBars();
    void fifteenMonthsShowTwelve();
    void syncButton();
    void sideBySideFrom900();
    void notConfiguredShowsOneNotice();

private:
    // The default width of 1200 lies above the 900-pixel switch, so tests that don't care about it
    // get the cards side by side.
    AdminRevenueSection &makeSection(const AdminRevenueSummary &summary, bool syncing = false,
                                     int width = 1200);

    // The look is built from the state, and the section is shown while that look exists. Members
    // are destroyed in reverse order, so this sequence must stay as it is.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<AdminRevenueSection> _section;
    // Counts calls of the sync callback given to the section.
    int _syncs = 0;
};

// Runs before each test function and each data row, so a language change or a sync count can't
// leak into the next case.
void TestAdminRevenueSection::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    // Set explicitly, because the expected texts are English unless a test switches the language
    // itself.
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _syncs = 0;
}

// Tears down in the reverse order of creation, so the section is gone before the look and the
// state.
void TestAdminRevenueSection::cleanup()
{
    _section.reset();
    _look.reset();
    _state.reset();
}

// Creates and shows the section under test. The fixture owns it; the reference is valid until
// cleanup or the next call, which replaces the section.
AdminRevenueSection &TestAdminRevenueSection::makeSection(const AdminRevenueSummary &summary,
                                                          bool syncing, int width)
{
    _section = std::make_unique<AdminRevenueSection>(summary, syncing, [this] { ++_syncs; });
    _section->resize(width, 1200);
    _section->show();
    // QVERIFY contains a plain return, which doesn't compile in a function returning a reference,
    // so it sits in a lambda. A failure is recorded, but it leaves just the lambda and this
    // function carries on.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_section.get())); }();
    return *_section;
}

void TestAdminRevenueSection::allZeroSummaryIsDerived_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("zero");
    QTest::newRow("de") << true << QStringLiteral("0,00 €");
    QTest::newRow("en") << false << QStringLiteral("€0.00");
}

void TestAdminRevenueSection::allZeroSummaryIsDerived()
{
    QFETCH(bool, german);
    QFETCH(QString, zero);
    // The language must be set before makeSection, so the widget is created with it. The static
    // cardsFor gets its translator directly instead.
    _state->settings().setLanguage(german ? QStringLiteral("de") : QStringLiteral("en"));
    const QList<AdminRevenueSection::CardTexts> cards =
        AdminRevenueSection::cardsFor(AdminRevenueSummary(), Translator(german));
    QCOMPARE(cards.size(), 4);
    QCOMPARE(cards.at(0).title, revenueText("admin_revenue_mrr", german));
    QCOMPARE(cards.at(0).value, zero);
    QCOMPARE(cards.at(1).value, zero);
    QCOMPARE(cards.at(2).title, revenueText("admin_revenue_total", german));
    QCOMPARE(cards.at(2).value, zero);
    // The fourth card counts customers, so it shows a bare 0 and no currency.
    QCOMPARE(cards.at(3).value, QStringLiteral("0"));

    AdminRevenueSection &section = makeSection(AdminRevenueSummary());
    QCOMPARE(section.sourceText()->text(), revenueText("admin_revenue_source_derived", german));
    // With neither days nor months, each area shows its own empty text, and the legend disappears
    // together with the chart.
    QVERIFY(section.chartEmpty()->isVisible());
    QVERIFY(section.monthsEmpty()->isVisible());
    QVERIFY(!section.chart()->isVisible());
    QVERIFY(!section.legend()->isVisible());
    QCOMPARE(section.footnote()->text(), revenueText("admin_revenue_footnote", german));
    QCOMPARE(section.cards().at(0)->value(), zero);
}

void TestAdminRevenueSection::transactionsShowNetBesideGross()
{
    const AdminRevenueSummary summary = revenueWithTransactions();
    const QList<AdminRevenueSection::CardTexts> cards =
        AdminRevenueSection::cardsFor(summary, Translator::english());
    QCOMPARE(cards.at(0).title, revenueText("admin_revenue_mrr_net", false));
    // With transactions the net amount leads: 9500 cents as the value, and the gross 12000 cents
    // in the second line.
    QCOMPARE(cards.at(0).value, QStringLiteral("€95.00"));
    QCOMPARE(cards.at(0).second, revenueText("admin_revenue_gross_caption", false,
                                             {{QStringLiteral("amount"), "€120.00"}}));
    // The yearly figure is twelve times the net monthly one: 12 × 9500 = 114000 cents.
    QCOMPARE(cards.at(1).value, QStringLiteral("€1,140.00"));
    QCOMPARE(cards.at(2).title, revenueText("admin_revenue_net", false));
    // Customers are 7 monthly, 2 yearly and 1 lifetime, 10 in total. The split line groups the
    // first two as 9 subscriptions.
    QCOMPARE(cards.at(3).value, QStringLiteral("10"));
    QCOMPARE(cards.at(3).first,
             revenueText("admin_revenue_customers_split", false,
                         {{QStringLiteral("subs"), 9}, {QStringLiteral("passes"), 1}}));

    AdminRevenueSection &section = makeSection(summary);
    QCOMPARE(section.sourceText()->text(), revenueText("admin_revenue_source_actual", false));
    QVERIFY(section.legend()->isVisible());
    const QList<AdminChartSeries> &series = section.chart()->inputs().series;
    // Net comes first and gross second; a summary without transactions gets a single series.
    QCOMPARE(series.size(), 2);
    QCOMPARE(series.at(0).label, revenueText("admin_revenue_net", false));
    QCOMPARE(series.at(1).label, revenueText("admin_revenue_total", false));
    QCOMPARE(section.chart()->inputs().valueSuffix, QStringLiteral(" €"));
    QCOMPARE(section.footnote()->text(), revenueText("admin_revenue_footnote_actual", false));
    // Net bars.
    QCOMPARE(AdminMonthBars::valueOf(section.monthBars()->shown().last(), true), 118000);
    // The flag decides the tooltip's form: true names gross and net, false gives the month with
    // its gross amount alone.
    QCOMPARE(AdminMonthBars::tooltipFor(summary.months.last(), true, Translator::english()),
             revenueText("admin_revenue_month_tip", false,
                         {{QStringLiteral("month"), "June 2025"},
                          {QStringLiteral("gross"), "€1,500.00"},
                          {QStringLiteral("net"), "€1,180.00"}}));
    QCOMPARE(AdminMonthBars::tooltipFor(summary.months.last(), false, Translator::german()),
             QStringLiteral("Juni 2025: 1.500,00 €"));
}

// With 45 days available, "30d" cuts to 30, while "90d" shows what there is and adds no empty
// days.
void TestAdminRevenueSection::rangeOfTheDays_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("shown");
    QTest::newRow("all") << QStringLiteral("all") << 45;
    QTest::newRow("30d") << QStringLiteral("30d") << 30;
    QTest::newRow("90d") << QStringLiteral("90d") << 45;
}

void TestAdminRevenueSection::rangeOfTheDays()
{
    QFETCH(QString, range);
    QFETCH(int, shown);
    AdminRevenueSection &section = makeSection(revenueWithTransactions());
    QCOMPARE(section.range(), QStringLiteral("all"));
    // A day is hovered first so that setRange has something to clear. The "all" row shows that
    // choosing the current range again clears it too.
    section.hover(3);
    section.setRange(range);
    QVERIFY(!section.hoverIndex());
    QCOMPARE(section.chart()->inputs().days.size(), shown);
    // The newest day is always the last.
    QCOMPARE(section.chart()->inputs().days.last(), revenueDays(45).last().day);
    // A new summary keeps the range and the hovered day.
    section.hover(1);
    // Unlike a range change, fresh data must not disturb what the user is looking at.
    section.setSummary(revenueWithTransactions());
    QCOMPARE(section.range(), range);
    QCOMPARE(section.hoverIndex(), std::optional<qsizetype>(1));
}

void TestAdminRevenueSection::seriesInWholeEuros()
{
    // Rounds to the nearest euro, with halves going away from zero: 150 becomes 2 and -150 becomes
    // -2, while 149 and -149 give 1 and -1.
    QCOMPARE(AdminRevenueSection::wholeEuros(149), 1);
    QCOMPARE(AdminRevenueSection::wholeEuros(150), 2);
    QCOMPARE(AdminRevenueSection::wholeEuros(-150), -2);
    QCOMPARE(AdminRevenueSection::wholeEuros(-149), -1);
    AdminRevenuePoint quiet;
    quiet.cumulativeGrossCents = 123456;
    // Both days share the cumulative total and differ only in that day's own revenue, which
    // isolates the detail text.
    AdminRevenuePoint paid = quiet;
    paid.grossCents = 999;
    const QList<AdminChartSeries> series =
        AdminRevenueSection::seriesFor({quiet, paid}, false, kit_look::initialLook());
    QCOMPARE(series.size(), 1);
    // The plotted values are rounded, 123456 cents to 1235, while the value labels keep the cents.
    QCOMPARE(series.first().values, (QList<qint64>{1235, 1235}));
    QCOMPARE(series.first().valueLabels.first(), QStringLiteral("1.234,56 €"));
    // A day without revenue has no detail line.
    QCOMPARE(series.first().details.first(), QString());
    // The initial look is German, hence the German text and the decimal comma.
    QCOMPARE(series.first().details.last(),
             revenueText("admin_revenue_that_day", true, {{QStringLiteral("amount"), "9,99 €"}}));
}

void TestAdminRevenueSection::monthBars_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<bool>("muted");
    // Zero and negative months get a 2-pixel stub and a muted amount, so the month keeps its place
    // in the row.
    QTest::newRow("nothing") << qint64(0) << 2.0 << true;
    QTest::newRow("negative") << qint64(-5000) << 2.0 << true;
    // Scaled against 500000 cents, one cent would be far less than a pixel high. The minimum of 4
    // keeps it visible and taller than the stub for nothing.
    QTest::newRow("one cent among thousands") << qint64(1) << 4.0 << false;
    // Heights are proportional to the tallest month: 250000 / 500000 × 130 = 65.
    QTest::newRow("half the tallest") << qint64(250000) << 65.0 << false;
    QTest::newRow("the tallest") << qint64(500000) << 130.0 << false;
}

void TestAdminRevenueSection::monthBars()
{
    QFETCH(qint64, value);
    QFETCH(qreal, height);
    QFETCH(bool, muted);
    // Bar 0 is fixed at 500000 to set the scale, and bar 1 carries the value under test. The
    // arguments after the months are the maximum number of bars, the tallest bar's height and
    // whether to show net.
    AdminMonthBars bars({revenueMonth(1, 500000, 0), revenueMonth(0, value, 0)}, 12, 130, false);
    // The widget is never shown, so it needs a size by hand before bar rectangles can be computed.
    bars.resize(400, bars.sizeHint().height());
    QCOMPARE(bars.barRect(1).height(), height);
    QCOMPARE(bars.amountMuted(1), muted);
    // The bars stand on one line.
    QCOMPARE(bars.barRect(1).bottom(), bars.barRect(0).bottom());
}

void TestAdminRevenueSection::fifteenMonthsShowTwelve()
{
    QList<AdminRevenueMonth> months;
    // Fills fifteen months oldest first, April 2024 to June 2025, with amounts falling from 15000
    // to 1000 cents.
    for (int back = 14; back >= 0; --back)
        months.append(revenueMonth(back, 1000 * (back + 1), 0));
    AdminMonthBars bars(months, 12, 130, false);
    bars.resize(600, bars.sizeHint().height());
    QCOMPARE(bars.shown().size(), 12);
    QCOMPARE(bars.shown().last().month, months.last().month);
    // The three oldest are dropped: 15 - 12 = 3, so the first bar is the month at index 3, July
    // 2024.
    QCOMPARE(bars.shown().first().month, months.at(3).month);
    // The accent marks the newest month, not the highest: here the last bar has the smallest
    // amount.
    QCOMPARE(bars.barColour(11), bars.look().accent);
    QVERIFY(bars.barColour(10) != bars.look().accent);
    QVERIFY(bars.barRect(11).width() <= AdminMonthBars::maxBarWidth);
}

void TestAdminRevenueSection::syncButton()
{
    AdminRevenueSection &section = makeSection(AdminRevenueSummary(), true);
    QVERIFY(!section.syncButton()->isEnabled());
    QVERIFY(section.syncSpinner()->isVisible());
    // A click on the disabled button must not reach the callback, so no second sync starts while
    // one is running.
    QTest::mouseClick(section.syncButton(), Qt::LeftButton);
    QCOMPARE(_syncs, 0);
    section.setSyncing(false);
    QVERIFY(section.syncButton()->isEnabled());
    QVERIFY(!section.syncSpinner()->isVisible());
    QTest::mouseClick(section.syncButton(), Qt::LeftButton);
    QCOMPARE(_syncs, 1);
}

void TestAdminRevenueSection::sideBySideFrom900()
{
    AdminRevenueSection &section = makeSection(revenueWithTransactions(), false, 900);
    QVERIFY(section.cardsSideBySide());
    QCOMPARE(section.cards().at(0)->y(), section.cards().at(3)->y());
    section.resize(899, 1600);
    // The mode is expected to change with the resize itself, but the cards move when the layout is
    // next applied, so their positions are polled.
    QVERIFY(!section.cardsSideBySide());
    QTRY_VERIFY(section.cards().at(3)->y() > section.cards().at(0)->y());
}

void TestAdminRevenueSection::notConfiguredShowsOneNotice()
{
    AdminRevenueSummary summary;
    summary.configured = false;
    AdminRevenueSection &section = makeSection(summary);
    QCOMPARE(section.sourceText()->text(), revenueText("admin_revenue_not_configured", false));
    QVERIFY(!section.figures()->isVisible());
    // The figures are hidden, yet a sync can still be started from here.
    QVERIFY(section.syncButton()->isVisible());
    QVERIFY(section.syncButton()->isEnabled());
}

WEXO_WIDGET_TEST_MAIN(TestAdminRevenueSection)
#include "tst_admin_revenue_section.moc"
