// The frame against the project's own server: a new account meets the example board's card,
// deleting the example tasks removes them in the backend and the card with them, signing out
// from the user menu lands on the sign-in screen, and the project filter is back after signing
// out and in again.
#include "file_drop/file_drop_hub.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "home/menus/home_project_filter_switcher.h"
#include "home/menus/home_user_menu.h"
#include "home/onboarding_demo_banner.h"
#include "home/rail/home_section_rail.h"
#include "home/section_header/home_section_header.h"
#include "records/project.h"
#include "router/app_router.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "widget_test_environment.h"

#include <QPushButton>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

class TestHomeFrameEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void exampleBoardAndSignOut();
    void projectFilterAfterSigningOutAndIn();
};

void TestHomeFrameEndToEnd::exampleBoardAndSignOut()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("frame"), QStringLiteral("en"));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    const QString workspace =
        ok(awaitTask(fx.service().ensurePersonalWorkspace())).value_or(QString());
    SupabaseService &service = fx.service();
    AppRouter router([&service] { return service.currentUser().has_value(); });
    router.go(QStringLiteral("/home-page"));

    FileDropHub hub;
    HomeUserMenu::Inputs account;
    account.isGuest = [&service] { return service.isGuestSession(); };
    account.signOut = [&service] { return service.signOut(); };
    account.goToAuth = [&router] { router.go(QStringLiteral("/auth")); };
    auto page = std::make_unique<HomePage>(
        state, HomePage::Inputs{.dropHub = &hub, .account = std::move(account)});
    page->resize(1280, 800);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    const auto storedCount = [&service, &workspace] {
        return ok(awaitTask(service.loadNodes(workspace))).size();
    };
    // The page seeds the new account's board after its first frame; the card shows with it.
    QTRY_VERIFY_WITH_TIMEOUT(page->boardArea()->bannerSlot()->isVisible(), 15000);
    QCOMPARE(state.session().onboardingDemoNodeIds().size(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(storedCount(), 5, 15000);

    QTest::mouseClick(page->demoBanner()->deleteButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(storedCount(), 0, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!page->boardArea()->bannerSlot()->isVisible(), 15000);

    awaitTask(page->sectionRail()->userMenu()->choose(QStringLiteral("logout")));
    QCOMPARE(router.path(), QStringLiteral("/auth"));
    QVERIFY(!service.currentUser().has_value());
}

void TestHomeFrameEndToEnd::projectFilterAfterSigningOutAndIn()
{
    StateFixture fx;
    const QString email = StateFixture::uniqueEmail(QStringLiteral("filter"));
    const QString password = QString::fromLatin1(StateFixture::password);
    SupabaseService &service = fx.service();
    ok(awaitTask(service.signUp(email, password, QStringLiteral("en"))));
    if (!fx.client().currentSession())
        ok(awaitTask(service.signIn(email, password)));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(
        state.projects().addProject(Project(QStringLiteral("proj-move"), QStringLiteral("Move"))));

    FileDropHub hub;
    const auto makePage = [&state, &hub] {
        auto page = std::make_unique<HomePage>(state, HomePage::Inputs{.dropHub = &hub});
        page->resize(1280, 800);
        page->show();
        return page;
    };
    const auto filterShown = [](const HomePage &page) {
        return page.sectionHeader()->projectFilter()->isVisible();
    };
    // The page kept over the sign-out, and one made at once after the sign-in as the program
    // makes it, before the load has read the projects.
    std::unique_ptr<HomePage> kept = makePage();
    QVERIFY(QTest::qWaitForWindowExposed(kept.get()));
    QTRY_VERIFY_WITH_TIMEOUT(filterShown(*kept), 5000);

    ok(awaitTask(service.signOut()));
    QTRY_VERIFY_WITH_TIMEOUT(!filterShown(*kept), 5000);
    QVERIFY(state.projects().projects().isEmpty());

    ok(awaitTask(service.signIn(email, password)));
    std::unique_ptr<HomePage> fresh = makePage();
    QVERIFY(StateFixture::waitLoaded(state));
    QCOMPARE(state.projects().projects().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(filterShown(*kept), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(filterShown(*fresh), 5000);
}

WEXO_WIDGET_TEST_MAIN(TestHomeFrameEndToEnd)
#include "tst_home_frame_end_to_end.moc"
