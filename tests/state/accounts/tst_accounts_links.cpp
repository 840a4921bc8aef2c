/*
 * Sends app links into a whole AppState and checks which connection loads they start and what the
 * snack bar says. A fake link source delivers the links, and an accounts store with overridden
 * loads notes each call in one list instead of reaching a server. The table in links_data() pairs
 * a link and the known Google connections with the expected calls, text and tone, and links()
 * builds a new state for each row. The other tests cover the link present at launch, a failed read
 * of it, a disposed state and the language. The store's factory must be in the options before the
 * state is constructed.
 */
#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "calendars/google_connect_result.h"
#include "fake_links.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The state with the connection loads recorded instead of sent.
class RecordingAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    // Overridden calls in the order they ran, with an argument after a space. Tests compare the
    // whole list, so an extra, missing or reordered call fails.
    QStringList calls;
    QStringList connections;

protected:
    // Completes without suspending, so whoever awaits it goes straight on. links() depends on
    // this: it compares the calls right after send() without running an event loop.
    QCoro::Task<> loadGoogleData() override
    {
        calls << QStringLiteral("loadGoogleData");
        co_return;
    }
    QCoro::Task<> requestGoogleSync(QString id) override
    {
        calls << QStringLiteral("requestGoogleSync ") + id;
        co_return;
    }
    QCoro::Task<> loadM365Data() override
    {
        calls << QStringLiteral("loadM365Data");
        co_return;
    }
    QCoro::Task<> syncM365Mail() override
    {
        calls << QStringLiteral("syncM365Mail");
        co_return;
    }
    // Served from the list the test sets, because loadGoogleData() fetches nothing here. Order
    // matters: with g-1 and g-2 the rows expect a sync of g-2.
    QStringList googleConnectionIds() const override { return connections; }
    // A ticket is redeemed as the server would: "good" connects, anything else is refused.
    QCoro::Task<Result<FunctionResponse>> _invokeFunction(QString name,
                                                          std::optional<QJsonObject> body) override
    {
        // A call without a body is treated as an empty object, so it is recorded with an empty
        // ticket and refused.
        const QJsonObject sent = body.value_or(QJsonObject());
        calls << name + QLatin1Char(' ') + sent.value(u"ticket").toString();
        // The key sent along must equal connectionKey(). The check for an empty key is needed
        // because a missing return_key also reads as empty text, and two empty texts would match.
        const bool good = sent.value(u"ticket") == QJsonValue(QStringLiteral("good")) &&
                          sent.value(u"return_key").toString() == connectionKey() &&
                          !connectionKey().isEmpty();
        // A refusal is still a 200 answer with its reason in the body, so the caller has to read
        // the status field; the call itself does not fail.
        co_return FunctionResponse{
            200, QVariant::fromValue(QJsonValue(
                     good ? QJsonObject{{"status", "ok"}}
                          : QJsonObject{{"status", "error"}, {"reason", "invalid_state"}}))};
    }
};

// The cast is unchecked. It holds only for a state whose makeAccounts was set to the
// RecordingAccounts factory.
RecordingAccounts &recorded(AppState &state)
{
    return static_cast<RecordingAccounts &>(state.accounts());
}

QString en(const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

} // namespace

