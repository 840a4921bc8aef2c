// Mail accounts, the inbox, mails into nodes and the Microsoft 365 and Google connections of the
// application state, against the in-process backend, which reads a real IMAP server (Dovecot)
// and fake Google and Microsoft endpoints. Where a server function's answer matters more than
// the way to it, the test scripts that answer.
#include "capacity/capacity_store.h"
#include "dovecot_server.h"
#include "fake_oauth_provider.h"
#include "imap/mail_fixtures.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "tls_certificate.h"

#include "accounts/accounts_store.h"
#include "app_translations.h"
#include "client/backend_failure.h"
#include "client/edge_function_error.h"
#include "settings/store/settings_store.h"
#include "urls/url_opener.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

namespace {

// The mail server is set up with this login, so a test that adds the account must use the same
// pair. failedImapFetchKeepsMessages() later replaces the password to get a refusal.
const QString mailUser = QStringLiteral("alice@example.org");
const QString mailPassword = QStringLiteral("open-sesame");

// Visibility and server functions the test decides.
class ScriptedAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    // "kind:id" of accounts hidden in every view of the active workspace.
    QSet<QString> hidden;
    // Answers given instead of the server's, by function name.
    QHash<QString, Result<FunctionResponse>> scripted;
    // Names of the functions asked for, whether answered by the script or by the server. A test
    // can compare the length before and after a step to show that nothing was requested.
    QStringList calls;

    // The flag and the workspace are ignored, so a hidden key counts wherever the question is
    // asked. The set is read on each call, so changing it takes effect without a reload.
    bool isAccountShown(const QString &kind, const QString &id, bool,
                        const std::optional<QString> &) const override
    {
        return !hidden.contains(kind + u':' + id);
    }

protected:
    QCoro::Task<Result<FunctionResponse>> _invokeFunction(QString name,
                                                          std::optional<QJsonObject> body) override
    {
        calls.append(name);
        if (const auto found = scripted.constFind(name); found != scripted.cend()) {
            // The entry stays in the hash, so asking for the same function again gets the same
            // answer.
            Result<FunctionResponse> answer = found.value();
            co_return answer;
        }
        co_return co_await AccountsStore::_invokeFunction(name, body);
    }
};

// Keeps the addresses instead of starting a browser and reports success, so a sign-in goes on as
// if the page had opened. connect() then plays the browser's part with the recorded address.
class RecordingOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

// The cast is unchecked and relies on signedIn() having installed the ScriptedAccounts factory.
ScriptedAccounts &scripted(AppState &state)
{
    return static_cast<ScriptedAccounts &>(state.accounts());
}

// Wraps the value as a 200 answer, so an error inside it is something the body says. A call that
// fails as such is scripted with BackendFailure instead.
Result<FunctionResponse> answerOf(const QJsonValue &value)
{
    return FunctionResponse{200, QVariant::fromValue(value)};
}

// The time text carries no offset and the zone is a separate field, so the argument must already
// be in UTC. A local time would be written with its own clock digits and then labelled UTC.
QJsonObject graphTime(const QDateTime &utc)
{
    return QJsonObject{
        {QStringLiteral("dateTime"), utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
        {QStringLiteral("timeZone"), QStringLiteral("UTC")}};
}

} // namespace

class TestAccountsMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void imapSyncMergesMailboxes();
    void failedImapFetchKeepsMessages();
    void m365MailboxOnlyWhereShown();
    void mailBecomesNode_data();
    void mailBecomesNode();
    void m365ManualSync_data();
    void m365ManualSync();
    void m365EventsMeetingsAndTasks();
    void authorisationAddresses_data();
    void authorisationAddresses();
    void googleSyncOutcomes_data();
    void googleSyncOutcomes();
    void providerNotSetUpIsSaidPlainly_data();
    void providerNotSetUpIsSaidPlainly();
    void googleConnectionAndCalendars();

private:
    // A signed-in state over the shared server, loaded.
    AppState &signedIn(StateFixture &fx, const QString &tag);
    // Starts the authorisation through the state and plays the browser back to the app link.
    QUrl connect(AppState &state, const QString &provider);
    // Makes one request and returns the address it redirects to, or an empty text if the answer
    // has no Location header.
    QString browse(const QString &address);
    // What the snack bar showed since the spy was made: the texts in order.
    static QStringList texts(const QSignalSpy &spy);

    // The hour at which the client's clock stands still. The fake events and mails are dated
    // relative to it.
    QDateTime _now;
    // Time since _now was taken. The server's clock holds a pointer to this member, so it must
    // live as long as the server does.
    QElapsedTimer _elapsed;
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<test_support::TlsCertificate> _tls;
    std::unique_ptr<test_support::DovecotServer> _dovecot;
    // Plays both Google and Microsoft. Tests may change its flags; init() puts them back.
    std::unique_ptr<test_support::FakeOAuthProvider> _fake;
    QTemporaryDir _data;
    // Shared by all tests except googleConnectionAndCalendars(), which needs one it can stop. What
    // a test stores here is still there for the next one.
    std::unique_ptr<wexo::server::LocalBackend> _server;
    RecordingOpener _opener;
    // Keeps the pauses a sync asked for in its sleeps list, which m365ManualSync() counts and
    // measures.
    ManualSyncTimers _timers;
    QNetworkAccessManager _browser;
};

