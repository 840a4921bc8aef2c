// The calendar settings against wexo-server, with a Google account connected through the fake
// provider: a chip tap stores the account's links, a store the backend cannot take puts the
// chips back with a message, and a confirmed disconnect removes the connection.
#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "calendars/workspace_account_links.h"
#include "fake_oauth_provider.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/account_workspace_chips.h"
#include "redirect_location.h"
#include "settings/store/settings_store.h"
#include "settings_window/mail/settings_calendars_section.h"
#include "settings_window/mail/settings_google_account_row.h"
#include "state_fixture.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QNetworkAccessManager>
#include <QTest>

using test_support::awaitTask;
using test_support::StateFixture;

namespace {

// Stands in for the browser: the address is only recorded, and returning true reports a successful
// opening. The tests then walk through the sign-in themselves from `opened`.
class VisibilityOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace

// Both tests share the fake provider and the browsing manager, while each starts its own server on
// its own directory. `connected()` is the common path: it signs up, builds the state and runs the
// Google sign-in, and the tests then work on real settings widgets.
class TestAccountVisibilityEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<test_support::FakeOAuthProvider> _fake;
    // Belongs to the AppState of the running test, so `connected()` builds a new one each time.
    std::unique_ptr<test_support::FedKitLook> _look;
    QNetworkAccessManager _browser;

    // Takes the embedded server's usual options and replaces only the Google client and its five
    // addresses. The id and secret are read from the fake so that both sides agree on them.
    // `_fake` must exist already, which `initTestCase()` ensures.
    wexo::server::ServerOptions options(const QString &dataDir) const
    {
        wexo::server::ServerOptions made = wexo::server::LocalBackend::embeddedOptions(dataDir);
        const QString base = _fake->url();
        wexo::server::ConnectionOptions &connections = made.connections;
        connections.google.clientId = _fake->clientId;
        connections.google.clientSecret = _fake->clientSecret;
        connections.google.authUrl = QUrl(base + QStringLiteral("/google/auth"));
        connections.google.tokenUrl = QUrl(base + QStringLiteral("/google/token"));
        connections.google.userinfoUrl = QUrl(base + QStringLiteral("/google/userinfo"));
        connections.google.calendarUrl = QUrl(base + QStringLiteral("/google/calendar"));
        connections.google.revokeUrl = QUrl(base + QStringLiteral("/google/revoke"));
        return made;
    }

    // Takes a single redirect step and returns its target without going on to it. The sign-in
    // needs two of them: from the opened address to the next one, and from there to the link
    // handed to `finishConnectionLink()`.
    QString browse(const QString &address)
    {
        return test_support::redirectLocation(_browser, address);
    }

    // A user with two workspaces and one Google account, loaded.
    AppState &connected(StateFixture &fx, VisibilityOpener &opener, const QString &tag)
    {
        fx.signUp(tag, QStringLiteral("en"));
        // The personal workspace comes first, so that the one created next is the last in the
        // list, where the tests look for it.
        const QString home =
            test_support::ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        // A second workspace is needed because an account gets no chips when there is only one.
        test_support::ok(awaitTask(fx.service().createWorkspace("#10B981", "Studio")));
        // The active workspace and the opener are put in place before `makeState()`, so the state
        // finds both from its start.
        fx.prefs->setString("active_workspace_id", home);
        fx.urlOpener = &opener;
        AppState &state = fx.makeState();
        StateFixture::waitLoaded(state);
        state.settings().setLanguage(QStringLiteral("en"));
        // Assigning alone would build the new look while the old one still lived; the reset ends
        // the old one first.
        _look.reset();
        _look = std::make_unique<test_support::FedKitLook>(state);
        _fake->googleSub = tag + QStringLiteral("-sub");
        _fake->googleEmail = tag + QStringLiteral("@example.org");
        awaitTask(state.connections().startGoogleAuth());
        // Google data is loaded only if exactly one address was opened and the finished link
        // reports "ok". The size check also keeps `first()` off an empty list. A failed step does
        // not stop the test here, because the QtTest checks return without a value; callers
        // therefore check that there is one connection.
        if (opener.opened.size() == 1 &&
            awaitTask(state.accounts().finishConnectionLink(
                          QUrl(browse(browse(opener.opened.first().toString())))))
                    .toString() == QStringLiteral("wexo://google?status=ok"))
            awaitTask(state.accounts().loadGoogleData());
        return state;
    }

private slots:
    // Runs once before the tests. The fake offers a single primary calendar to any account that
    // connects.
    void initTestCase()
    {
        _fake = std::make_unique<test_support::FakeOAuthProvider>();
        _fake->googleCalendars =
            QJsonArray{QJsonObject{{"id", "primary"}, {"summary", "Primary"}, {"primary", true}}};
    }