class TestAccountsLinks : public QObject
{
    Q_OBJECT

private slots:
    // An empty message means that no snack bar may appear; the danger column is then not looked
    // at.
    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("connections");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("danger");
        const QStringList two{"g-1", "g-2"};
        // No text is expected because the sync reports its own outcome, and here that sync is only
        // recorded.
        QTest::newRow("google ok, two connections: the last syncs, no message")
            << "wexo://google?status=ok" << two
            << QStringList{"loadGoogleData", "requestGoogleSync g-2"} << QString() << false;
        // Without a connection there is no sync to report anything, so the link itself has to
        // confirm the success.
        QTest::newRow("google ok, none found")
            << "wexo://google?status=ok" << QStringList() << QStringList{"loadGoogleData"}
            << en("google_connected") << false;
        QTest::newRow("google ticket redeemed")
            << "wexo://google?status=ok&ticket=good" << two
            << QStringList{"google-auth-start good", "loadGoogleData", "requestGoogleSync g-2"}
            << QString() << false;
        // The link says ok, yet the refused ticket decides: nothing is loaded, and the
        // invalid_state reason from the fake answer selects the expired text.
        QTest::newRow("google ticket of another program")
            << "wexo://google?status=ok&ticket=theirs" << two
            << QStringList{"google-auth-start theirs"} << en("google_connect_session_expired")
            << true;
        QTest::newRow("m365 ticket redeemed")
            << "wexo://m365?status=ok&ticket=good" << QStringList()
            << QStringList{"m365-auth-start good", "loadM365Data", "syncM365Mail"}
            << en("app_state_connected_microsoft_365") << false;
        QTest::newRow("m365 ticket of another program")
            << "wexo://m365?status=ok&ticket=theirs" << QStringList()
            << QStringList{"m365-auth-start theirs"} << en("app_state_login_session_expired_try")
            << true;
        QTest::newRow("google access denied")
            << "wexo://google?status=error&reason=access_denied" << two << QStringList()
            << en("google_connect_cancelled") << true;
        QTest::newRow("google other reason")
            << "wexo://google?status=error&reason=quota" << two << QStringList()
            << en("google_connect_failed", {{"reason", "quota"}}) << true;
        // A missing reason leaves the placeholder empty here, whereas the Microsoft 365 row below
        // falls back to a text for an unknown error.
        QTest::newRow("google error without reason")
            << "wexo://google?status=error" << two << QStringList()
            << en("google_connect_failed", {{"reason", ""}}) << true;
        QTest::newRow("m365 ok") << "wexo://m365?status=ok" << QStringList()
                                 << QStringList{"loadM365Data", "syncM365Mail"}
                                 << en("app_state_connected_microsoft_365") << false;
        QTest::newRow("m365 admin consent")
            << "wexo://m365?status=error&reason=admin_consent_required" << QStringList()
            << QStringList() << en("app_state_administrator_needs_consent_app") << true;
        QTest::newRow("m365 expired")
            << "wexo://m365?status=error&reason=invalid_state" << QStringList() << QStringList()
            << en("app_state_login_session_expired_try") << true;
        QTest::newRow("m365 error without reason")
            << "wexo://m365?status=error" << QStringList() << QStringList()
            << en("app_state_connection_failed", {{"detail", en("app_state_unknown_error")}})
            << true;
        QTest::newRow("m365 error, reason decoded")
            << "wexo://m365?status=error&reason=token%20lost" << QStringList() << QStringList()
            << en("app_state_connection_failed", {{"detail", "token lost"}}) << true;
        // From here on the links must be ignored altogether: a status that is neither ok nor
        // error, another host, and another scheme with an otherwise valid address.
        QTest::newRow("pending status")
            << "wexo://google?status=pending" << two << QStringList() << QString() << false;
        QTest::newRow("other host")
            << "wexo://login-callback?code=1" << two << QStringList() << QString() << false;
        QTest::newRow("other scheme")
            << "https://google?status=ok" << two << QStringList() << QString() << false;
    }

    void links()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, connections);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        QFETCH(bool, danger);
        // Declared before the state, which gets a pointer to it, so it is destroyed after the
        // state.
        FakeLinkSource source;
        AppStateOptions stateOptions;
        stateOptions.deepLinks = &source;
        stateOptions.makeAccounts = AccountsStore::factory<RecordingAccounts>();
        AppState state(stateOptions);
        state.settings().setLanguage(QStringLiteral("en"));
        recorded(state).connections = connections;
        // A spy records only what is emitted after its creation, so it has to exist before the
        // link is sent.
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        source.send(link);
        QCOMPARE(recorded(state).calls, calls);
        if (message.isEmpty()) {
            QCOMPARE(snacks.count(), 0);
            return;
        }
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(0).toString(), message);
        QCOMPARE(snacks.first().at(1).value<SnackTone>(),
                 danger ? SnackTone::Danger : SnackTone::Success);
    }

    void launchLinkIsHandledOnce()
    {
        FakeLinkSource source;
        source.launchLink = QUrl(QStringLiteral("wexo://m365?status=ok"));
        AppStateOptions stateOptions;
        stateOptions.deepLinks = &source;
        stateOptions.makeAccounts = AccountsStore::factory<RecordingAccounts>();
        AppState state(stateOptions);
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        // The launch link is handled in a later turn of the event loop, so a spy made after the
        // constructor still sees its message. No language is set in this test, hence the text
        // compared below is the one for true.
        QVERIFY(snacks.wait(1000));
        QCOMPARE(recorded(state).calls, (QStringList{"loadM365Data", "syncM365Mail"}));
        QCOMPARE(snacks.first().at(0).toString(),
                 AppTranslations::t("app_state_connected_microsoft_365", true));
    }

    void failedLaunchLinkIsReported()
    {
        FakeLinkSource source;
        source.failLaunch = true;
        AppStateOptions stateOptions;
        stateOptions.deepLinks = &source;
        stateOptions.makeAccounts = AccountsStore::factory<RecordingAccounts>();
        AppState state(stateOptions);
        QTRY_COMPARE(state.messages().errorLog().size(), 1);
        QVERIFY(state.messages().errorLog().first().contains(
            " reading the initial deep link: no channel"));
    }

    void disposedStateIgnoresLinks()
    {
        FakeLinkSource source;
        source.launchLink = QUrl(QStringLiteral("wexo://google?status=ok"));
        AppStateOptions stateOptions;
        stateOptions.deepLinks = &source;
        stateOptions.makeAccounts = AccountsStore::factory<RecordingAccounts>();
        AppState state(stateOptions);
        // Disposing comes before the launch link's turn, so one state covers both a link still
        // pending and one sent afterwards.
        state.dispose();
        source.send(QStringLiteral("wexo://google?status=ok"));
        QCoreApplication::processEvents(); // the launch link's turn
        // A second pass runs what the first may have queued, so that the list is not found empty
        // merely because it was read too early.
        QCoreApplication::processEvents();
        QVERIFY(recorded(state).calls.isEmpty());
    }

    void googleMessagesFollowTheLanguage()
    {
        QCOMPARE(google_connect_result::googleConnectErrorMessage("invalid_state", true),
                 AppTranslations::t("google_connect_session_expired", true));
        QCOMPARE(google_connect_result::googleConnectErrorMessage("admin_policy_enforced", false),
                 en("google_connect_admin_policy"));
        QCOMPARE(google_connect_result::googleConnectErrorMessage("calendar_scope_missing", false),
                 en("google_connect_scope_missing"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAccountsLinks)
#include "tst_accounts_links.moc"