void TestAccountsMail::initTestCase()
{
    // The helpers may throw while starting. Catching it here turns the exception into an ordinary
    // test failure with its text.
    try {
        // Whole hours of today: the server's clock runs on from there, the client's stays.
        const QDateTime real = QDateTime::currentDateTimeUtc();
        // Rounds down to the full hour: 14:37 becomes 14:00. Date and hour come from the same
        // reading, so a change of day between two readings cannot mix them.
        _now = QDateTime(real.date(), QTime(real.time().hour(), 0), Qt::UTC);
        _elapsed.start();
        // A zone other than UTC makes conversions visible: the fakes supply UTC times, and
        // m365EventsMeetingsAndTasks() expects the meeting in Berlin time.
        _clock = std::make_unique<ScopedClock>(_now, QTimeZone("Europe/Berlin"));
        _tls = std::make_unique<test_support::TlsCertificate>();
        // Two messages, of which imapSyncMergesMailboxes() expects exactly one to be unread.
        _dovecot = std::make_unique<test_support::DovecotServer>(
            *_tls, mailUser, mailPassword,
            QList<test_support::DovecotServer::Message>{{mail_fixtures::alternative, false},
                                                        {mail_fixtures::attachment, true}});
        _fake = std::make_unique<test_support::FakeOAuthProvider>();
        const QString base = _fake->url();
        wexo::server::ServerOptions options =
            wexo::server::LocalBackend::embeddedOptions(_data.path());
        // The mail server presents the test's own certificate, which no public authority has
        // issued, so the backend has to be told to accept it.
        options.outbound.trustedCaFile = _tls->certPath();
        options.outbound.overallTimeoutMs = 5000;
        // Copies _now but points to the timer, so the time moves on: 90 seconds after the start it
        // gives _now plus 90 seconds.
        options.clock = [now = _now, elapsed = &_elapsed] {
            return now.addMSecs(elapsed->elapsed());
        };
        wexo::server::ConnectionOptions &connections = options.connections;
        // One fake serves both providers, so they share its client id and secret.
        connections.google.clientId = connections.m365.clientId = _fake->clientId;
        connections.google.clientSecret = connections.m365.clientSecret = _fake->clientSecret;
        // The provider addresses lead to the fake, so sign-in, token and calendar requests stay on
        // this machine. They must be filled in before the backend is built from the options below.
        connections.google.authUrl = QUrl(base + QStringLiteral("/google/auth"));
        connections.google.tokenUrl = QUrl(base + QStringLiteral("/google/token"));
        connections.google.userinfoUrl = QUrl(base + QStringLiteral("/google/userinfo"));
        connections.google.calendarUrl = QUrl(base + QStringLiteral("/google/calendar"));
        connections.google.revokeUrl = QUrl(base + QStringLiteral("/google/revoke"));
        connections.m365.authorityUrl = QUrl(base + QStringLiteral("/m365"));
        connections.m365.graphUrl = QUrl(base + QStringLiteral("/m365/graph"));
        _server = std::make_unique<wexo::server::LocalBackend>(options);
        QString error;
        QVERIFY2(_server->start(&error), qPrintable(error));
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void TestAccountsMail::cleanupTestCase()
{
    // Ends the backend while the mail server, the fake providers, the data directory and the timer
    // it reads still exist.
    _server.reset();
}

void TestAccountsMail::init()
{
    // Runs before each test and each data row. The opener, the timers and the fake are shared
    // members, so what one row recorded or switched would otherwise show up in the next.
    _opener.opened.clear();
    _timers.sleeps.clear();
    _fake->grantMail = true;
    _fake->failEvents = false;
    // Two days ahead of the client's clock, so the events lie in the future for both clocks, even
    // though the server's runs on.
    const QDateTime day = _now.addDays(2);
    _fake->graphEvents =
        QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("AAMk-1")},
                               {QStringLiteral("iCalUId"), QStringLiteral("budget-uid")},
                               {QStringLiteral("subject"), QStringLiteral("Budget")},
                               {QStringLiteral("start"), graphTime(day)},
                               {QStringLiteral("end"), graphTime(day.addSecs(3600))}}};
    // A single unread mail, one day old. The tests count on it: one message after a Microsoft 365
    // sync, and one more in the unread count.
    _fake->graphMessages = QJsonArray{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("msg-1")},
                    {QStringLiteral("subject"), QStringLiteral("Invoice")},
                    {QStringLiteral("bodyPreview"), QStringLiteral("Please find attached")},
                    {QStringLiteral("receivedDateTime"), _now.addDays(-1).toString(Qt::ISODate)},
                    {QStringLiteral("isRead"), false}}};
    // The order matters to googleConnectionAndCalendars(), which expects the primary calendar
    // first and the team calendar second.
    _fake->googleCalendars =
        QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("primary")},
                               {QStringLiteral("summary"), QStringLiteral("ada@example.org")},
                               {QStringLiteral("primary"), true}},
                   QJsonObject{{QStringLiteral("id"), QStringLiteral("team")},
                               {QStringLiteral("summary"), QStringLiteral("Team")}}};
    // Half an hour, a day after the Microsoft event, so at _now plus three days. Only the primary
    // calendar gets an event here, which is why the Google test finds exactly one.
    _fake->googleEvents.insert(
        QStringLiteral("primary"),
        QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("planning")},
            {QStringLiteral("iCalUID"), QStringLiteral("planning@google.com")},
            {QStringLiteral("summary"), QStringLiteral("Planning")},
            {QStringLiteral("start"),
             QJsonObject{{QStringLiteral("dateTime"), day.addDays(1).toString(Qt::ISODate)}}},
            {QStringLiteral("end"),
             QJsonObject{{QStringLiteral("dateTime"),
                          day.addDays(1).addSecs(1800).toString(Qt::ISODate)}}}}});
}

