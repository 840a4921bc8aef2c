/*
 * Drives the administrator's dashboard widget against a fake call object and checks what is
 * visible while it is restricted, loading, loaded or failed, and after a change of tab. The
 * section tests first fill the fake with results, failures or held calls, then call makeSection,
 * because showing the widget sets off the first load. The fake's load counter then tells actions
 * that fetch again from those that work on data already there. The last test reaches the same
 * widget through the home page instead. Fake, state and look are set up anew by init, so no test
 * sees another's data.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "console/admin_dashboard_section.h"
#include "console/admin_header_bar.h"
#include "console/admin_line_chart.h"
#include "console/admin_metric_card.h"
#include "console/admin_metrics_row.h"
#include "console/admin_section_tabs.h"
#include "console/admin_segment_switch.h"
#include "console/admin_trends_card.h"
#include "console/admin_version_chip.h"
#include "fake_admin_console_calls.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "framing/admin_error_banner.h"
#include "framing/ui_ghost_icon_button.h"
#include "home/home_page.h"
#include "progress/ui_busy_spinner.h"
#include "selection/ui_segment_tab.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

AdminUser sectionUser(const QString &id, bool guest = false)
{
    AdminUser user;
    user.id = id;
    user.email = id + QStringLiteral("@example.org");
    user.isGuest = guest;
    return user;
}

// Looks the expected text up by its key instead of spelling it out, so a reworded translation does
// not break the tests. It matches the widget's texts because init sets the language to English.
QString sectionEn(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

} // namespace

class TestAdminDashboardSection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void anyoneElseSeesTheRestrictedLine();
    void firstLoadAfterTheFirstFrame();
    void laterLoadsKeepTheContent();
    void failedLoadShowsItsLine();
    void tabsAndTheGuestSwitch();
    void leavingTheOverviewForgetsItsRange();
    void homePageShowsTheConsoleInItsAdminSlot();

private:
    AdminDashboardSection &makeSection(bool admin);

    FakeAdminConsoleCalls _calls;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<AdminDashboardSection> _section;
};

void TestAdminDashboardSection::init()
{
    // Assigning a fresh fake drops the load count, held calls and failures left by the previous
    // test.
    _calls = FakeAdminConsoleCalls();
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

// Tears down in the reverse order of creation: the section was built from the state's session and
// messages, and the look from the state, so the state has to go last.
void TestAdminDashboardSection::cleanup()
{
    _section.reset();
    _look.reset();
    _state.reset();
}

AdminDashboardSection &TestAdminDashboardSection::makeSection(bool admin)
{
    _section = std::make_unique<AdminDashboardSection>(
        AdminConsoleStores{_state->session(), _state->messages()}, _calls);
    // The administrator test is set before the widget is shown, since showing it is what leads to
    // the first load. With false the section keeps its own test, which finds nobody signed in.
    if (admin)
        _section->setAdminTest([] { return true; });
    _section->resize(1200, 900);
    _section->show();
    // QVERIFY returns without a value when it fails, which a function returning a reference cannot
    // do, hence the void lambda. A failure is recorded, but makeSection still goes on and returns
    // the section.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_section.get())); }();
    return *_section;
}

void TestAdminDashboardSection::anyoneElseSeesTheRestrictedLine()
{
    // Nobody is signed in: nobody is the administrator.
    AdminDashboardSection &section = makeSection(false);
    // Gives a load queued for after the first frame the chance to run; without this the empty call
    // list below would prove little.
    QCoreApplication::processEvents();
    QVERIFY(section.restrictedText()->isVisible());
    QCOMPARE(section.restrictedText()->text(), sectionEn("admin_access_restricted"));
    QVERIFY(!section.console()->isVisible());
    QVERIFY(!section.headerBar()->isVisible());
    QVERIFY(_calls.calls.isEmpty());
}

void TestAdminDashboardSection::firstLoadAfterTheFirstFrame()
{
    // Holding one call keeps the whole load unfinished, so the busy state can be examined for as
    // long as the test needs.
    _calls.hold(QStringLiteral("metrics"));
    AdminDashboardMetrics metrics;
    metrics.totalUsers = 12;
    _calls.metrics = metrics;
    _calls.version = QStringLiteral("3.1.0");
    AdminDashboardSection &section = makeSection(true);
    QVERIFY(!section.restrictedText()->isVisible());
    // The load starts from the event loop and not inside show(), so the count has to be waited
    // for.
    QTRY_COMPARE(_calls.loads(), 1);
    QVERIFY(section.progress()->isVisible());
    QVERIFY(!section.content()->isVisible());
    QVERIFY(section.headerBar()->refreshSpinner()->isVisible());
    QVERIFY(!section.headerBar()->refreshButton()->isVisible());

    // The release completes the load before it returns, which is why the checks below need no
    // waiting.
    _calls.release(QStringLiteral("metrics"));
    QVERIFY(!section.progress()->isVisible());
    QVERIFY(section.content()->isVisible());
    QVERIFY(section.metricsRow());
    QCOMPARE(section.metricsRow()->usersCard()->value(), QStringLiteral("12"));
    QVERIFY(section.trendsCard()->isVisible());
    QCOMPARE(section.headerBar()->versionChip()->text(),
             sectionEn("app_version_label", {{QStringLiteral("version"), "3.1.0"}}));
    QVERIFY(section.headerBar()->refreshButton()->isVisible());
    QVERIFY(!section.errorBanner());
}

void TestAdminDashboardSection::laterLoadsKeepTheContent()
{
    AdminDashboardSection &section = makeSection(true);
    // The first load must be fully applied before "revenue" is held, otherwise the hold could
    // catch that load instead of the second one.
    QTRY_COMPARE(section.controller().loadsApplied(), quint64(1));
    _calls.hold(QStringLiteral("revenue"));
    QTest::mouseClick(section.headerBar()->refreshButton(), Qt::LeftButton);
    // Unlike the first load, a click on refresh calls out at once, so the count is compared
    // without waiting.
    QCOMPARE(_calls.loads(), 2);
    QVERIFY(section.content()->isVisible());
    QVERIFY(!section.progress()->isVisible());
    QVERIFY(section.headerBar()->refreshSpinner()->isVisible());
    _calls.release(QStringLiteral("revenue"));
    QVERIFY(!section.headerBar()->refreshSpinner()->isVisible());
}

void TestAdminDashboardSection::failedLoadShowsItsLine()
{
    // The markup in the message shows that the banner hands the text on unchanged, tags included.
    _calls.failures.insert(QStringLiteral("list_users"),
                           FakeAdminConsoleCalls::failure(QStringLiteral("<b>users</b> down")));
    AdminDashboardSection &section = makeSection(true);
    // The banner is created on demand: after a clean first load the pointer is null, and here it
    // appears once the failed load has come in.
    QTRY_VERIFY(section.errorBanner());
    QVERIFY(section.errorBanner()->isVisible());
    QCOMPARE(section.errorBanner()->message(), QStringLiteral("<b>users</b> down"));
    // The line stands above the tab's content and goes with the next clean load.
    QVERIFY(section.errorBanner()->geometry().bottom() < section.tabBody()->geometry().top());
    _calls.failures.clear();
    QTest::mouseClick(section.headerBar()->refreshButton(), Qt::LeftButton);
    QVERIFY(!section.errorBanner()->isVisible());
}

void TestAdminDashboardSection::tabsAndTheGuestSwitch()
{
    // Two accounts and one guest give the counts 2 and 1 expected in the switch labels below.
    _calls.users = {sectionUser("ada"), sectionUser("bob"), sectionUser("guest-1", true)};
    AdminDashboardSection &section = makeSection(true);
    QTRY_COMPARE(section.controller().loadsApplied(), quint64(1));
    AdminSectionTabs *tabs = section.headerBar()->tabs();
    // The tabs are areas inside one widget, so a click is aimed at the centre of a box. The boxes
    // are read once and reused, which relies on them staying in place when the selection changes.
    const QList<QRectF> boxes = tabs->tabBoxes();
    QCOMPARE(boxes.size(), 4);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, boxes.at(2).center().toPoint());
    QCOMPARE(section.controller().tab(), QStringLiteral("users"));
    QCOMPARE(section.tabBody()->objectName(), QStringLiteral("adminUsersTab"));
    // The metrics row exists on the overview alone; on other tabs the accessor returns null.
    QVERIFY(!section.metricsRow());
    AdminSegmentSwitch *segments = section.usersSwitch();
    QVERIFY(segments);
    QCOMPARE(segments->labels(),
             QStringList({sectionEn("admin_users_accounts", {{QStringLiteral("count"), 2}}),
                          sectionEn("admin_users_guests", {{QStringLiteral("count"), 1}})}));
    QCOMPARE(segments->selected(), 0);
    QTest::mouseClick(segments->tabs().at(1), Qt::LeftButton);
    QVERIFY(section.controller().showGuests());
    // The switch is asked for again rather than read through the earlier pointer, so the check
    // holds even if the click rebuilt the tab.
    QCOMPARE(section.usersSwitch()->selected(), 1);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, boxes.at(1).center().toPoint());
    QCOMPARE(section.tabBody()->objectName(), QStringLiteral("adminRevenueTab"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, boxes.at(3).center().toPoint());
    QCOMPARE(section.tabBody()->objectName(), QStringLiteral("adminAnnouncementsTab"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, boxes.at(2).center().toPoint());
    // The guest choice outlives visits to the other tabs.
    QCOMPARE(section.usersSwitch()->selected(), 1);
    // Still the first load: neither the tabs nor the guest switch fetch anything.
    QCOMPARE(_calls.loads(), 1);
}

void TestAdminDashboardSection::leavingTheOverviewForgetsItsRange()
{
    AdminDashboardMetrics metrics;
    // Forty days, from 1 February to 12 March 2025, are more than the default range of 30, so the
    // two ranges can be told apart by the number of days in the chart.
    for (int i = 0; i < 40; ++i) {
        AdminDailyPoint point;
        point.day = QDateTime(QDate(2025, 2, 1).addDays(i), QTime(0, 0));
        point.registered = 1;
        metrics.daily.append(point);
    }
    _calls.metrics = metrics;
    AdminDashboardSection &section = makeSection(true);
    QTRY_COMPARE(section.controller().loadsApplied(), quint64(1));
    section.trendsCard()->setRange(QStringLiteral("all"));
    QCOMPARE(section.trendsCard()->usersChart()->inputs().days.size(), 40);
    // A reload keeps the range.
    section.controller().refresh();
    QCOMPARE(section.trendsCard()->range(), QStringLiteral("all"));
    // Going to another tab and back puts the range at "30d" again, so the chart gets 30 of the 40
    // days.
    section.controller().setTab(QStringLiteral("users"));
    section.controller().setTab(QStringLiteral("overview"));
    QCOMPARE(section.trendsCard()->range(), QStringLiteral("30d"));
    QCOMPARE(section.trendsCard()->usersChart()->inputs().days.size(), 30);
}

void TestAdminDashboardSection::homePageShowsTheConsoleInItsAdminSlot()
{
    // Declared before the page, which receives its address, so that it is destroyed after the
    // page.
    FileDropHub hub;
    HomePage page(*_state, {.dropHub = &hub, .adminCalls = &_calls});
    page.controller().isAdmin = [] { return true; };
    page.resize(1200, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The console is not built with the page but when the admin section is first shown.
    QVERIFY(!page.adminConsole());
    page.controller().showAdmin();
    QVERIFY(page.adminSlot()->isVisible());
    QVERIFY(page.adminConsole());
    QCOMPARE(page.adminConsole()->parentWidget(), page.adminSlot());
    QTRY_VERIFY(page.adminConsole()->isVisible());
    QTRY_COMPARE(_calls.loads(), 1);
    // Another section discards the console; showing it again loads anew.
    page.controller().showBoard();
    QVERIFY(!page.adminConsole());
    page.controller().showAdmin();
    QTRY_COMPARE(_calls.loads(), 2);
}

WEXO_WIDGET_TEST_MAIN(TestAdminDashboardSection)
#include "tst_admin_dashboard_section.moc"
