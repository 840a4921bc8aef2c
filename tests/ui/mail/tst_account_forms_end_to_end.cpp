// The account forms and the return screens against wexo-server: a CalDAV account connected
// through the form (Radicale over TLS on loopback) syncs its events, no password reaches a log
// line, the error log or a snack on the way, and "/google-connected" after the provider's
// flow syncs the newest connection.
#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "caldav/calendar_fixtures.h"
#include "fake_oauth_provider.h"
#include "fed_kit_look.h"
#include "framing/floating_window_frame.h"
#include "framing/kit_window_stack.h"
#include "mail/accounts/account_form_pieces.h"
#include "mail/accounts/calendar_account_form.h"
#include "mail/accounts/calendar_account_form_controller.h"
#include "mail/accounts/calendar_account_modal.h"
#include "mail/accounts/connection_return_screen.h"
#include "radicale_server.h"
#include "redirect_location.h"
#include "router/app_router.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "time/scoped_clock.h"
#include "tls_certificate.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;
using test_support::StateFixture;

namespace {

// Radicale is started with this user and password. The log checks look for both passwords as parts
// of a line, so each has to be a text that no line would hold for another reason, and neither may
// contain the other.
const QString formsUser = QStringLiteral("alice@example.org");
const QString formsPassword = QStringLiteral("open-sesame");
const QString formsWrongPassword = QStringLiteral("wrong-guess-42");
// A Friday, 13:00 in Berlin, as summer time has not begun there yet.
const QDateTime formsNow(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);

// A Qt message handler is a plain function and can carry no state, so the list and the handler
// before it are kept here. The list is null while no capture is alive.
QStringList *formsCaptured = nullptr;
QtMessageHandler formsPrevious = nullptr;

void formsCapture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (formsCaptured)
        formsCaptured->append(message);
    // Passed on to the handler that was there before, so the messages still reach the test's
    // normal output and its own message handling.
    if (formsPrevious)
        formsPrevious(type, context, message);
}

// Every debug line of the test (the server runs in this process too).
struct FormsLogCapture
{
    QStringList lines;
    FormsLogCapture()
    {
        // The list is set before the handler is installed, so the first message that comes in is
        // kept too.
        formsCaptured = &lines;
        formsPrevious = qInstallMessageHandler(formsCapture);
    }
    ~FormsLogCapture()
    {
        // In the reverse order of the constructor: the old handler is back before the list is let
        // go, as lines is destroyed right after this.
        qInstallMessageHandler(formsPrevious);
        formsCaptured = nullptr;
    }
};

// Stands in for the browser. It keeps the address and reports success, so the sign-in flow goes
// on, and the test then follows the address itself with browse().
class FormsOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

// Replaces what the field holds, so the same field can be filled again for a second try. A missing
// input is recorded as a failure, but the check returns only from this helper: the calling test
// goes on.
void typeInto(QWidget *root, const char *name, const QString &text)
{
    auto *input = root->findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY2(input, name);
    input->clear();
    QTest::keyClicks(input, text);
}