AppState &TestAccountsMail::signedIn(StateFixture &fx, const QString &tag)
{
    fx.signUp(tag, QStringLiteral("en"));
    // The opener and the accounts factory have to be set before makeState(), which builds the
    // state from the fixture.
    fx.urlOpener = &_opener;
    fx.makeAccounts = AccountsStore::factory<ScriptedAccounts>();
    AppState &state = fx.makeState(&_timers);
    StateFixture::waitLoaded(state);
    // The tests compare against English texts, so the language is fixed once loading is over.
    state.settings().setLanguage(QStringLiteral("en"));
    return state;
}

QString TestAccountsMail::browse(const QString &address)
{
    QNetworkRequest request{QUrl(address)};
    // The redirect itself is the result wanted. Followed automatically, the intermediate address
    // would be lost, and the last one is a wexo: link that the network manager cannot fetch.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = _browser.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply were already finished, its signal would not come again and the loop would never
    // end.
    if (!reply->isFinished())
        loop.exec();
    // Only queues the deletion for a later turn of the event loop, so the header can still be read
    // in the next line.
    reply->deleteLater();
    return QString::fromUtf8(reply->rawHeader("Location"));
}

QUrl TestAccountsMail::connect(AppState &state, const QString &provider)
{
    // Forgets addresses from an earlier sign-in, so that the count below speaks of this one alone.
    _opener.opened.clear();
    awaitTask(provider == QLatin1String("m365") ? state.connections().startM365Auth()
                                                : state.connections().startGoogleAuth());
    // No address, or more than one, gives an empty URL. A caller that compares the result then
    // fails; one that ignores it notices only through later checks.
    if (_opener.opened.size() != 1)
        return {};
    // Two hops: the opened page redirects to an address, and that address redirects to the app
    // link. The link is then finished as if the system had delivered it, and the URL that comes
    // back is the result.
    return awaitTask(state.accounts().finishConnectionLink(
        QUrl(browse(browse(_opener.opened.first().toString())))));
}

QStringList TestAccountsMail::texts(const QSignalSpy &spy)
{
    QStringList shown;
    for (const QList<QVariant> &call : spy)
        shown.append(call.at(0).toString());
    return shown;
}

void TestAccountsMail::imapSyncMergesMailboxes()
{
    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("merge"));
    QCOMPARE(connect(state, QStringLiteral("m365")).toString(),
             QStringLiteral("wexo://m365?status=ok"));
    // The connection is loaded before its mail is synced, as in the other tests that read this
    // mailbox. The single message is the starting point for the merge below.
    awaitTask(state.accounts().loadM365Data());
    awaitTask(state.accounts().syncM365Mail());
    QCOMPARE(state.mail().emailMessages().size(), 1);

    // Made after the connection, so messages from the sign-in do not count.
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    QVERIFY(awaitTask(state.mail().addEmailAccount(
        QStringLiteral("imap"), QStringLiteral("#38BDF8"), mailUser, QStringLiteral("Private"),
        mailPassword, QStringLiteral("localhost"), _dovecot->tlsPort(), true, mailUser)));
    // Adding the account also fetches its mail within the same awaited call: the status is already
    // ok and the messages are there without a separate sync.
    QCOMPARE(state.mail().allEmailAccounts().size(), 1);
    const EmailAccount account = state.mail().allEmailAccounts().first();
    QVERIFY(account.hasVaultSecret());
    QCOMPARE(account.syncStatus, QStringLiteral("ok"));
    QCOMPARE(texts(snacks), QStringList{QStringLiteral("Mail account added.")});

    // Two from the IMAP server, the Microsoft 365 one kept; newest first.
    const QList<EmailMessage> merged = state.mail().emailMessages();
    QCOMPARE(merged.size(), 3);
    for (qsizetype i = 1; i < merged.size(); ++i)
        QVERIFY(merged[i - 1].receivedAt >= merged[i].receivedAt);
    QCOMPARE(state.mail().unreadEmailsCount(), 2); // Carol's and the Microsoft 365 one

    // A link to a node and the read mark it set survive the next fetch: both are in the row.
    EmailMessage carol;
    // Searched by sender, since the position depends on the dates in the mail fixtures.
    for (const EmailMessage &message : merged)
        if (message.senderName == QLatin1String("Carol"))
            carol = message;
    QVERIFY(!carol.isRead);
    // Converting a mail does two things to it: it stores the id of the new node and marks the mail
    // as read. The check before this line makes sure that the mail was unread.
    const Node task = awaitTask(state.mail().convertEmailToTask(carol, 30));
    EmailMessage m365Mail;
    for (const EmailMessage &message : state.mail().emailMessages())
        if (message.accountId == QLatin1String("m365"))
            m365Mail = message;
    const Node note =
        awaitTask(state.mail().convertEmailToNote(m365Mail, QStringLiteral("General Notes")));
    // Only the IMAP account is fetched again, yet the Microsoft 365 mail is checked too: replacing
    // one mailbox must not drop or reset the other.
    awaitTask(state.mail().syncEmailAccount(state.mail().allEmailAccounts().first()));
    // Looked up by the ids from before the fetch, so a mail must keep its id when it is fetched
    // again. With new ids the links to the nodes would not be found.
    QHash<QString, EmailMessage> byId;
    for (const EmailMessage &message : state.mail().emailMessages())
        byId.insert(message.id, message);
    QCOMPARE(byId.size(), 3);
    QCOMPARE(byId.value(carol.id).relatedNodeId, std::optional<QString>(task.id));
    QVERIFY(byId.value(carol.id).isRead);
    QCOMPARE(byId.value(m365Mail.id).relatedNodeId, std::optional<QString>(note.id));
    QVERIFY(byId.value(m365Mail.id).isRead);

    snacks.clear();
    // The task starts running when it is created and goes on until it first waits, so the busy
    // mark can be seen here before the task is awaited.
    QCoro::Task<> all = state.mail().syncAllEmails();
    QVERIFY(state.mail().isSyncingEmails());
    awaitTask(std::move(all));
    QVERIFY(!state.mail().isSyncingEmails());
    // The text gives the total over both kinds of mailbox: two from IMAP and one from Microsoft
    // 365.
    QCOMPARE(texts(snacks), QStringList{QStringLiteral("3 emails loaded.")});
}

