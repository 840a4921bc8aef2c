/*
 * Checks how the guest demo chooses its language, opens a session and leaves the demo page. A
 * table pairs locations with desktop locales for the language choice. The other tests run the
 * model on a real AppState and AppRouter, with a lambda in place of the call that opens the
 * session, and wait for start() to finish before they look at language, path and error.
 */
#include "app_state/app_state.h"
#include "await_task.h"
#include "placeholders/guest_start_model.h"
#include "router/app_router.h"
#include "settings/settings_store.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

class TestGuestStartModel : public QObject
{
    Q_OBJECT

private slots:
    void demoLanguage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expected");
        QTest::newRow("asked for English") << "/demo?lang=en"
                                           << "de_DE"
                                           << "en";
        QTest::newRow("asked for German") << "/demo?lang=de"
                                          << "en_GB"
                                          << "de";
        // "fr" is not accepted, so the desktop decides, and de_AT counts as German whatever its
        // country.
        QTest::newRow("other value, German desktop") << "/demo?lang=fr"
                                                     << "de_AT"
                                                     << "de";
        QTest::newRow("none, English desktop") << "/demo"
                                               << "en_US"
                                               << "en";
        // Neither location nor desktop gives German or English, so English is the fallback.
        QTest::newRow("none, French desktop") << "/demo"
                                              << "fr_FR"
                                              << "en";
        // "EN" is not read as "en". The German desktop makes this visible, since an English one
        // would give "en" either way.
        QTest::newRow("case matters") << "/demo?lang=EN"
                                      << "de_DE"
                                      << "de";
    }

    void demoLanguage()
    {
        QFETCH(QString, location);
        QFETCH(QString, platform);
        QFETCH(QString, expected);
        QCOMPARE(GuestStartModel::demoLanguage(QUrl(location), QLocale(platform)), expected);
    }

    void sessionOpensThenBoardShows()
    {
        bool session = false;
        AppState state({});
        // The router reads the flag through the reference, so it sees the session as soon as the
        // lambda below sets it.
        AppRouter router([&session] { return session; });
        router.go(QStringLiteral("/demo?lang=en"));
        GuestStartModel model(state, router, [&session]() -> QCoro::Task<Result<void>> {
            session = true;
            co_return Result<void>();
        });
        test_support::awaitTask(model.start());
        QCOMPARE(state.settings().language(), QStringLiteral("en"));
        QCOMPARE(router.path(), QStringLiteral("/home-page"));
        QVERIFY(model.error().isEmpty());
    }

    void failureStaysAndCanBeRetried()
    {
        int attempts = 0;
        AppState state({});
        AppRouter router([] { return false; });
        router.go(QStringLiteral("/demo?lang=de"));
        GuestStartModel model(state, router, [&attempts]() -> QCoro::Task<Result<void>> {
            ++attempts;
            co_return BackendFailure::local(QStringLiteral("backend unreachable"));
        });
        test_support::awaitTask(model.start());
        QCOMPARE(model.error(), QStringLiteral("backend unreachable"));
        QVERIFY(!model.isRunning());
        // path() leaves out the query, so "/demo?lang=de" compares as "/demo": the failed start
        // has not navigated.
        QCOMPARE(router.path(), QStringLiteral("/demo"));
        // The error kept from the first run must not block a second one; the counter shows that
        // the session call was really made again.
        test_support::awaitTask(model.start());
        QCOMPARE(attempts, 2);
    }
};

WEXO_TEST_GUILESS_MAIN(TestGuestStartModel)
#include "tst_guest_start_model.moc"
