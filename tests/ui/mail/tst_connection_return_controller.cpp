// What the two connection return routes do with their "status" and "reason": which loads run,
// which message shows in which tone, and that the board always comes next.
#include "app_translations.h"
#include "await_task.h"
#include "mail/accounts/connection_return_controller.h"
#include "test_registry.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <stdexcept>

using test_support::awaitTask;

// Lets QtTest keep a SnackTone in a data column. It must stand at global scope and before the
// first `addColumn` or `QFETCH` that uses the type.
Q_DECLARE_METATYPE(SnackTone)

namespace {

// Records what the controller calls, shows and opens. The lambdas capture `this` and read the
// members when they run, so a test may set `connections` and `failLoad` after building the
// fixture.
struct ReturnFixture
{
    // One list for all loads and syncs, so their order is checked too.
    QStringList calls;
    QStringList connections;
    QStringList snacks;
    QList<SnackTone> tones;
    bool failLoad = false;
    // Counted rather than flagged, so going home twice would be noticed.
    int home = 0;
    std::unique_ptr<ConnectionReturnController> controller;

    explicit ReturnFixture(ConnectionReturnController::Provider provider)
    {
        ConnectionReturnCalls c;
        c.loadGoogleData = [this] { return noted(QStringLiteral("load google"), false); };
        c.googleConnectionIds = [this] { return connections; };
        c.requestGoogleSync = [this](QString id) {
            return noted(QStringLiteral("sync ") + id, false);
        };
        c.loadM365Data = [this] { return noted(QStringLiteral("load m365"), failLoad); };
        c.syncM365Mail = [this] { return noted(QStringLiteral("m365 mail"), false); };
        c.showSnack = [this](const QString &text, SnackTone tone) {
            snacks.append(text);
            tones.append(tone);
        };
        c.goHome = [this] { ++home; };
        // The texts are fixed to English, matching what `returnEn()` produces for the expected
        // values.
        c.texts = [] { return Translator::english(); };
        controller = std::make_unique<ConnectionReturnController>(provider, std::move(c));
    }

    // Writes the call down before it throws, so a failing load still appears in `calls`. The
    // exception reaches the controller when it awaits the task. `call` is taken by value because
    // the coroutine needs its own copy.
    QCoro::Task<> noted(QString call, bool fail)
    {
        calls.append(call);
        if (fail)
            throw std::runtime_error("load failed");
        co_return;
    }
};

// Builds the expected text from the same translations the controller uses. Without a reason the
// placeholder is filled with an empty string.
QString returnEn(const char *key, const QString &reason = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false,
                              {{QStringLiteral("reason"), reason}});
}

} // namespace