void TestAccountsMail::failedImapFetchKeepsMessages()
{
    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("fail"));
    // Nothing to sync: no busy mark, no message.
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    QCoro::Task<> nothing = state.mail().syncAllEmails();
    QVERIFY(!state.mail().isSyncingEmails());
    awaitTask(std::move(nothing));
    QVERIFY(snacks.isEmpty());
    QVERIFY(awaitTask(state.mail().addEmailAccount(
        QStringLiteral("imap"), QStringLiteral("#38BDF8"), mailUser, QStringLiteral("Private"),
        mailPassword, QStringLiteral("localhost"), _dovecot->tlsPort(), true, mailUser)));
    const QList<EmailMessage> before = state.mail().allEmailMessages();
    QCOMPARE(before.size(), 2);
    const EmailAccount account = state.mail().allEmailAccounts().first();

    // A new password the mail server refuses: the account shows the error, the mail stays.
    QVERIFY(awaitTask(state.mail().updateEmailAccount(
        *account.id, account.accountType, account.color, account.emailAddress,
        QStringLiteral("Renamed"), QStringLiteral("wrong"), account.serverHost, account.serverPort,
        account.username, {.useSsl = account.useSsl, .isActive = true})));
    // Read again from the state, because the account taken above is a copy from before the update.
    // The new name is kept although the login failed.
    const EmailAccount failed = state.mail().allEmailAccounts().first();
    QCOMPARE(failed.name, QStringLiteral("Renamed"));
    QCOMPARE(failed.syncStatus, QStringLiteral("error"));
    // The row holds a translation key and not a finished sentence. Its exact value is covered by
    // the snack bar text further down.
    QVERIFY(failed.errorMessage && failed.errorMessage->startsWith(QStringLiteral("conn_")));
    QCOMPARE(state.mail().allEmailMessages().size(), before.size());
    // Asks the backend directly, past the state, to show that the error was stored and not only
    // displayed.
    const QList<EmailAccount> stored =
        ok(awaitTask(fx.service().loadOwnEmailAccounts(fx.client().currentSession()->user.id)));
    QCOMPARE(stored.first().syncStatus, QStringLiteral("error"));

    // The user's sync says which mailbox failed and why, in the row's words, and counts nothing.
    snacks.clear();
    // Exactly one text is expected, so the failure must not be followed by a count of loaded
    // mails.
    awaitTask(state.mail().syncAllEmails());
    QCOMPARE(texts(snacks),
             QStringList{QStringLiteral("Sync of \"Renamed\" failed: ") +
                         AppTranslations::t(QStringLiteral("conn_auth_failed_401"), false)});
    QCOMPARE(snacks.constFirst().at(1).value<SnackTone>(), SnackTone::Danger);

    // Deleting the account takes its mails along, and the check against the backend shows that the
    // stored row is gone too.
    awaitTask(state.mail().deleteEmailAccount(*account.id));
    QVERIFY(state.mail().allEmailAccounts().isEmpty());
    QVERIFY(state.mail().allEmailMessages().isEmpty());
    QVERIFY(ok(awaitTask(fx.service().loadOwnEmailAccounts(fx.client().currentSession()->user.id)))
                .isEmpty());
}

