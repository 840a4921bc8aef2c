/*
 * Runs the guest start of the demo route with an in-memory state, a router and a sign-in supplied
 * by each test, so no backend is needed. The controller takes its language from the route or the
 * platform locale, runs the sign-in, and then either moves the router to the home page or keeps an
 * error. A sign-in that waits at a gate lets a test look at the controller halfway, or delete it,
 * before the answer comes. The router's callback stands for the session and must already be true
 * when a successful start navigates.
 */
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_error_utils.h"
#include "auth/guest_start_controller.h"
#include "await_task.h"
#include "router/app_router.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"

#include <QTest>

#include <coroutine>

namespace {

// A sign-in that waits until the test lets it answer.
struct GuestStartGate
{
    // Holds one waiter only: a second coroutine suspending here would overwrite the first handle,
    // which would then never resume.
    std::coroutine_handle<> waiting;
    bool open = false;

    struct Awaiter
    {
        GuestStartGate *gate;
        // An open gate skips the suspension, so the sign-in runs straight through to its answer.
        bool await_ready() const noexcept { return gate->open; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiting = handle; }
        void await_resume() const noexcept {}
    };

    Awaiter operator co_await() { return Awaiter{this}; }
    void release()
    {
        open = true;
        // The handle is taken out before resuming, so a second release cannot resume the same
        // coroutine twice. The resume runs on the caller's stack, which is why tests can check the
        // outcome right after release().
        if (std::coroutine_handle<> handle = std::exchange(waiting, {}))
            handle.resume();
    }
};

BackendFailure guestStartRefusal()
{
    BackendFailure failure;
    failure.status = 422;
    failure.code = QStringLiteral("anonymous_provider_disabled");
    failure.message = QStringLiteral("Anonymous sign-ins are disabled");
    failure.text = QStringLiteral("AuthError(anonymous_provider_disabled)");
    return failure;
}

// The sign-in of the tests: counts its tries, waits at the gate, then answers.
QCoro::Task<Result<void>> gatedGuestStart(GuestStartGate *gate, int *attempts, bool refuse)
{
    // Counted before the wait, so a try still held at the gate is already included. The gate and
    // counter are reached by pointer and must outlive the coroutine.
    ++*attempts;
    co_await *gate;
    if (refuse)
        co_return guestStartRefusal();
    co_return Result<void>();
}

} // namespace

class TestGuestStartController : public QObject
{
    Q_OBJECT

private slots:
    // Only the exact values "en" and "de" decide. Anything else falls back to the platform: German
    // for a German locale of any country, as de_AT shows, otherwise English.
    void demoLanguage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expected");
        QTest::newRow("asked for English on a German desktop") << "/demo?lang=en"
                                                               << "de_DE"
                                                               << "en";
        QTest::newRow("asked for German") << "/demo?lang=de"
                                          << "en_GB"
                                          << "de";
        QTest::newRow("other value, German desktop") << "/demo?lang=fr"
                                                     << "de_AT"
                                                     << "de";
        QTest::newRow("other value, French desktop") << "/demo?lang=fr"
                                                     << "fr_FR"
                                                     << "en";
        QTest::newRow("none, German desktop") << "/demo"
                                              << "de_DE"
                                              << "de";
        QTest::newRow("none, French desktop") << "/demo"
                                              << "fr_FR"
                                              << "en";
        QTest::newRow("case matters") << "/demo?lang=EN"
                                      << "de_DE"
                                      << "de";
    }

    void demoLanguage()
    {
        QFETCH(QString, location);
        QFETCH(QString, platform);
        QFETCH(QString, expected);
        AppState state({});
        AppRouter router([] { return false; });
        router.go(location);
        GuestStartController controller(
            state.settings(), router,
            []() -> QCoro::Task<Result<void>> { co_return Result<void>(); }, QLocale(platform));
        QCOMPARE(controller.demoLanguage(), expected);
    }

    void sessionOpensThenBoardShows()
    {
        bool session = false;
        AppState state({});
        AppRouter router([&session] { return session; });
        router.go(QStringLiteral("/demo?lang=en"));
        GuestStartController controller(
            state.settings(), router,
            [&session]() -> QCoro::Task<Result<void>> {
                // Set before the answer, because the router reads this flag when the controller
                // then goes to the home page.
                session = true;
                co_return Result<void>();
            },
            QLocale(QLocale::German));
        test_support::awaitTask(controller.startGuestSession());
        QCOMPARE(state.settings().language(), QStringLiteral("en"));
        QCOMPARE(router.path(), QStringLiteral("/home-page"));
        // Loading stays on after success; only a failure ends it.
        QVERIFY(controller.isLoading());
    }

    // The language is set before the sign-in and stays after its failure; the failure speaks
    // the user's words, and a retry shows the loading state again while it runs.
    void failureKeepsTheLanguageAndRetryLoadsAgain()
    {
        int attempts = 0;
        GuestStartGate gate;
        gate.open = true;
        AppState state({});
        state.settings().setLanguage(QStringLiteral("en"));
        AppRouter router([] { return false; });
        router.go(QStringLiteral("/demo?lang=de"));
        GuestStartController controller(state.settings(), router, [&attempts, &gate] {
            return gatedGuestStart(&gate, &attempts, true);
        });
        test_support::awaitTask(controller.startGuestSession());
        QCOMPARE(state.settings().language(), QStringLiteral("de"));
        QVERIFY(!controller.isLoading());
        QCOMPARE(controller.error(),
                 auth_error_utils::authErrorMessage(guestStartRefusal(), Translator::german()));
        QVERIFY(controller.error() != guestStartRefusal().message);
        QCOMPARE(router.path(), QStringLiteral("/demo"));

        // Closing the gate holds the retry between start and answer, where the loading flag and
        // the cleared error can be seen.
        gate.open = false;
        controller.startGuestSession();
        QCOMPARE(attempts, 2);
        QVERIFY(controller.isLoading());
        QVERIFY(controller.error().isEmpty());
        gate.release();
        QVERIFY(!controller.isLoading());
    }

    void answerAfterTheScreenWentIsDropped()
    {
        GuestStartGate gate;
        int attempts = 0;
        AppState state({});
        AppRouter router([] { return false; });
        router.go(QStringLiteral("/demo?lang=en"));
        // On the heap so it can be deleted while its sign-in is suspended. The lambda only passes
        // pointers on, so the waiting coroutine needs nothing from the lambda or the controller.
        auto *controller = new GuestStartController(state.settings(), router, [&gate, &attempts] {
            return gatedGuestStart(&gate, &attempts, false);
        });
        controller->startGuestSession();
        delete controller;
        gate.release();
        // The sign-in succeeds here, so a controller still acting on it would have moved the
        // router to the home page.
        QCOMPARE(router.path(), QStringLiteral("/demo"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestGuestStartController)
#include "tst_guest_start_controller.moc"