// Each route test feeds a return address to `run()` and compares the recorded calls, the snacks
// and the single step home.
class TestConnectionReturnController : public QObject
{
    Q_OBJECT

private slots:
    // An empty "snack" means that none is expected; the tone of such a row is not compared.
    void google_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("connections");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<SnackTone>("tone");
        const QStringList load{QStringLiteral("load google")};
        // The last id in the list is taken as the newest, so of "g-old" and "g-new" only "g-new"
        // is synced. No snack is expected from the controller here.
        QTest::newRow("ok, the newest syncs and reports itself")
            << "status=ok" << QStringList{"g-old", "g-new"}
            << QStringList{"load google", "sync g-new"} << QString() << SnackTone::Neutral;
        // With no connection there is nothing to sync, so the controller confirms the connection
        // itself.
        QTest::newRow("ok, nothing loaded") << "status=ok" << QStringList() << load
                                            << returnEn("google_connected") << SnackTone::Neutral;
        // This reason and the three after it have their own texts, which do not show the code.
        QTest::newRow("cancelled")
            << "status=error&reason=access_denied" << QStringList() << QStringList()
            << returnEn("google_connect_cancelled") << SnackTone::Danger;
        QTest::newRow("scope") << "status=error&reason=calendar_scope_missing" << QStringList()
                               << QStringList() << returnEn("google_connect_scope_missing")
                               << SnackTone::Danger;
        QTest::newRow("admin") << "status=error&reason=admin_policy_enforced" << QStringList()
                               << QStringList() << returnEn("google_connect_admin_policy")
                               << SnackTone::Danger;
        QTest::newRow("expired") << "status=error&reason=invalid_state" << QStringList()
                                 << QStringList() << returnEn("google_connect_session_expired")
                                 << SnackTone::Danger;
        // A reason without a text of its own is put into the general message, provided it is a
        // plain code.
        QTest::newRow("other code")
            << "status=error&reason=server_error" << QStringList() << QStringList()
            << returnEn("google_connect_failed", "server_error") << SnackTone::Danger;
        QTest::newRow("no reason") << "status=error" << QStringList() << QStringList()
                                   << returnEn("google_connect_failed") << SnackTone::Danger;
        // The reason contains markup, so it is dropped and the message is the same as in the row
        // without a reason.
        QTest::newRow("crafted reason")
            << "status=error&reason=%3Cb%3ECall%20%2B1-555%3C%2Fb%3E" << QStringList()
            << QStringList() << returnEn("google_connect_failed") << SnackTone::Danger;
        // Without a status nothing is loaded or shown even though a connection exists, but the
        // board still opens.
        QTest::newRow("no status")
            << "" << QStringList{"g-1"} << QStringList() << QString() << SnackTone::Neutral;
    }

    void google()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, connections);
        QFETCH(QStringList, calls);
        QFETCH(QString, snack);
        QFETCH(SnackTone, tone);
        ReturnFixture fx(ConnectionReturnController::Provider::Google);
        fx.connections = connections;
        awaitTask(fx.controller->run(QUrl(QStringLiteral("/google-connected?") + query)));
        QCOMPARE(fx.calls, calls);
        QCOMPARE(fx.snacks, snack.isEmpty() ? QStringList() : QStringList{snack});
        // Guarded because `first()` must not be called on an empty list.
        if (!snack.isEmpty())
            QCOMPARE(fx.tones.first(), tone);
        QCOMPARE(fx.home, 1);
    }

    void m365_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("failLoad");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("snack");
        QTest::newRow("ok") << "status=ok" << false << QStringList{"load m365", "m365 mail"}
                            << returnEn("m365_connected");
        // The load throws, so the mail sync that should follow never starts. The connection itself
        // succeeded, so the success text still appears.
        QTest::newRow("ok, failing load skips the mail")
            << "status=ok" << true << QStringList{"load m365"} << returnEn("m365_connected");
        // Microsoft 365 shows a plain reason as it stands, where Google has a text for the same
        // code.
        QTest::newRow("the reason itself")
            << "status=error&reason=access_denied" << false << QStringList() << "access_denied";
        QTest::newRow("no reason")
            << "status=error" << false << QStringList() << returnEn("m365_connect_failed");
        QTest::newRow("crafted reason")
            << "status=error&reason=Visit%20evil.example%20now!" << false << QStringList()
            << returnEn("m365_connect_failed");
        // One character over the limit of 64 is enough to replace the reason with the general
        // text.
        QTest::newRow("too long") << "status=error&reason=" + QString(65, QLatin1Char('a')) << false
                                  << QStringList() << returnEn("m365_connect_failed");
        // A reason counts only together with an error status, so alone it shows nothing.
        QTest::newRow("no status") << "reason=x" << false << QStringList() << QString();
    }

    void m365()
    {
        QFETCH(QString, query);
        QFETCH(bool, failLoad);
        QFETCH(QStringList, calls);
        QFETCH(QString, snack);
        ReturnFixture fx(ConnectionReturnController::Provider::M365);
        fx.failLoad = failLoad;
        awaitTask(fx.controller->run(QUrl(QStringLiteral("/m365-connected?") + query)));
        QCOMPARE(fx.calls, calls);
        QCOMPARE(fx.snacks, snack.isEmpty() ? QStringList() : QStringList{snack});
        // Plain snacks, never the danger colour.
        QVERIFY(!fx.tones.contains(SnackTone::Danger));
        QCOMPARE(fx.home, 1);
    }

    // Accepted codes come back unchanged. The rows cover the permitted punctuation, both sides of
    // the length limit and characters that are refused.
    void plainReasons_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("plain");
        QTest::newRow("code") << "consent_required-2.v1" << true;
        QTest::newRow("64 long") << QString(64, QLatin1Char('x')) << true;
        QTest::newRow("65 long") << QString(65, QLatin1Char('x')) << false;
        QTest::newRow("space") << "a b" << false;
        QTest::newRow("markup") << "<i>x</i>" << false;
        // A letter, but not an ASCII one, so it is refused.
        QTest::newRow("umlaut") << "ü" << false;
        QTest::newRow("empty") << "" << false;
    }

    void plainReasons()
    {
        QFETCH(QString, reason);
        QFETCH(bool, plain);
        // A refused reason becomes an empty string as a whole; no part of it is kept.
        QCOMPARE(ConnectionReturnController::plainReason(reason), plain ? reason : QString());
    }

    // A screen closed while the load runs shows nothing and goes nowhere.
    void closedScreenStaysQuiet()
    {
        QStringList snacks;
        int home = 0;
        ConnectionReturnCalls c;
        // The wait makes the load last about 20 ms, long enough to delete the controller while it
        // is pending. The lambda captures nothing, so its coroutine does not depend on the lambda
        // still existing when it resumes.
        c.loadGoogleData = []() -> QCoro::Task<> {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(std::chrono::milliseconds(20));
            co_await wait;
        };
        c.googleConnectionIds = [] { return QStringList(); };
        c.showSnack = [&snacks](const QString &text, SnackTone) { snacks.append(text); };
        c.goHome = [&home] { ++home; };
        // Created with plain `new` so that the test can choose the moment of its destruction.
        auto *controller =
            new ConnectionReturnController(ConnectionReturnController::Provider::Google, c);
        // A QCoro task starts at once, so `run()` is already waiting in the load when this line is
        // done.
        QCoro::Task<> running =
            controller->run(QUrl(QStringLiteral("/google-connected?status=ok")));
        // Stands for the screen closing. When the load ends, the run resumes without its
        // controller and must not use it.
        delete controller;
        // Waits until the load is over and the run has ended. Without this the checks below would
        // pass simply because nothing had happened yet.
        awaitTask(std::move(running));
        QVERIFY(snacks.isEmpty());
        QCOMPARE(home, 0);
    }
};

WEXO_TEST_GUILESS_MAIN(TestConnectionReturnController)
#include "tst_connection_return_controller.moc"