void TestAccountsMail::m365MailboxOnlyWhereShown()
{
    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("shown"));
    connect(state, QStringLiteral("m365"));
    awaitTask(state.accounts().loadM365Data());
    QVERIFY(state.mail().hasM365Mailbox());
    // Visibility goes by the id of the connection. The mailbox listed further down has the fixed
    // id m365, which would not match here.
    const QString key = QStringLiteral("m365:") + state.connections().m365Connection()->id;

    scripted(state).hidden.insert(key);
    awaitTask(state.accounts().syncM365Mail());
    QVERIFY(state.mail().allEmailMessages().isEmpty()); // not fetched where it is not shown
    QVERIFY(state.mail().mailboxAccounts().isEmpty());

    scripted(state).hidden.remove(key);
    awaitTask(state.accounts().syncM365Mail());
    QCOMPARE(state.mail().mailboxAccounts().size(), 1);
    const EmailAccount mailbox = state.mail().mailboxAccounts().first();
    QCOMPARE(mailbox.id, std::optional<QString>(QStringLiteral("m365")));
    QCOMPARE(mailbox.accountType, QStringLiteral("m365_graph"));
    QCOMPARE(mailbox.syncStatus, QStringLiteral("ok"));
    QCOMPARE(state.mail().unreadEmailsCount(), 1);

    // Hidden again: held, but neither listed nor counted.
    scripted(state).hidden.insert(key);
    // Hiding filters when the list is read: the message fetched earlier stays in the full list,
    // while the visible list and the unread count leave it out at once.
    QCOMPARE(state.mail().allEmailMessages().size(), 1);
    QVERIFY(state.mail().emailMessages().isEmpty());
    QCOMPARE(state.mail().unreadEmailsCount(), 0);

    // Switched off, nothing is fetched even where shown.
    scripted(state).hidden.clear();
    state.settings().features().setEnableEmail(false);
    // The log already holds the calls made so far, so the length is compared. The mailbox is
    // visible again by now, which leaves the switched-off feature as the only reason for not
    // fetching.
    const int calls = int(scripted(state).calls.size());
    awaitTask(state.accounts().syncM365Mail());
    QCOMPARE(scripted(state).calls.size(), calls);

    // Disconnecting also removes the mails already held, unlike hiding.
    awaitTask(state.connections().disconnectM365());
    QVERIFY(!state.connections().m365Connection());
    QVERIFY(state.mail().allEmailMessages().isEmpty());
}

void TestAccountsMail::mailBecomesNode_data()
{
    // An empty bodyText means that the mail has none, so the snippet has to appear as the last
    // line. The area is an input for a note but purely an expected result for a task.
    QTest::addColumn<bool>("asTask");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("accountName");
    QTest::addColumn<QString>("bodyText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("lastLine");

    // The account is called Work, yet the note goes to Ideas: for a note the caller's area
    // decides.
    QTest::newRow("note without subject, snippet for the body")
        << false << QString() << QStringLiteral("Work") << QString()
        << QStringLiteral("Note from email by Carol") << QStringLiteral("Ideas")
        << QStringLiteral("Short preview");
    // Without an account name there is no area to take it from, so the task falls back to Inbox.
    QTest::newRow("task of a nameless account in the Inbox")
        << true << QStringLiteral("Quarterly numbers") << QString() << QStringLiteral("Full text")
        << QStringLiteral("Quarterly numbers") << QStringLiteral("Inbox")
        << QStringLiteral("Full text");
    QTest::newRow("task without subject in its account's area")
        << true << QString() << QStringLiteral("Work") << QString()
        << QStringLiteral("Task from email by Carol") << QStringLiteral("Work")
        << QStringLiteral("Short preview");
    // However the mail reached the inbox, its title stays one line in its own order.
    QTest::newRow("separators and a direction override")
        << true << QStringLiteral("\u202Etxet Ende\u2028zwei\u202C") << QStringLiteral("Work")
        << QStringLiteral("eins\u2029zwei") << QStringLiteral("txet Ende zwei")
        << QStringLiteral("Work") << QStringLiteral("eins\nzwei");
}

void TestAccountsMail::mailBecomesNode()
{
    QFETCH(bool, asTask);
    QFETCH(QString, subject);
    QFETCH(QString, accountName);
    QFETCH(QString, bodyText);
    QFETCH(QString, title);
    QFETCH(QString, area);
    QFETCH(QString, lastLine);

    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("convert"));
    // Built by hand and never put into the inbox, so a conversion must work from the fields of the
    // message alone.
    EmailMessage message;
    message.id = QStringLiteral("imap-7");
    message.accountName = accountName;
    message.senderName = QStringLiteral("Carol");
    message.senderEmail = QStringLiteral("carol@example.org");
    message.subject = subject;
    message.snippet = QStringLiteral("Short preview");
    // Left unset, not set to an empty text, so the row stands for a mail without a body.
    if (!bodyText.isEmpty())
        message.bodyText = bodyText;
    message.receivedAt = QDateTime(QDate(2025, 3, 5), QTime(9, 7), QTimeZone("Europe/Berlin"));

    // A task gets no area here and has to derive it from the account name; the note gets the one
    // from the table.
    const Node node = asTask ? awaitTask(state.mail().convertEmailToTask(message, 45))
                             : awaitTask(state.mail().convertEmailToNote(message, area));
    // The id starts with the kind and the mail's id. Something follows the last dash, so only the
    // start is compared.
    QVERIFY(node.id.startsWith(
        (asTask ? QStringLiteral("task-email-imap-7-") : QStringLiteral("note-email-imap-7-"))));
    // In the last row the override U+202E and its end mark U+202C vanish and the line separator
    // U+2028 becomes a space, giving "txet Ende zwei". In the body the paragraph separator U+2029
    // becomes a line break.
    QCOMPARE(node.title, title);
    QCOMPARE(node.area, std::optional<QString>(area));
    // Day and month are written without a leading zero, the hour with one. A nameless account
    // leaves its label in place with nothing after it.
    QCOMPARE(node.body,
             std::optional<QString>(
                 QStringLiteral("**Sender:** Carol (carol@example.org)\n**Received:** 5.3.2025 "
                                "09:07\n**Account:** ") +
                 accountName + QStringLiteral("\n\n---\n\n") + lastLine + u'\n'));
    QCOMPARE(node.kind, asTask ? QStringLiteral("task") : QStringLiteral("note"));
    // The estimate is the 45 passed in above. A note has neither an estimate nor a due date.
    QCOMPARE(node.estimateMin, asTask ? std::optional<qint64>(45) : std::nullopt);
    QCOMPARE(node.dueDate.has_value(), asTask);
    // The new node must be on the board at once and must also have been sent on for saving.
    QVERIFY(state.board().findNodeById(node.id));
    QVERIFY(fx.gate->upserts.contains(node.id));
}