// Gives null when there is no button of that name.
QPushButton *formsButton(QWidget *root, const char *name)
{
    return root->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

// The servers are started once and shared. Tests that use the shared backend sign up under names
// of their own, and the two that need a backend with other options, or one they can stop, start it
// themselves.
class TestAccountFormsEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir _data;
    // Declared in the order they depend on each other, since they are destroyed the other way
    // round: the backend goes before the servers it talks to, and Radicale before its certificate.
    std::unique_ptr<test_support::TlsCertificate> _tls;
    std::unique_ptr<test_support::RadicaleServer> _radicale;
    std::unique_ptr<test_support::FakeOAuthProvider> _fake;
    std::unique_ptr<wexo::server::LocalBackend> _server;
    QNetworkAccessManager _browser;

    // Takes one step of a browser: it asks for the address and returns where the answer redirects
    // to, without going there. Calls are nested to take several steps.
    QString browse(const QString &address)
    {
        return test_support::redirectLocation(_browser, address);
    }

private slots:
    void initTestCase()
    {
        // The helpers report a failed start by throwing. An exception must not leave a test slot,
        // so it is turned into a normal failure with its text.
        try {
            // Comes first because Radicale serves with this certificate, and the backend is told
            // to trust it further down.
            _tls = std::make_unique<test_support::TlsCertificate>();
            _radicale = std::make_unique<test_support::RadicaleServer>(
                *_tls, formsUser, formsPassword,
                QList<test_support::RadicaleServer::Item>{
                    {QStringLiteral("weekly.ics"), calendar_fixtures::weekly},
                    {QStringLiteral("invited.ics"), calendar_fixtures::invited}});
            _fake = std::make_unique<test_support::FakeOAuthProvider>();
            const QString base = _fake->url();
            wexo::server::ServerOptions options =
                wexo::server::LocalBackend::embeddedOptions(_data.path());
            // Without this file the backend refuses Radicale's certificate, which is the very case
            // of untrustedCertificateIsNamedInTheResult. Radicale listens on loopback, hence the
            // private addresses allowed on the next line.
            options.outbound.trustedCaFile = _tls->certPath();
            options.outbound.allowPrivateAddresses = true;
            // A reference to all the connection options, so google.google is the provider's own
            // part. The values go straight into options and have to be set before the backend is
            // built from them.
            wexo::server::ConnectionOptions &google = options.connections;
            google.google.clientId = _fake->clientId;
            google.google.clientSecret = _fake->clientSecret;
            google.google.authUrl = QUrl(base + QStringLiteral("/google/auth"));
            google.google.tokenUrl = QUrl(base + QStringLiteral("/google/token"));
            google.google.userinfoUrl = QUrl(base + QStringLiteral("/google/userinfo"));
            google.google.calendarUrl = QUrl(base + QStringLiteral("/google/calendar"));
            google.google.revokeUrl = QUrl(base + QStringLiteral("/google/revoke"));
            _server = std::make_unique<wexo::server::LocalBackend>(options);
            QString error;
            QVERIFY2(_server->start(&error), qPrintable(error));
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    void cleanupTestCase()
    {
        // Null if initTestCase failed before it got to the backend; the cleanup runs all the same.
        if (_server)
            _server->stop();
    }

    void caldavAccountThroughTheForm()
    {
        // Fixes the time and the zone, so which events of the calendar files are synced does not
        // depend on the day the test runs. Declared first, it outlives the state that reads the
        // clock.
        const ScopedClock clock(formsNow, QTimeZone("Europe/Berlin"));
        // Begins before the sign-up and ends after the state is gone, so the lines of the whole
        // session are collected.
        FormsLogCapture log;
        StateFixture fx(_server.get());
        fx.signUp(QStringLiteral("forms"), QStringLiteral("en"));
        AppState &state = fx.makeState();
        StateFixture::waitLoaded(state);
        const test_support::FedKitLook look(state);
        QStringList snacks;
        connect(&state.messages(), &StateMessages::snackBar, this,
                [&snacks](const QString &text) { snacks.append(text); });

        QWidget window;
        window.resize(1200, 900);
        window.show();
        bool closed = false;
        FloatingWindowFrame *frame = CalendarAccountModal::open(
            &window, state.accounts(), state.messages(), std::nullopt,
            CalendarAccountModal::storeIn(state.accounts(), {}), [&closed] { closed = true; });
        QVERIFY(frame);
        auto *form = frame->findChild<CalendarAccountForm *>();
        QVERIFY(form);
        typeInto(form, "calendarAccountName", QStringLiteral("Work"));
        typeInto(form, "calendarAccountServer", _radicale->url());
        typeInto(form, "calendarAccountUsername", formsUser);

        // A refused password first: the result says so, and the form stays as typed.
        typeInto(form, "accountPassword", formsWrongPassword);
        QTest::mouseClick(formsButton(form, "accountFormTest"), Qt::LeftButton);
        // This waits for the test to end, so the click must already have set isTesting; otherwise
        // the wait would be over at once and the outcome below would be the old one.
        QTRY_VERIFY_WITH_TIMEOUT(!form->controller().isTesting(), 20000);
        QVERIFY(!form->controller().outcome().success);
        QVERIFY(form->controller().outcome().message);

        // Blanks around it are dropped as the test and the store both drop them.
        typeInto(form, "accountPassword",
                 QStringLiteral("  ") + formsPassword + QStringLiteral(" "));
        QTest::mouseClick(formsButton(form, "accountFormTest"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->controller().isTesting(), 20000);
        // The outcome holds the text key and not the translated sentence, so this does not depend
        // on the language.
        QCOMPARE(form->controller().outcome().message, std::optional<QString>("conn_ok"));

        QTest::mouseClick(formsButton(form, "accountFormSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(closed, 30000);
        // The close callback may run before the frame has left the stack, so the depth gets a
        // short wait of its own.
        QTRY_COMPARE_WITH_TIMEOUT(KitWindowStack::of(&window)->depth(), 0, 5000);
        QCOMPARE(state.accounts().allCalendarAccounts().size(), 1);
        const CalendarAccount added = state.accounts().allCalendarAccounts().constFirst();
        QCOMPARE(added.name, QStringLiteral("Work"));
        QVERIFY(added.hasVaultSecret());
        // The account is read from the store again on each try. The copy in added was taken right
        // after the save and would never show the status change.
        QTRY_COMPARE_WITH_TIMEOUT(state.accounts().allCalendarAccounts().constFirst().syncStatus,
                                  QStringLiteral("ok"), 20000);
        int meetings = 0;
        // Only meetings that carry the new account's id count, so events from elsewhere cannot
        // make the check pass.
        for (const Meeting &meeting : state.accounts().serverMeetings())
            meetings += meeting.calendarAccountId == added.id ? 1 : 0;
        QVERIFY(meetings > 0);

        // Placed at the end so that it covers the refused test, the accepted one, the save and the
        // sync. Log lines, the error log and snacks are separate ways out, and each is searched
        // for both passwords.
        for (const QString &line : log.lines + state.messages().errorLog() + snacks) {
            QVERIFY2(!line.contains(formsPassword), qPrintable(line));
            QVERIFY2(!line.contains(formsWrongPassword), qPrintable(line));
        }
    }

    // An embedded backend that does not know the authority of Radicale's certificate: the test
    // fails and its line says why.
    void untrustedCertificateIsNamedInTheResult()
    {
        // Declared before the server, so the folder is removed only after the server that writes
        // to it is gone. The options are left as embeddedOptions gives them, without the trusted
        // file that initTestCase adds.
        QTemporaryDir data;
        wexo::server::LocalBackend server(wexo::server::LocalBackend::embeddedOptions(data.path()));
        QVERIFY(server.start());
        StateFixture fx(&server);
        fx.signUp(QStringLiteral("formsca"), QStringLiteral("en"));
        AppState &state = fx.makeState();
        StateFixture::waitLoaded(state);
        const test_support::FedKitLook look(state);
        state.settings().setLanguage(QStringLiteral("en"));
        QWidget window;
        window.resize(1200, 900);
        window.show();
        FloatingWindowFrame *frame =
            CalendarAccountModal::open(&window, state.accounts(), state.messages(), std::nullopt,
                                       CalendarAccountModal::storeIn(state.accounts(), {}));
        auto *form = frame->findChild<CalendarAccountForm *>();
        typeInto(form, "calendarAccountServer", _radicale->url());
        typeInto(form, "calendarAccountUsername", formsUser);
        // The password is the right one, which leaves the certificate as the reason for the
        // failure.
        typeInto(form, "accountPassword", formsPassword);
        QTest::mouseClick(formsButton(form, "accountFormTest"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->controller().isTesting(), 20000);
        // The cause is a key of its own beside the message. The form joins the two into the
        // sentence that is compared below.
        QCOMPARE(form->controller().outcome().cause, std::optional<QString>("tls_untrusted"));
        auto *result =
            form->findChild<AccountFormNotice *>(QStringLiteral("calendarAccountResult"));
        QVERIFY(result->isVisible());
        QCOMPARE(result->bodyText(),
                 QStringLiteral("Connection failed. The server's certificate is not from a "
                                "trusted authority."));
        server.stop();
    }

    // A store that fails (the backend gone) keeps the form open with every input, and its
    // report carries no password.
    void failedStoreKeepsTheModalOpen()
    {
        // This test stops its backend halfway, so it cannot use the shared one, which
        // googleReturnSyncsTheNewestConnection still needs.
        QTemporaryDir data;
        wexo::server::LocalBackend server(wexo::server::LocalBackend::embeddedOptions(data.path()));
        QVERIFY(server.start());
        FormsLogCapture log;
        StateFixture fx(&server);
        fx.signUp(QStringLiteral("formsdown"), QStringLiteral("en"));
        AppState &state = fx.makeState();
        StateFixture::waitLoaded(state);
        const test_support::FedKitLook look(state);
        QStringList snacks;
        connect(&state.messages(), &StateMessages::snackBar, this,
                [&snacks](const QString &text) { snacks.append(text); });
        QWidget window;
        window.resize(1200, 900);
        window.show();
        bool closed = false;
        FloatingWindowFrame *frame = CalendarAccountModal::open(
            &window, state.accounts(), state.messages(), std::nullopt,
            CalendarAccountModal::storeIn(state.accounts(), {}), [&closed] { closed = true; });
        auto *form = frame->findChild<CalendarAccountForm *>();
        typeInto(form, "calendarAccountName", QStringLiteral("Work"));
        typeInto(form, "calendarAccountServer", QStringLiteral("https://dav.example.com/"));
        typeInto(form, "calendarAccountUsername", formsUser);
        typeInto(form, "accountPassword", formsPassword);
        // Stopped only now, since signing up and loading the state need it, and before the click,
        // so that the save finds no backend.
        server.stop();
        QTest::mouseClick(formsButton(form, "accountFormSave"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->controller().isSaving(), 30000);
        QVERIFY(!closed);
        QCOMPARE(KitWindowStack::of(&window)->depth(), 1);
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("accountPassword"))->text(),
                 formsPassword);
        // The key for a failed add, and not one from a connection test, as no test was run here.
        QCOMPARE(form->controller().outcome().message,
                 std::optional<QString>("app_state_error_add_calendar_account"));
        // The refused account must not stay in the local list either, or the user would see an
        // account that was never stored.
        QVERIFY(state.accounts().allCalendarAccounts().isEmpty());
        // The search for the password below proves something only if a report was written, so an
        // empty error log is a failure.
        QVERIFY(!state.messages().errorLog().isEmpty());
        for (const QString &line : log.lines + state.messages().errorLog() + snacks)
            QVERIFY2(!line.contains(formsPassword), qPrintable(line));
    }

    void googleReturnSyncsTheNewestConnection()
    {
        // What the fake provider will answer has to be in place before a sync asks for it.
        _fake->googleCalendars =
            QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("primary")},
                                   {QStringLiteral("summary"), QStringLiteral("Primary")},
                                   {QStringLiteral("primary"), true}}};
        // This test runs on the real clock, so the event is placed a day ahead of it and lasts
        // 1800 seconds, half an hour.
        const QDateTime day = QDateTime::currentDateTimeUtc().addDays(1);
        _fake->googleEvents.insert(
            QStringLiteral("primary"),
            QJsonArray{QJsonObject{
                {QStringLiteral("id"), QStringLiteral("planning")},
                {QStringLiteral("iCalUID"), QStringLiteral("planning@google.com")},
                {QStringLiteral("summary"), QStringLiteral("Planning")},
                {QStringLiteral("start"),
                 QJsonObject{{QStringLiteral("dateTime"), day.toString(Qt::ISODate)}}},
                {QStringLiteral("end"), QJsonObject{{QStringLiteral("dateTime"),
                                                     day.addSecs(1800).toString(Qt::ISODate)}}}}});
        FormsOpener opener;
        StateFixture fx(_server.get());
        fx.signUp(QStringLiteral("google"), QStringLiteral("en"));
        // Set before makeState, which builds the state with it. The opener is declared before the
        // fixture and so outlives it.
        fx.urlOpener = &opener;
        AppState &state = fx.makeState();
        StateFixture::waitLoaded(state);
        const test_support::FedKitLook look(state);
        state.settings().setLanguage(QStringLiteral("en"));
        // Two accounts connected, one after the other.
        for (const QString &sub : {QStringLiteral("g-sub-old"), QStringLiteral("g-sub-new")}) {
            _fake->googleSub = sub;
            _fake->googleEmail = sub + QStringLiteral("@example.org");
            // Emptied so that first() below is this round's address and not the one from the round
            // before.
            opener.opened.clear();
            awaitTask(state.connections().startGoogleAuth());
            QCOMPARE(opener.opened.size(), 1);
            // Plays the browser's part in two steps: the opened address redirects to a second one,
            // and that one redirects to the link which finishConnectionLink takes in.
            QCOMPARE(awaitTask(state.accounts().finishConnectionLink(
                                   QUrl(browse(browse(opener.opened.first().toString())))))
                         .toString(),
                     QStringLiteral("wexo://google?status=ok"));
        }
        // Connected only after both accounts are linked, so snacks from the linking are not in the
        // list and the one expected at the end comes from the return screen.
        QStringList snacks;
        connect(&state.messages(), &StateMessages::snackBar, this,
                [&snacks](const QString &text) { snacks.append(text); });

        AppRouter router([] { return true; });
        router.go(QStringLiteral("/google-connected?status=ok"));
        auto *screen = new GoogleConnectedScreen(state.accounts(), state.messages(), router);
        screen->show();
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home-page"), 30000);
        // Deleted by hand once the route has changed. It was given the router and the state's
        // stores, so it has to go before they do.
        delete screen;
        const QList<GoogleConnection> connections = state.connections().googleConnections();
        QCOMPARE(connections.size(), 2);
        QCOMPARE(connections.last().accountEmail,
                 std::optional<QString>(QStringLiteral("g-sub-new@example.org")));
        QVERIFY(connections.last().lastSyncAt);
        // The older connection has no sync time, which shows two things: linking alone does not
        // set one, and the screen synced only the last connection in the list.
        QVERIFY(!connections.first().lastSyncAt);
        QCOMPARE(snacks, QStringList{QStringLiteral("Google Calendar synced")});
    }
};

WEXO_WIDGET_TEST_MAIN(TestAccountFormsEndToEnd)
#include "tst_account_forms_end_to_end.moc"