    void chipTapStoresAndDisconnectRemoves()
    {
        // Declared before the server and the fixture, so it is destroyed after them and the
        // directory outlasts whatever uses it.
        QTemporaryDir data;
        wexo::server::LocalBackend server(options(data.path()));
        QVERIFY(server.start());
        StateFixture fx(&server);
        VisibilityOpener opener;
        AppState &state = connected(fx, opener, QStringLiteral("chips"));
        // This is where a sign-in that failed inside `connected()` shows up.
        QCOMPARE(state.connections().googleConnections().size(), 1);
        const QString google = state.connections().googleConnections().first().id;
        const QString user = fx.client().currentSession()->user.id;
        const QString studio = state.workspaces().workspaces().last().id;
        QStringList snacks;
        // Connected before any click, so no message can be missed.
        connect(&state.messages(), &StateMessages::snackBar, this,
                [&snacks](const QString &text) { snacks.append(text); });

        // Declared before the window, which owns the section, so the prompter outlives the section
        // that refers to it.
        FakePrompter prompter;
        QWidget window;
        window.resize(900, 1200);
        auto *section =
            new SettingsCalendarsSection(AccountSectionStores{state.accounts(), state.workspaces(),
                                                              state.settings(), state.messages()},
                                         prompter, &window);
        // No layout manages the section, so it is given its size by hand.
        section->resize(880, 1180);
        window.show();
        SettingsGoogleAccountRow *row = section->googleRows().first();
        auto *chips = row->findChild<AccountWorkspaceChips *>();
        QCOMPARE(chips->chips().size(), 2);
        AccountWorkspaceChips::Chip *studioChip = chips->chips().last();
        QCOMPARE(studioChip->chip().workspaceId, studio);
        // Nothing has been stored yet: a newly connected account shows in both workspaces by
        // default.
        QVERIFY(studioChip->chip().selected);

        QTest::mouseClick(studioChip, Qt::LeftButton);
        // The chip is looked up again on each attempt instead of through `studioChip`, so the
        // check holds even if the tap replaces the chip widgets.
        QTRY_VERIFY_WITH_TIMEOUT(!chips->chips().last()->chip().selected, 10000);
        QList<WorkspaceAccountLink> rows;
        // Asks the server, not the local state, until the links have arrived. Two rows are
        // expected from one tap, since the first change also stores the default of the untouched
        // workspace. The assignment inside the condition keeps the last answer for the loop below.
        QTRY_VERIFY_WITH_TIMEOUT(
            (rows = test_support::ok(awaitTask(fx.service().loadAccountLinks(user)))).size() == 2,
            10000);
        for (const WorkspaceAccountLink &link : rows) {
            QCOMPARE(link.accountKind, QStringLiteral("google"));
            QCOMPARE(link.accountId, google);
            // Only the tapped workspace loses the calendar; the personal one must be stored as
            // shown.
            QCOMPARE(link.showInCalendar, link.workspaceId != studio);
        }

        // The answer is queued before the click because the click brings up the question.
        prompter.confirmAnswers = {ConfirmAnswer::Confirmed};
        QTest::mouseClick(row->disconnectButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(state.connections().googleConnections().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(snacks.contains(QStringLiteral("Google account disconnected")),
                                 10000);
        // Comparing the whole list also proves that the prompter was asked just once.
        QCOMPARE(prompter.titles(), QStringList{QStringLiteral("Disconnect Google account?")});
        QTRY_VERIFY_WITH_TIMEOUT(section->googleRows().isEmpty(), 5000);
    }

    // The account is connected while the server runs, and only the storing of the tap meets a
    // stopped one.
    void failedStoreRestoresTheChips()
    {
        QTemporaryDir data;
        wexo::server::LocalBackend server(options(data.path()));
        QVERIFY(server.start());
        StateFixture fx(&server);
        VisibilityOpener opener;
        AppState &state = connected(fx, opener, QStringLiteral("down"));
        QCOMPARE(state.connections().googleConnections().size(), 1);
        FakePrompter prompter;
        QWidget window;
        window.resize(900, 1200);
        auto *section =
            new SettingsCalendarsSection(AccountSectionStores{state.accounts(), state.workspaces(),
                                                              state.settings(), state.messages()},
                                         prompter, &window);
        section->resize(880, 1180);
        window.show();
        auto *chips = section->googleRows().first()->findChild<AccountWorkspaceChips *>();
        // Stopped after the chips are on screen, so the tap is the first change that fails.
        server.stop();
        QTest::mouseClick(chips->chips().last(), Qt::LeftButton);
        // The error has to be awaited before the chips are checked. The chip was selected before
        // the tap as well, so looking at it first could succeed before anything had been put back.
        QTRY_COMPARE_WITH_TIMEOUT(state.messages().lastError(),
                                  std::optional<QString>("app_state_error_account_visibility"),
                                  30000);
        QTRY_VERIFY_WITH_TIMEOUT(chips->chips().last()->chip().selected, 5000);
        // The chip that was not tapped must come through the restore unchanged.
        QVERIFY(chips->chips().first()->chip().selected);
    }
};

WEXO_WIDGET_TEST_MAIN(TestAccountVisibilityEndToEnd)
#include "tst_account_visibility_end_to_end.moc"