void TestAccountsMail::m365ManualSync_data()
{
    // The shown column holds only the beginning of the text, because a failure is followed by a
    // reason. The pauses column is the number of waits between polls.
    QTest::addColumn<bool>("storeErrorFirst");
    QTest::addColumn<bool>("failEvents");
    QTest::addColumn<bool>("scriptNoOutcome");
    QTest::addColumn<int>("pauses");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("tone");

    const int danger = int(SnackTone::Danger);
    QTest::newRow("synced") << false << false << false << 0
                            << QStringLiteral("Microsoft 365 calendar synced")
                            << int(SnackTone::Success);
    QTest::newRow("a new error ends at once")
        << false << true << false << 0 << QStringLiteral("Microsoft 365 sync failed: ") << danger;
    QTest::newRow("no outcome after six polls")
        << false << false << true << 6
        << QStringLiteral("Microsoft 365 is still syncing – the events will appear shortly.")
        << int(SnackTone::Neutral);
    // The connection still carries an error from an earlier sync. Taken for the current outcome,
    // it would end the polling at once and show a failure, so six pauses and the neutral text are
    // expected.
    QTest::newRow("an earlier error is not this sync's")
        << true << false << true << 6
        << QStringLiteral("Microsoft 365 is still syncing – the events will appear shortly.")
        << int(SnackTone::Neutral);
}

void TestAccountsMail::m365ManualSync()
{
    QFETCH(bool, storeErrorFirst);
    QFETCH(bool, failEvents);
    QFETCH(bool, scriptNoOutcome);
    QFETCH(int, pauses);
    QFETCH(QString, shown);
    QFETCH(int, tone);

    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("m365sync"));
    connect(state, QStringLiteral("m365"));
    awaitTask(state.accounts().loadM365Data());
    // A first sync that fails leaves its error on the connection. Afterwards the fake works again
    // and the recorded pauses are dropped, so that the checks below see the second sync only.
    if (storeErrorFirst) {
        _fake->failEvents = true;
        awaitTask(state.accounts().requestM365SyncManual());
        QVERIFY(state.connections().m365Connection()->lastSyncError);
        _fake->failEvents = false;
        _timers.sleeps.clear();
    }
    _fake->failEvents = failEvents;
    // Set after the connection and the earlier error, which need the server's own answers. An
    // empty object names neither success nor failure, so the state has to poll.
    if (scriptNoOutcome)
        scripted(state).scripted.insert(QStringLiteral("m365-sync"), answerOf(QJsonObject()));

    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    awaitTask(state.accounts().requestM365SyncManual());
    QCOMPARE(snacks.size(), 1);
    QVERIFY2(snacks.first().at(0).toString().startsWith(shown),
             qPrintable(snacks.first().at(0).toString()));
    QCOMPARE(int(snacks.first().at(1).value<SnackTone>()), tone);
    // For the rows without an outcome this means six pauses of 1200 ms, 7.2 seconds in total.
    QCOMPARE(_timers.sleeps.size(), pauses);
    for (const std::chrono::milliseconds pause : std::as_const(_timers.sleeps))
        QCOMPARE(pause.count(), 1200);
    // The busy mark must be cleared after each of the outcomes, including the one where polling
    // gave up.
    QVERIFY(!state.connections().isSyncingM365());
}

void TestAccountsMail::m365EventsMeetingsAndTasks()
{
    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("events"));
    connect(state, QStringLiteral("m365"));
    awaitTask(state.accounts().loadM365Data());
    awaitTask(state.accounts().requestM365SyncManual());
    QCOMPARE(state.connections().m365Events().size(), 1);
    const CalendarEventItem event = state.connections().m365Events().first();

    // The synced event shows up in the capacity store as a meeting without any further call from
    // the test.
    QCOMPARE(state.capacity().meetings().size(), 1);
    const Meeting meeting = state.capacity().meetings().first();
    QCOMPARE(meeting.title, QStringLiteral("Budget"));
    QCOMPARE(meeting.color, std::optional<QString>(QStringLiteral("#00A4EF")));
    QCOMPARE(meeting.startTime, event.startsAt);
    // Checked separately, because comparing two QDateTime values looks at the moment only: 10:00
    // UTC and 11:00 in Berlin in winter count as equal.
    QCOMPARE(meeting.startTime.timeZone(), QTimeZone("Europe/Berlin"));

    // Off for availability: still on the rail, no longer busy time; kept on the server.
    awaitTask(state.connections().setM365Availability(false));
    QCOMPARE(state.capacity().meetings().size(), 1);
    QVERIFY(state.capacity().availabilityMeetings().isEmpty());
    // Loaded again from the server, so the switch must have been saved there and not just changed
    // in memory.
    awaitTask(state.accounts().loadM365Data());
    QVERIFY(!state.connections().m365Connection()->useForAvailability);
    // Hidden from the calendar: in neither list.
    scripted(state).hidden.insert(QStringLiteral("m365:") +
                                  state.connections().m365Connection()->id);
    // No load happens in between: the meetings follow the visibility when they are read.
    QVERIFY(state.capacity().meetings().isEmpty());
    scripted(state).hidden.clear();

    const std::optional<QString> taskId =
        awaitTask(state.accounts().createTaskFromM365Event(event.id));
    QVERIFY(taskId);
    QVERIFY(state.board().findNodeById(*taskId));
    // The link goes both ways: the task is on the board, and the event now remembers its id.
    QCOMPARE(state.connections().m365Events().first().taskId, taskId);
}

