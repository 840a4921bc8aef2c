// The home page's announcement check against the project's own server: a guest asks for none, a
// signed-in account sees a published one once (marked seen before it shows), and neither a second
// build nor the next start shows it again.
#include "app_state/app_state.h"
#include "backend_fixture.h"
#include "client/query_builder.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "help/announcement_dialog.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "services/app_info_service.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "time/instants.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QTest>

namespace {

// Runs a real HomePage against the project's backend and counts, at a proxy in between, how often
// it asks for the next announcement. One long test prepares an administrator and a reader,
// publishes an announcement, and then walks through a guest page, the reader's first page, a
// language change and a second page. The steps build on each other, because the server remembers
// what the reader has seen and the proxy's count keeps growing. Later counts are therefore
// compared with a stored value and not with zero.
const QString announcementAdmin = QStringLiteral("admin@example.com");
const QString announcementPassword = QStringLiteral("secret-pw-1");
// Start of the request line the proxy counts. It also matches the calls the test makes itself
// through nextAnnouncement.
const QByteArray askedForAnnouncement = "POST /rest/v1/rpc/next_announcement";

} // namespace

class TestAnnouncementEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void shownOnceAfterSignIn();

private:
    // Builds and shows a page the way a start of the app would. The page gets the state, the hub
    // and the service by reference or pointer, so they must outlive it. The guest question is a
    // callback and is answered from the session at the time it is called.
    std::unique_ptr<HomePage> page(AppState &state, BackendFixture &fixture, FileDropHub &hub)
    {
        SupabaseService *service = &fixture.service();
        auto made = std::make_unique<HomePage>(
            state,
            HomePage::Inputs{.appInfo = &fixture.backend->appInfo(),
                             .dropHub = &hub,
                             .isGuestSession = [service] { return service->isGuestSession(); }});
        made->resize(1200, 800);
        made->show();
        return made;
    }
};

void TestAnnouncementEndToEnd::shownOnceAfterSignIn()
{
    using test_support::awaitTask;
    using test_support::ok;
    BackendFixture fixture(true, true, announcementAdmin);
    ok(awaitTask(fixture.service().signUp(announcementAdmin, announcementPassword, "en")));
    // Confirms the administrator's address by opening the link from the sign-up mail.
    QVERIFY(fixture.openLatestMail(announcementAdmin, "signup"));
    ok(awaitTask(fixture.service().signOut()));
    // A fresh address per run, so the reader cannot already have seen the announcement.
    const QString reader = BackendFixture::uniqueEmail(QStringLiteral("reader"));
    ok(awaitTask(fixture.service().signUp(reader, announcementPassword, "en")));
    ok(awaitTask(fixture.service().signOut()));
    // Published after the reader joined, by the administrator.
    ok(awaitTask(fixture.service().signIn(announcementAdmin, announcementPassword)));
    // One minute back, so the publishing time has already passed when the reader's page asks.
    const QDateTime published = QDateTime::currentDateTimeUtc().addSecs(-60);
    // Written through the ordinary client, so it runs with the rights of whoever is signed in; the
    // administrator has to be signed in here.
    ok(awaitTask(QueryBuilder::from(QStringLiteral("announcements"))
                     .insert(QJsonObject{{"id", "ann-e2e"},
                                         {"title", "Neue Wochenansicht"},
                                         {"title_en", "New week view"},
                                         {"body_en", "Plan the **week**."},
                                         {"is_active", true},
                                         {"published_at", instants::toUtcIso(published)}})
                     .execute(fixture.client())));
    ok(awaitTask(fixture.service().signOut()));

    // One state serves all the pages below. English is set before any page is built because the
    // title is compared in English later.
    AppState state({});
    state.settings().setLanguage(QStringLiteral("en"));
    const test_support::FedKitLook look(state);
    FileDropHub hub;

    // A guest is never asked.
    ok(awaitTask(fixture.service().signInAsGuest()));
    {
        // The block ends this page before the session changes, so it cannot react to the reader's
        // sign-in and spoil the count.
        std::unique_ptr<HomePage> guest = page(state, fixture, hub);
        QVERIFY(QTest::qWaitForWindowExposed(guest.get()));
        // Gives work queued by showing the page a chance to run before the count of zero is taken.
        QCoreApplication::processEvents();
        QCOMPARE(fixture.proxy->count(askedForAnnouncement), 0);
    }
    ok(awaitTask(fixture.service().signOut()));

    ok(awaitTask(fixture.service().signIn(reader, announcementPassword)));
    std::unique_ptr<HomePage> first = page(state, fixture, hub);
    // The window appears only after a round trip to the server, hence the polling with up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AnnouncementDialog *>(first->modals().window()), 10000);
    auto *dialog = qobject_cast<AnnouncementDialog *>(first->modals().window());
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("New week view"));
    QCOMPARE(fixture.proxy->count(askedForAnnouncement), 1);
    // Marked seen as it shows: the server hands it out no more.
    QTRY_VERIFY_WITH_TIMEOUT(!awaitTask(fixture.backend->appInfo().nextAnnouncement()), 10000);
    // Read after the polling above, since each of those polls is itself a counted request. From
    // here on only the page can raise the number.
    const int asked = fixture.proxy->count(askedForAnnouncement);

    // Another build of the same page asks nothing.
    state.settings().setLanguage(QStringLiteral("de"));
    // The open dialog must survive the rebuild that the language change causes.
    QTRY_COMPARE(dialog->isVisible(), true);
    first->modals().close();
    QTRY_VERIFY(!first->modals().isOpen());
    QCOMPARE(fixture.proxy->count(askedForAnnouncement), asked);

    // The next start asks once and shows nothing.
    first.reset();
    std::unique_ptr<HomePage> second = page(state, fixture, hub);
    // Exactly one request more than before: the new page does ask, and the next lines check that
    // the server had nothing left and no window opened.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.proxy->count(askedForAnnouncement), asked + 1, 10000);
    QVERIFY(!awaitTask(fixture.backend->appInfo().nextAnnouncement()));
    QVERIFY(!second->modals().isOpen());
}

WEXO_WIDGET_TEST_MAIN(TestAnnouncementEndToEnd)
#include "tst_announcement_end_to_end.moc"
