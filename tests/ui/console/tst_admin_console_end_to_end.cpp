// The console against the project's own server, in the program as its entry builds it: the
// configured administrator confirms through the mailed link, opens the console from the rail
// and sees all five parts load, twice, with no error line although the server keeps no billing
// data; another user has no way in, and the server hears no admin request from them.
#include "../auth/program_seams.h"
#include "app_state/app_state.h"
#include "backend_fixture.h"
#include "console/admin_dashboard_section.h"
#include "console/admin_header_bar.h"
#include "console/service_admin_console_calls.h"
#include "entry/my_app.h"
#include "entry/program_pages.h"
#include "entry/service_session.h"
#include "framing/admin_error_banner.h"
#include "framing/ui_ghost_icon_button.h"
#include "home/home_page.h"
#include "home/rail/home_rail_button.h"
#include "home/rail/home_section_rail.h"
#include "links/app_link_source.h"
#include "router/app_router.h"
#include "shell/main_window.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QTest>

namespace {

const QString consoleAdmin = QStringLiteral("boss@example.org");
const QString consolePassword = QStringLiteral("console-pass-1");
const QByteArray consoleRequest = "POST /functions/v1/admin-dashboard";
constexpr int consoleWaitMs = 20000;

// The program as its entry builds it, over a backend of the test.
struct ConsoleProgram
{
    explicit ConsoleProgram(BackendFixture &fixture)
        : session(fixture.service())
        , app(nullptr, programSeams(fixture, session, links))
    {
        app.setPageFactory(program_pages::pagesOver(*fixture.backend));
        app.setThemeFadeMs(0);
        app.start(QStringLiteral("/home-page"));
    }

    AppState &state() const { return app.state(); }
    HomePage *home() const { return qobject_cast<HomePage *>(app.window().page()); }

    ServiceSession session;
    AppLinkSource links{std::nullopt};
    MyApp app;
};

bool consoleErrorShown(const AdminDashboardSection &console)
{
    return console.errorBanner() && console.errorBanner()->isVisible();
}

} // namespace

class TestAdminConsoleEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { qunsetenv("WEXO_ADMIN_EMAIL"); }
    void onlyTheAdministratorReachesTheConsole();
};

void TestAdminConsoleEndToEnd::onlyTheAdministratorReachesTheConsole()
{
    using test_support::awaitTask;
    using test_support::ok;
    // The program and the server name the same administrator.
    qputenv("WEXO_ADMIN_EMAIL", consoleAdmin.toUtf8());
    BackendFixture fixture(true, true, consoleAdmin);
    ok(awaitTask(fixture.service().signUp(consoleAdmin, consolePassword, QStringLiteral("en"))));
    // Other accounts are confirmed at once; the administrator's only through the mailed link.
    QVERIFY(!fixture.client().currentSession());
    QVERIFY(fixture.openLatestMail(consoleAdmin, QStringLiteral("signup")));
    QVERIFY(fixture.client().currentSession());

    {
        ConsoleProgram program(fixture);
        QTRY_VERIFY_WITH_TIMEOUT(program.home(), consoleWaitMs);
        HomePage *home = program.home();
        HomeRailButton *adminButton = home->sectionRail()->adminButton();
        QTRY_VERIFY_WITH_TIMEOUT(adminButton->isVisible(), consoleWaitMs);
        QTest::mouseClick(adminButton, Qt::LeftButton);
        QTRY_VERIFY(home->adminConsole());
        AdminDashboardSection *console = home->adminConsole();
        QTRY_VERIFY(console->isVisible());
        QVERIFY(!console->restrictedText()->isVisible());

        QTRY_COMPARE_WITH_TIMEOUT(console->controller().loadsApplied(), quint64(1), consoleWaitMs);
        QCOMPARE(fixture.proxy->count(consoleRequest), 5);
        const AdminDashboardController &data = console->controller();
        QVERIFY(!data.error());
        QVERIFY(!consoleErrorShown(*console));
        QVERIFY(data.metrics());
        QCOMPARE(data.metrics()->totalUsers, 1);
        QVERIFY(!data.metrics()->daily.isEmpty());
        QCOMPARE(data.accounts().size(), 1);
        QCOMPARE(data.accounts().first().email, consoleAdmin);
        QVERIFY(data.guests().isEmpty());
        // No billing file: revenue is not set up, which is no failure.
        QVERIFY(!data.revenue().configured);
        QVERIFY(data.announcements().isEmpty());
        QCOMPARE(data.appVersion(), QString());

        QTest::mouseClick(console->headerBar()->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(console->controller().loadsApplied(), quint64(2), consoleWaitMs);
        QCOMPARE(fixture.proxy->count(consoleRequest), 10);
        QVERIFY(!data.error());
        QVERIFY(!consoleErrorShown(*console));
    }
    ok(awaitTask(fixture.service().signOut()));

    const QString reader = BackendFixture::uniqueEmail(QStringLiteral("reader"));
    ok(awaitTask(fixture.service().signUp(reader, consolePassword, QStringLiteral("en"))));
    if (!fixture.client().currentSession())
        ok(awaitTask(fixture.service().signIn(reader, consolePassword)));
    const int asked = fixture.proxy->count(consoleRequest);
    {
        ConsoleProgram program(fixture);
        QTRY_VERIFY_WITH_TIMEOUT(program.home(), consoleWaitMs);
        HomePage *home = program.home();
        QTRY_VERIFY_WITH_TIMEOUT(home->sectionRail()->isVisible(), consoleWaitMs);
        QVERIFY(!home->sectionRail()->adminButton()->isVisible());
        home->controller().showAdmin();
        QVERIFY(!home->adminConsole());

        // The console itself, shown to them anyway, says only that it is for administrators.
        ServiceAdminConsoleCalls calls(fixture.backend->admin(), &fixture.backend->appInfo());
        AdminDashboardSection section(
            {program.state().session(), program.state().messages(), program.state().urlOpener()},
            calls);
        section.resize(900, 700);
        section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&section));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(section.restrictedText()->isVisible());
        QVERIFY(!section.console()->isVisible());
        QCOMPARE(fixture.proxy->count(consoleRequest), asked);
    }
}

WEXO_WIDGET_TEST_MAIN(TestAdminConsoleEndToEnd)
#include "tst_admin_console_end_to_end.moc"