void TestAccountsMail::authorisationAddresses_data()
{
    // An empty opened column means that no page may be opened, and an empty shown column that no
    // message may appear.
    QTest::addColumn<QString>("function");
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("shown");

    const QString m365 = QStringLiteral("m365-auth-start");
    const QString google = QStringLiteral("google-auth-start");
    const QString couldNotOpen = QStringLiteral("Could not open Microsoft 365 authorization URL.");
    const QString googleFailed = QStringLiteral("Could not start the Google sign-in.");
    QTest::newRow("https page") << m365
                                << QJsonValue(
                                       QJsonObject{{QStringLiteral("authorize_url"),
                                                    QStringLiteral("https://login.example/a")}})
                                << QStringLiteral("https://login.example/a") << QString();
    // Covers two things: the address may come under the key url instead of authorize_url, and
    // plain http is accepted when it leads to this machine.
    QTest::newRow("url key, plain http to this machine")
        << m365
        << QJsonValue(QJsonObject{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/a")}})
        << QStringLiteral("http://127.0.0.1:9/a") << QString();
    // The answer may also be a bare text. It is understood as an address but refused, since http
    // to another host is not opened.
    QTest::newRow("plain text answer over http to another host")
        << m365 << QJsonValue(QStringLiteral("http://login.example/a")) << QString()
        << couldNotOpen;
    // For Microsoft 365 a missing address has its own text, different from that of a refused
    // address. The Google rows expect one text for both cases.
    QTest::newRow("no address") << m365 << QJsonValue(QJsonObject()) << QString()
                                << QStringLiteral(
                                       "No authorization URL received from edge function.");
    QTest::newRow("google over https")
        << google
        << QJsonValue(QJsonObject{
               {QStringLiteral("authorize_url"), QStringLiteral("https://accounts.example/o")}})
        << QStringLiteral("https://accounts.example/o") << QString();
    QTest::newRow("google over http to another host")
        << google
        << QJsonValue(QJsonObject{
               {QStringLiteral("authorize_url"), QStringLiteral("http://accounts.example/o")}})
        << QString() << googleFailed;
    QTest::newRow("google without address")
        << google << QJsonValue(QJsonObject()) << QString() << googleFailed;
}

void TestAccountsMail::authorisationAddresses()
{
    QFETCH(QString, function);
    QFETCH(QJsonValue, answer);
    QFETCH(QString, opened);
    QFETCH(QString, shown);

    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("auth"));
    scripted(state).scripted.insert(function, answerOf(answer));
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    // The first letter tells the providers apart: m365-auth-start or google-auth-start.
    awaitTask(function.startsWith(u'm') ? state.connections().startM365Auth()
                                        : state.connections().startGoogleAuth());
    QCOMPARE(_opener.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(_opener.opened.first().toString(), opened);
    QCOMPARE(texts(snacks), shown.isEmpty() ? QStringList() : QStringList{shown});
}

void TestAccountsMail::providerNotSetUpIsSaidPlainly_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    const QString plain = QStringLiteral("This service is not set up on the server.");
    QTest::newRow("m365 sign-in") << QStringLiteral("m365-auth-start")
                                  << QStringLiteral("m365_not_configured")
                                  << QStringLiteral("Could not start Microsoft 365 "
                                                    "authentication: ") +
                                         plain;
    QTest::newRow("google sign-in")
        << QStringLiteral("google-auth-start") << QStringLiteral("google_not_configured")
        << QStringLiteral("Could not start the Google sign-in. ") + plain;
    // An unknown code is shown as it is, without the JSON around it and without the Unavailable
    // text of the response.
    QTest::newRow("another refusal keeps its code, not the body")
        << QStringLiteral("m365-auth-start") << QStringLiteral("provider_unreachable")
        << QStringLiteral("Could not start Microsoft 365 authentication: provider_unreachable");
}

void TestAccountsMail::providerNotSetUpIsSaidPlainly()
{
    QFETCH(QString, function);
    QFETCH(QString, code);
    QFETCH(QString, shown);

    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("unset"));
    const QJsonValue body(QJsonObject{{QStringLiteral("error"), code}});
    const EdgeFunctionError refusal(EdgeFunctionError::Kind::Status, 503, QVariant::fromValue(body),
                                    QStringLiteral("Unavailable"));
    // Scripted as a failed call, unlike answerOf(), so the sign-in takes its error path and has to
    // find the code in the body of the 503.
    scripted(state).scripted.insert(function, BackendFailure::of(refusal));
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    awaitTask(function.startsWith(u'm') ? state.connections().startM365Auth()
                                        : state.connections().startGoogleAuth());
    // Looks at the last message only. With no message the index is -1, for which value() gives an
    // empty text, so the comparison fails instead of reading outside the list.
    QCOMPARE(texts(snacks).value(texts(snacks).size() - 1), shown);
}

