/*
 * Drives the router's redirect rules with plain strings and a session callback, without a window
 * or a server. The start tests map a platform route to a first location; the go tests build one
 * router per row, request a location and read back where it landed. The other tests cover what
 * spans several calls: a session probe that fails, a session that changes in between, and a
 * pending recovery. The session counts as it is when go() runs, so a test sets it before the call
 * it should influence.
 */
#include "router/app_router.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

class TestAppRouter : public QObject
{
    Q_OBJECT

private slots:
    void startLocation_data()
    {
        QTest::addColumn<QString>("platformRoute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << ""
                              << "/home-page";
        QTest::newRow("root") << "/"
                              << "/home-page";
        QTest::newRow("named") << "/demo?lang=en"
                               << "/demo?lang=en";
        // Only the root is swapped for the home page; "/settings" passes through unchanged, and
        // what becomes of an unknown path is left to go().
        QTest::newRow("unknown stays for the redirect") << "/settings"
                                                        << "/settings";
    }

    void startLocation()
    {
        QFETCH(QString, platformRoute);
        QFETCH(QString, expected);
        QCOMPARE(AppRouter::startLocation(platformRoute), expected);
    }

    void go_data()
    {
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("landed");
        QTest::addColumn<bool>("found");
        QTest::newRow("first start lands on sign-in") << false << "/home-page"
                                                      << "/auth" << true;
        QTest::newRow("sign-in stays") << false << "/auth"
                                       << "/auth" << true;
        QTest::newRow("guest start keeps its query") << false << "/demo?lang=en"
                                                     << "/demo?lang=en" << true;
        // A redirect lands on the bare sign-in path, so status and reason are gone. Compare the
        // guest start above, which needs no session and therefore keeps its query.
        QTest::newRow("query dropped on the way to sign-in")
            << false << "/google-connected?status=ok&reason=x"
            << "/auth" << true;
        QTest::newRow("root without session") << false << "/"
                                              << "/auth" << true;
        QTest::newRow("restored session shows the board") << true << "/home-page"
                                                          << "/home-page" << true;
        QTest::newRow("sign-in while signed in") << true << "/auth"
                                                 << "/home-page" << true;
        QTest::newRow("guest start while signed in") << true << "/demo?lang=de"
                                                     << "/home-page" << true;
        QTest::newRow("connection return keeps its query") << true << "/m365-connected?status=ok"
                                                           << "/m365-connected?status=ok" << true;
        // go() does not turn "/" into the home page; startLocation() does that beforehand. With a
        // session the path stays "/" and is simply not matched, while without one the redirect to
        // sign-in comes first.
        QTest::newRow("root with session is not found") << true << "/"
                                                        << "/" << false;
        QTest::newRow("unknown path with session") << true << "/nowhere"
                                                   << "/nowhere" << false;
    }

    void go()
    {
        QFETCH(bool, session);
        QFETCH(QString, requested);
        QFETCH(QString, landed);
        QFETCH(bool, found);
        AppRouter router([session] { return session; });
        // The spy has to exist before go(), or the only signal would be missed.
        QSignalSpy changed(&router, &AppRouter::locationChanged);
        router.go(requested);
        // The whole location is compared, not just path(), because the rows also check the query.
        QCOMPARE(router.location().toString(), landed);
        QCOMPARE(router.matched(), found);
        // A redirect counts as one change: asking for "/home-page" and landing on "/auth" is
        // announced once, not once per step.
        QCOMPARE(changed.count(), 1);
    }

    void brokenSessionCountsAsNone()
    {
        // The lambda has no return statement, so its type would be deduced as void; the written
        // bool makes it fit as a session probe.
        AppRouter router([]() -> bool { throw std::runtime_error("no client"); });
        router.go(QStringLiteral("/home-page"));
        QCOMPARE(router.path(), QStringLiteral("/auth"));
        AppRouter withoutProbe({});
        withoutProbe.go(QStringLiteral("/home-page"));
        QCOMPARE(withoutProbe.path(), QStringLiteral("/auth"));
    }

    void routerDoesNotFollowTheSession()
    {
        bool session = false;
        // Captured by reference, so the test can change the session underneath a router that
        // already exists.
        AppRouter router([&session] { return session; });
        router.go(QStringLiteral("/auth"));
        session = true;
        // The new session alone moves nothing. The same request for "/auth" gives a different
        // answer only when go() is called again.
        QCOMPARE(router.path(), QStringLiteral("/auth"));
        router.go(QStringLiteral("/auth"));
        QCOMPARE(router.path(), QStringLiteral("/home-page"));
    }

    void pendingRecoveryKeepsSignInOpenUntilLeft()
    {
        AppRouter router([] { return true; });
        router.go(QStringLiteral("/home-page"));
        router.setRecoveryPending(true);
        router.go(QStringLiteral("/demo"));
        QCOMPARE(router.path(), QStringLiteral("/home-page"));
        QVERIFY(!router.recoveryPending()); // leaving for the board ends it
        // The redirect to the board cleared the flag, so it is set again for the second half.
        // While it is set, "/auth" stays open despite the session; once it is cleared, the same
        // request ends on the board.
        router.setRecoveryPending(true);
        router.go(QStringLiteral("/auth"));
        QCOMPARE(router.path(), QStringLiteral("/auth"));
        QVERIFY(router.recoveryPending());
        router.setRecoveryPending(false); // the new password is saved
        router.go(QStringLiteral("/auth"));
        QCOMPARE(router.path(), QStringLiteral("/home-page"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppRouter)
#include "tst_app_router.moc"