void TestAccountsMail::googleSyncOutcomes_data()
{
    QTest::addColumn<QJsonValue>("answer");
    QTest::addColumn<QString>("shown");

    // Puts a single result into the results list, the form in which the sync function answers.
    const auto results = [](const QJsonObject &first) {
        return QJsonValue(QJsonObject{{QStringLiteral("results"), QJsonArray{first}}});
    };
    QTest::newRow("synced") << results(
                                   QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}})
                            << QStringLiteral("Google Calendar synced");
    // With no error text the status word takes its place, hence "error" after the colon.
    QTest::newRow("error without text")
        << results(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}})
        << QStringLiteral("Google sync failed: error");
    // The reauth_required code is recognised although more text follows it, and that text is not
    // shown to the user.
    QTest::newRow("reconnect needed")
        << results(
               QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                           {QStringLiteral("error"), QStringLiteral("reauth_required: revoked")}})
        << QStringLiteral("Google access has expired. Please reconnect the account.");
}

void TestAccountsMail::googleSyncOutcomes()
{
    QFETCH(QJsonValue, answer);
    QFETCH(QString, shown);

    StateFixture fx(_server.get());
    AppState &state = signedIn(fx, QStringLiteral("gsync"));
    scripted(state).scripted.insert(QStringLiteral("google-sync"), answerOf(answer));
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    // No such connection exists in this state; the scripted answer is enough. The task runs on
    // creation up to its first wait, so the mark for this id is visible before it is awaited.
    QCoro::Task<> sync = state.accounts().requestGoogleSync(QStringLiteral("g-1"));
    QVERIFY(state.connections().isGoogleSyncing(QStringLiteral("g-1")));
    awaitTask(std::move(sync));
    QVERIFY(!state.connections().isAnyGoogleSyncing());
    QCOMPARE(texts(snacks), QStringList{shown});
}

void TestAccountsMail::googleConnectionAndCalendars()
{
    // Its own server, so that it can go away under a save.
    QTemporaryDir data;
    wexo::server::ServerOptions options = wexo::server::LocalBackend::embeddedOptions(data.path());
    options.connections.google.clientId = _fake->clientId;
    options.connections.google.clientSecret = _fake->clientSecret;
    const QString base = _fake->url();
    options.connections.google.authUrl = QUrl(base + QStringLiteral("/google/auth"));
    options.connections.google.tokenUrl = QUrl(base + QStringLiteral("/google/token"));
    options.connections.google.userinfoUrl = QUrl(base + QStringLiteral("/google/userinfo"));
    options.connections.google.calendarUrl = QUrl(base + QStringLiteral("/google/calendar"));
    options.connections.google.revokeUrl = QUrl(base + QStringLiteral("/google/revoke"));
    // Declared after its data directory and before the fixture, so it is destroyed after
    // everything that talks to it and before its files are removed.
    wexo::server::LocalBackend server(options);
    QVERIFY(server.start());

    StateFixture fx(&server);
    AppState &state = signedIn(fx, QStringLiteral("google"));
    QCOMPARE(connect(state, QStringLiteral("google")).toString(),
             QStringLiteral("wexo://google?status=ok"));
    // Loads the connection the sign-in created; its id is needed for the calls that follow.
    awaitTask(state.accounts().loadGoogleData());
    QCOMPARE(state.connections().googleConnections().size(), 1);
    const QString id = state.connections().googleConnections().first().id;
    awaitTask(state.accounts().requestGoogleSync(id));
    QCOMPARE(state.connections().googleCalendarEvents().size(), 1);
    QCOMPARE(state.capacity().meetings().size(), 1);
    QCOMPARE(state.capacity().meetings().first().title, QStringLiteral("Planning"));

    const std::optional<QList<GoogleCalendarInfo>> calendars =
        awaitTask(state.connections().listGoogleCalendars(id));
    QVERIFY(calendars);
    QCOMPARE(calendars->size(), 2);
    QVERIFY(calendars->first().primary);
    QCOMPARE(calendars->at(1).id, QStringLiteral("team"));

    const QStringList both{QStringLiteral("primary"), QStringLiteral("team")};
    // An empty choice is not kept as such: the connection falls back to the primary calendar.
    awaitTask(state.connections().setGoogleCalendars(id, QStringList()));
    QCOMPARE(state.connections().googleConnectionById(id)->calendarIds,
             QStringList{QStringLiteral("primary")});
    awaitTask(state.connections().setGoogleCalendars(id, both));
    // Loading again replaces what the state held, so both calendars must have reached the server.
    // They are also the value that the failed save below has to return to.
    awaitTask(state.accounts().loadGoogleData());
    QCOMPARE(state.connections().googleConnectionById(id)->calendarIds, both);

    // The backend gone: both choices return to what was held.
    server.stop();
    QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
    // The save cannot succeed any more, so the choice of the team calendar alone must be undone
    // and both calendars must be back.
    awaitTask(state.connections().setGoogleCalendars(id, QStringList{QStringLiteral("team")}));
    QCOMPARE(state.connections().googleConnectionById(id)->calendarIds, both);
    awaitTask(state.connections().setGoogleAvailability(id, false));
    QVERIFY(state.connections().googleConnectionById(id)->useForAvailability);
    // One message for each of the two failed saves, with the same text.
    QCOMPARE(texts(snacks), QStringList(2, QStringLiteral("Could not save the setting.")));
}

WEXO_TEST_GUILESS_MAIN(TestAccountsMail)
#include "tst_accounts_mail.moc"
