/*
 * Starts two wexo-server processes, one serving the functions over a PostgreSQL cluster and one
 * acting as the platform the first one calls, and sends them HTTP requests with tokens the test
 * signs itself. initTestCase builds the helper servers, keys, files and people in the order they
 * depend on each other. A test then usually posts through call() and checks the outcome in the
 * database by switching role on _pg, in the mail sink or with a plain HTTP request. The database,
 * people and sink are shared and the tests run in the order they are declared, so what one leaves
 * behind can change the counts another expects.
 */
#include "calendar_fixtures.h"
#include "dovecot_server.h"
#include "fake_oauth_provider.h"
#include "mail_fixtures.h"
#include "postgres_cluster.h"
#include "provider_fixtures.h"
#include "radicale_server.h"
#include "smtp_sink.h"
#include "test_registry.h"
#include "tls_certificate.h"
#include "users/jwt_signer.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

using test_support::DovecotServer;
using test_support::FakeOAuthProvider;
using test_support::RadicaleServer;
using test_support::SmtpSink;
using test_support::TlsCertificate;
using wexo::server::JwtSigner;

// The server functions beside a hosted project: every migration on a throw-away PostgreSQL,
// the `wexo-server` program serving only the functions over it with the project's JWT secret,
// and real calendar and mail servers. What the functions read and write is checked in the database,
// as each user sees it under the row rules. A local `wexo-server` given the service key stands in
// for the platform's auth and storage services, and its mail leaves through Dovecot's submission.
class TestHostedFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in declaration order. Some depend on it:
    // aReturnFinishesOnlyForItsStarter expects no Google connection of any user, which holds
    // because connectionsReachOnlyTheirOwner disconnects the one it made. Check such counts before
    // moving a test or adding one in between.
    void initTestCase();
    void cleanupTestCase();
    void programRefusesAnIncompleteMode_data();
    void programRefusesAnIncompleteMode();
    void caldavMeetingsReachOnlyTheirOwner();
    void mailFillsTheOwnersMessages();
    void consoleListsUsersForTheAdministratorOnly_data();
    void consoleListsUsersForTheAdministratorOnly();
    void feedbackIdentityNamesOnlyAConfirmedAddress_data();
    void feedbackIdentityNamesOnlyAConfirmedAddress();
    void onlyTheServiceReachesSecretsAndSweepsGuests();
    void tokensNotOfTheProjectAreRefused_data();
    void tokensNotOfTheProjectAreRefused();
    void connectionsReachOnlyTheirOwner_data();
    void connectionsReachOnlyTheirOwner();
    void aReturnFinishesOnlyForItsStarter();
    void signInStateIsSingleUseAndShortLived_data();
    void signInStateIsSingleUseAndShortLived();
    void serverSweepsGuestsWithinItsConnections();
    void consoleKeepsItsRowsInTheProject();
    void consoleShowsOneUsersDetail();
    void consoleDeletesAnAccountWithItsRows();
    void consoleNeedsThePlatformAndItsKey_data();
    void consoleNeedsThePlatformAndItsKey();
    void consoleCreatesAccountsThroughThePlatform();
    void consoleResendsAConfirmationThroughThePlatform_data();
    void consoleResendsAConfirmationThroughThePlatform();
    void consoleKeepsPicturesInThePlatformsStorage();
    void consoleFiguresComeFromTheActivityRecord();
    void bulkMailLeavesThroughTheMailServer();
    void remindersLeaveThroughTheMailServer();

private:
    // The status stays 0 when no HTTP answer came at all, and the body is an empty object when the
    // answer was not a JSON object, so a test comparing either one fails plainly instead of
    // crashing.
    struct Reply
    {
        int status = 0;
        QJsonObject body;
    };
    Reply call(const QString &path, const QJsonObject &body, const QString &bearer,
               const QString &apiKey);
    // Sends the project's anonymous key along, which initTestCase signs only near its end; before
    // that the key is empty and the header would be left out.
    Reply call(const QString &name, const QJsonObject &body, const QString &bearer)
    {
        return call(QStringLiteral("/functions/v1/") + name, body, bearer, _anonKey);
    }
    QString tokenFor(const QString &userId, const QString &email, qint64 lifetimeSeconds = 3600,
                     const QString &role = QStringLiteral("authenticated")) const;
    QString addAccount(const QString &userId, const QString &insert, const QVariantList &values,
                       const QString &kind, const QString &secret);
    // What a browser with no keys is sent to from the address.
    QString browse(const QString &address);
    // The program redeems the ticket of the browser's return link; answers the outcome.
    QJsonObject redeem(const QString &provider, const QUrl &link, const QString &bearer,
                       const QString &key = QStringLiteral("program-key"));

    // Members are destroyed in reverse order, so the two processes go before the directory holding
    // their files, the helper servers and the database they use. Keep that order when adding a
    // member.
    std::unique_ptr<PostgresCluster> _pg;
    std::unique_ptr<TlsCertificate> _tls;
    std::unique_ptr<RadicaleServer> _radicale;
    std::unique_ptr<SmtpSink> _sink;
    std::unique_ptr<DovecotServer> _dovecot;
    std::unique_ptr<FakeOAuthProvider> _providers;
    // Holds the key and option files and the data directories of the programs. Later tests find
    // files here by the names initTestCase gave them, such as "jwt", "database" and "anon-key", so
    // renaming one there breaks them.
    QTemporaryDir _files;
    // The local server standing in for the platform's auth and storage services.
    QProcess _standIn;
    QUrl _standInUrl;
    QByteArray _standInKey;
    QProcess _server;
    // Where call() sends its requests. consoleNeedsThePlatformAndItsKey points it at another
    // server for one request and then puts it back.
    QUrl _url;
    // Signs with the secret the functions server is given in its "jwt" file, so tokens made here
    // count there as the project's own.
    std::unique_ptr<JwtSigner> _platform;
    QNetworkAccessManager _http;
    QString _anonKey;
    PostgresCluster::Member _alice;
    PostgresCluster::Member _bob;
    PostgresCluster::Member _rita; // has a task due today, reminded at midnight UTC
    QString _adminId;
};

namespace {

// Used twice, by the signer and in the secret file of the functions server; the two must stay
// equal or every token the tests sign is refused.
const QByteArray platformSecret = "the-project-jwt-secret-of-at-least-32-characters";
const QString calendarUser = QStringLiteral("alice@example.org");
const QString calendarPassword = QStringLiteral("open sesame");
const QString mailPassword = QStringLiteral("mail-secret");
const QByteArray userjotSecret = "the-feedback-service-identity-secret";
const QString ritasTask = QStringLiteral("File the quarterly report");

// The program on its first line names where it answers and its anonymous key.
QJsonObject announcement(QProcess &program)
{
    // Waits for a whole line, since output can arrive in pieces. The limit is 20 seconds for each
    // wait, and a program that exits early ends it too; the empty object returned then has no
    // address, which the callers check for.
    while (!program.canReadLine())
        if (!program.waitForReadyRead(20000))
            return {};
    return QJsonDocument::fromJson(program.readLine()).object();
}

// Mails the sink took for the address.
QList<SmtpSink::Mail> mailsTo(const SmtpSink &sink, const QString &address)
{
    QList<SmtpSink::Mail> found;
    for (const SmtpSink::Mail &mail : sink.mails())
        if (mail.to.contains('<' + address.toUtf8() + '>'))
            found.append(mail);
    return found;
}

// What an operator exported from the payment provider: one subscription, paid once and
// refunded in part.
QJsonObject billingExport()
{
    // Net equals gross in both transactions, so there are no fees to account for. With 1200 paid
    // and 500 given back the subscription nets 700 cents; the refund is kept as a negative amount,
    // which consoleKeepsItsRowsInTheProject looks for.
    const auto transaction = [](const char *billed, int gross, const char *kind) {
        return QJsonObject{{QStringLiteral("billed_at"), QLatin1String(billed)},
                           {QStringLiteral("gross_cents"), gross},
                           {QStringLiteral("net_cents"), gross},
                           {QStringLiteral("kind"), QLatin1String(kind)},
                           {QStringLiteral("subscription_id"), QStringLiteral("sub_1")}};
    };
    return QJsonObject{{QStringLiteral("facts"),
                        QJsonArray{QJsonObject{
                            {QStringLiteral("kind"), QStringLiteral("subscription")},
                            {QStringLiteral("amount_cents"), 1200},
                            {QStringLiteral("started_at"), QStringLiteral("2025-02-01T10:00:00Z")},
                            {QStringLiteral("cycle"), QStringLiteral("month")},
                            {QStringLiteral("ref_id"), QStringLiteral("sub_1")}}}},
                       {QStringLiteral("transactions"),
                        QJsonArray{transaction("2025-02-01T10:00:00Z", 1200, "payment"),
                                   transaction("2025-02-03T10:00:00Z", -500, "adjustment")}}};
}

} // namespace

void TestHostedFunctions::initTestCase()
{
    _pg = std::make_unique<PostgresCluster>();
    QVERIFY2(_pg->error().isEmpty(), qPrintable(_pg->error()));
    // The helper servers report a failed start by throwing; caught here, the reason becomes the
    // failure message instead of an exception leaving the test slot.
    try {
        _tls = std::make_unique<TlsCertificate>();
        // These two calendars determine the six meetings that caldavMeetingsReachOnlyTheirOwner
        // counts.
        _radicale = std::make_unique<RadicaleServer>(
            *_tls, calendarUser, calendarPassword,
            QList<RadicaleServer::Item>{
                {QStringLiteral("weekly.ics"), calendar_fixtures::weekly},
                {QStringLiteral("all-day.ics"), calendar_fixtures::allDay}});
        // Has to exist before Dovecot, which is given its port and passes submitted mail on to it.
        // The mail tests read their results from this sink.
        _sink = std::make_unique<SmtpSink>();
        // One of the two messages carries the flag, and mailFillsTheOwnersMessages expects exactly
        // one of the two to be read.
        _dovecot = std::make_unique<DovecotServer>(
            *_tls, calendarUser, mailPassword,
            QList<DovecotServer::Message>{{mail_fixtures::bare, false},
                                          {mail_fixtures::quotedLatin1, true}},
            _sink->port());
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    _providers = std::make_unique<FakeOAuthProvider>();
    _providers->googleEvents.insert(QStringLiteral("primary"), provider_fixtures::googlePrimary());
    _providers->graphEvents = provider_fixtures::graphEvents();
    // The functions' own login: no superuser, only the platform's roles to act in.
    _pg->run(QStringLiteral("create role wexo_functions login noinherit"));
    // Because the login is noinherit, membership alone gives it none of the rights of these roles:
    // it has to switch to one with "set role" first. A statement that forgets to switch therefore
    // fails instead of running with more rights than intended.
    _pg->run(QStringLiteral("grant authenticated, service_role to wexo_functions"));
    _platform = std::make_unique<JwtSigner>(platformSecret);
    _standInKey = _platform
                      ->sign(QJsonObject{{QStringLiteral("role"), QStringLiteral("service_role")},
                                         {QStringLiteral("iss"), QStringLiteral("supabase")}})
                      .toLatin1();

    // Rita's task is due today (UTC), reminded on the day from midnight: the server's first
    // round of reminders mails it.
    _rita = _pg->addMember(QStringLiteral("rita@example.com"));
    // The start of the current UTC day plus 23 hours 59 minutes: run at 15:00 on 1 February, the
    // deadline is 23:59 that day. Naming UTC in date_trunc makes this independent of the session's
    // time zone, and reminder_days 0 puts the reminder on the day itself.
    _pg->run(
        QStringLiteral("insert into public.nodes (id, workspace_id, title, status, deadline,"
                       " reminder_days) values ('rita-task', ?, ?, 'open',"
                       " date_trunc('day', now(), 'UTC') + interval '23 hours 59 minutes', 0)"),
        {_rita.workspace, ritasTask});
    // Written as an upsert so that it works whether or not Rita already has a preferences row.
    // Hour 0 in UTC has been reached at any time of day, so the reminder need not wait, and the
    // language fixes the English subject that remindersLeaveThroughTheMailServer looks for.
    _pg->run(QStringLiteral("insert into public.user_preferences (user_id, time_zone, language,"
                            " email_notify_hour, email_task_reminders) values (?::uuid, 'UTC',"
                            " 'en', 0, true) on conflict (user_id) do update set time_zone ="
                            " excluded.time_zone, language = excluded.language,"
                            " email_notify_hour = 0, email_task_reminders = true"),
             {_rita.id});
    _pg->actAsOwner();
    // Done as the owner, since auth.users is not a table for clients to write. The confirmation
    // also makes Rita the "confirmed" case of consoleResendsAConfirmationThroughThePlatform.
    _pg->run(QStringLiteral("update auth.users set email_confirmed_at = now() where id = ?::uuid"),
             {_rita.id});

    // Returns the path of the written file, or an empty string if opening or writing failed, a
    // short write included. The file is closed and flushed when the lambda returns, so a program
    // started afterwards reads the full content.
    const auto write = [this](const char *name, const QByteArray &content) {
        QFile file(_files.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return file.fileName();
    };
    const QString serviceKeyFile = write("service-key", _standInKey);
    _standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _standIn.start(qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/server/wexo-server"),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                    _files.filePath(QStringLiteral("platform")), QStringLiteral("--kdf-ops"),
                    QStringLiteral("1"), QStringLiteral("--kdf-mem-kib"), QStringLiteral("8"),
                    QStringLiteral("--service-key-file"), serviceKeyFile});
    QVERIFY(_standIn.waitForStarted());
    _standInUrl = QUrl(announcement(_standIn).value(u"url").toString());
    QVERIFY2(_standInUrl.isValid() && !_standInUrl.isEmpty(), "the stand-in did not start");

    // The write() calls inside the list create the files while the list is built, so they are all
    // there before the program starts. Secrets are handed over by file name, not as arguments.
    // Several files are used again by the servers that later tests start.
    QStringList arguments{
        QStringLiteral("--functions-only"),
        QStringLiteral("--database"),
        write("database", _pg->conninfo(QStringLiteral("wexo_functions")).toUtf8()),
        QStringLiteral("--jwt-secret-file"),
        write("jwt", platformSecret + '\n'),
        QStringLiteral("--port"),
        QStringLiteral("0"),
        QStringLiteral("--trusted-ca"),
        _tls->certPath(),
        QStringLiteral("--allow-private-servers"),
        QStringLiteral("--outbound-timeout"),
        QStringLiteral("10"),
        QStringLiteral("--userjot-project-id"),
        QStringLiteral("wexo-feedback"),
        QStringLiteral("--userjot-secret-file"),
        write("userjot", userjotSecret),
        QStringLiteral("--google-client-id"),
        _providers->clientId,
        QStringLiteral("--google-client-secret-file"),
        write("google", _providers->clientSecret.toUtf8()),
        QStringLiteral("--m365-client-id"),
        _providers->clientId,
        QStringLiteral("--m365-client-secret-file"),
        write("m365", _providers->clientSecret.toUtf8()),
        QStringLiteral("--billing-file"),
        write("billing", QJsonDocument(billingExport()).toJson()),
        QStringLiteral("--data"),
        _files.filePath(QStringLiteral("functions")),
        QStringLiteral("--smtp-url"),
        QStringLiteral("smtp://127.0.0.1:%1").arg(_dovecot->submissionPort()),
        QStringLiteral("--smtp-user"),
        calendarUser,
        QStringLiteral("--smtp-password-file"),
        write("smtp-password", mailPassword.toUtf8()),
        QStringLiteral("--mail-from"),
        QStringLiteral("console@example.com"),
        QStringLiteral("--smtp-trusted-ca"),
        _tls->certPath(),
        QStringLiteral("--smtp-retry-seconds"),
        QStringLiteral("1"),
        QStringLiteral("--platform-url"),
        _standInUrl.toString(),
        QStringLiteral("--service-key-file"),
        serviceKeyFile};
    // Sends both providers' endpoints to one fake server, told apart by path: the first pair
    // becomes --google-auth-url followed by the fake's address and /google/auth. An endpoint added
    // to the server needs its pair here to stay within the test.
    const QString fake = _providers->url();
    for (const auto &[option, path] : {std::pair{"google-auth-url", "/google/auth"},
                                       {"google-token-url", "/google/token"},
                                       {"google-userinfo-url", "/google/userinfo"},
                                       {"google-calendar-url", "/google/calendar"},
                                       {"google-revoke-url", "/google/revoke"},
                                       {"m365-authority-url", "/m365"},
                                       {"m365-graph-url", "/m365/graph"}})
        arguments << QStringLiteral("--") + QLatin1String(option) << fake + QLatin1String(path);
    _server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _server.start(qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/server/wexo-server"),
                  arguments);
    QVERIFY(_server.waitForStarted());
    // Does the same waiting as announcement(), but fails with a message of its own. Tests must not
    // run before this line arrives, as it carries the port the server was given.
    while (!_server.canReadLine())
        QVERIFY2(_server.waitForReadyRead(20000), "the server did not announce itself");
    _url = QUrl(QJsonDocument::fromJson(_server.readLine()).object().value(u"url").toString());
    QVERIFY(_url.isValid());

    // Signed with the project's secret but for the role anon. Its file serves the "a key not of
    // the service" case, where a correctly signed key is still refused for its role.
    _anonKey = _platform->sign(QJsonObject{{QStringLiteral("role"), QStringLiteral("anon")},
                                           {QStringLiteral("iss"), QStringLiteral("supabase")}});
    QVERIFY(!write("anon-key", _anonKey.toLatin1()).isEmpty());
    QVERIFY(!write("other-service-key",
                   _platform
                       ->sign(QJsonObject{{QStringLiteral("role"), QStringLiteral("service_role")},
                                          {QStringLiteral("ref"), QStringLiteral("another")}})
                       .toLatin1())
                 .isEmpty());
    // Neither Alice nor Bob has a confirmed address, and Alice's is the "unconfirmed" case of the
    // feedback test. Confirming every user here would break that case.
    _alice = _pg->addMember(QStringLiteral("alice@example.com"));
    _bob = _pg->addMember(QStringLiteral("bob@example.com"));
    _adminId = _pg->addUser(QStringLiteral("admin@example.com"));
    _pg->actAsOwner();
    _pg->run(QStringLiteral("update auth.users set email_confirmed_at = now() where id = ?::uuid"),
             {_adminId});
    _pg->run(QStringLiteral("select internal.set_admin_email('Admin@Example.com')"));
}

void TestHostedFunctions::cleanupTestCase()
{
    _server.terminate();
    _server.waitForFinished();
    _standIn.terminate();
    _standIn.waitForFinished();
}

// The mode needs both files and takes its administrator from the project, not the command line.
void TestHostedFunctions::programRefusesAnIncompleteMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Code 2 is expected where the options do not fit together or a value is ruled out on its own,
    // and 1 where the options are fine but the content of a key file is not accepted.
    QTest::addColumn<int>("exitCode");
    const QString database = _files.filePath(QStringLiteral("database"));
    const QString jwt = _files.filePath(QStringLiteral("jwt"));
    QTest::newRow("no database") << QStringList{QStringLiteral("--functions-only"),
                                                QStringLiteral("--jwt-secret-file"), jwt}
                                 << 2;
    QTest::newRow("no secret") << QStringList{QStringLiteral("--functions-only"),
                                              QStringLiteral("--database"), database}
                               << 2;
    QTest::newRow("database without the mode")
        << QStringList{QStringLiteral("--database"), database, QStringLiteral("--jwt-secret-file"),
                       jwt}
        << 2;
    QTest::newRow("administrator on the command line")
        << QStringList{QStringLiteral("--functions-only"),
                       QStringLiteral("--database"),
                       database,
                       QStringLiteral("--jwt-secret-file"),
                       jwt,
                       QStringLiteral("--admin-email"),
                       QStringLiteral("boss@example.org")}
        << 2;
    // One connection is too few for this mode, while the servers started in later tests show that
    // 2 is accepted.
    QTest::newRow("one connection") << QStringList{QStringLiteral("--functions-only"),
                                                   QStringLiteral("--database"),
                                                   database,
                                                   QStringLiteral("--jwt-secret-file"),
                                                   jwt,
                                                   QStringLiteral("--max-connections"),
                                                   QStringLiteral("1")}
                                    << 2;
    QTest::newRow("connections without the mode")
        << QStringList{QStringLiteral("--max-connections"), QStringLiteral("4")} << 2;
    // A loopback address is accepted without TLS: "a key not of the service" uses it and gets as
    // far as the key, ending in 1. "platform in the clear" names a remote host over http together
    // with a valid key and ends in 2, so there the address is what is refused.
    const QString platform = QStringLiteral("http://127.0.0.1:9");
    // Enough for the mode by itself, so in the rows built on it the refusal comes from the options
    // added after it.
    const QStringList mode{QStringLiteral("--functions-only"), QStringLiteral("--database"),
                           database, QStringLiteral("--jwt-secret-file"), jwt};
    QTest::newRow("platform without the mode")
        << QStringList{QStringLiteral("--platform-url"), platform} << 2;
    QTest::newRow("platform without the service key")
        << mode + QStringList{QStringLiteral("--platform-url"), platform} << 2;
    QTest::newRow("platform in the clear")
        << mode + QStringList{QStringLiteral("--platform-url"),
                              QStringLiteral("http://platform.example.com"),
                              QStringLiteral("--service-key-file"),
                              _files.filePath(QStringLiteral("service-key"))}
        << 2;
    QTest::newRow("a key not of the service")
        << mode + QStringList{QStringLiteral("--platform-url"), platform,
                              QStringLiteral("--service-key-file"),
                              _files.filePath(QStringLiteral("anon-key"))}
        << 1;
    // Only the path is fixed here; the file is written by the test body, which runs after this
    // function and before the program starts.
    QTest::newRow("secret too short")
        << QStringList{QStringLiteral("--functions-only"), QStringLiteral("--database"), database,
                       QStringLiteral("--jwt-secret-file"),
                       _files.filePath(QStringLiteral("userjot-short"))}
        << 1;
}

void TestHostedFunctions::programRefusesAnIncompleteMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFile shortSecret(_files.filePath(QStringLiteral("userjot-short")));
    QVERIFY(shortSecret.open(QIODevice::WriteOnly));
    shortSecret.write("short");
    shortSecret.close();
    QProcess program;
    // Port 0 keeps a program that starts after all from clashing with a running one. Such a
    // program would not exit, so the wait below would run out after 20 seconds and fail the test.
    program.start(qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/server/wexo-server"),
                  arguments + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), exitCode);
    // Standard output is where a running server announces its address, so empty output shows that
    // it never got that far.
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

// Posts the body as JSON and blocks in a local event loop until the answer is complete, which lets
// the tests read as plain sequences. The path replaces the one in _url and should start with a
// slash.
TestHostedFunctions::Reply TestHostedFunctions::call(const QString &path, const QJsonObject &body,
                                                     const QString &bearer, const QString &apiKey)
{
    QNetworkRequest request(_url.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // An empty key or bearer leaves its header out altogether, which is how the tests ask without
    // one.
    if (!apiKey.isEmpty())
        request.setRawHeader("apikey", apiKey.toLatin1());
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toLatin1());
    QNetworkReply *reply = _http.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not send the signal again, so starting the loop then
    // would wait for ever.
    if (!reply->isFinished())
        loop.exec();
    Reply out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
              QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return out;
}

// The signature is the project's, so what a test varies is the claims alone. A negative lifetime
// gives a token that is already over: -60 sets exp one minute into the past.
QString TestHostedFunctions::tokenFor(const QString &userId, const QString &email,
                                      qint64 lifetimeSeconds, const QString &role) const
{
    return _platform->sign(
        QJsonObject{{QStringLiteral("sub"), userId},
                    {QStringLiteral("email"), email},
                    {QStringLiteral("role"), role},
                    {QStringLiteral("aud"), QStringLiteral("authenticated")},
                    {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + lifetimeSeconds}});
}

// An account row and its password, written as the client does through the data API: as the
// user, the password through the procedure that keeps it in the vault.
QString TestHostedFunctions::addAccount(const QString &userId, const QString &insert,
                                        const QVariantList &values, const QString &kind,
                                        const QString &secret)
{
    // The insert runs under the user's own grants and row rules, so the account belongs to that
    // user without the owner's rights playing a part. The session is back with the owner on
    // return, whatever role the caller had.
    _pg->actAs(userId);
    // The insert text must not end in a returning clause of its own, as one is appended here. The
    // id it yields is what the secret is stored under, so the account has to come first.
    const QString id = _pg->value(insert + QStringLiteral(" returning id"), values).toString();
    _pg->run(QStringLiteral("select public.set_account_secret(?, ?, ?)"), {kind, id, secret});
    _pg->actAsOwner();
    return id;
}

void TestHostedFunctions::caldavMeetingsReachOnlyTheirOwner()
{
    const QString account = addAccount(
        _alice.id,
        QStringLiteral("insert into public.calendar_accounts (name, server_url, username, "
                       "workspace_id) values ('Work', ?, ?, ?)"),
        {_radicale->url(), calendarUser, _alice.workspace}, QStringLiteral("calendar"),
        calendarPassword);
    // Two months around the fixtures' dates. The same request is sent for both users, so the token
    // is the only thing that differs between the refusal and the success.
    const QJsonObject fetch{
        {QStringLiteral("action"), QStringLiteral("fetch_events")},
        {QStringLiteral("accountId"), account},
        {QStringLiteral("startDate"), QStringLiteral("2026-03-01T00:00:00.000Z")},
        {QStringLiteral("endDate"), QStringLiteral("2026-05-01T00:00:00.000Z")}};

    // Another user reaches neither the account nor its password.
    const Reply refused = call(QStringLiteral("caldav-proxy"), fetch,
                               tokenFor(_bob.id, QStringLiteral("bob@example.com")));
    // The refusal comes as status 200 with a message key in the body, so the status alone does not
    // tell it from a success.
    QCOMPARE(refused.status, 200);
    QCOMPARE(refused.body.value(u"message").toString(),
             QStringLiteral("conn_calendar_account_not_found"));

    const Reply fetched = call(QStringLiteral("caldav-proxy"), fetch,
                               tokenFor(_alice.id, QStringLiteral("alice@example.com")));
    QCOMPARE(fetched.status, 200);
    QCOMPARE(fetched.body.value(u"success"), QJsonValue(true));
    const QJsonArray events = fetched.body.value(u"events").toArray();
    // Six weekly standups less one excluded, one moved, and the holiday.
    QCOMPARE(events.size(), 6);

    // The sync keeps them as the account's meetings, as the client does through the data API.
    QJsonArray rows;
    // Occurrences of one repeating event share their uid, so the start time is part of the id to
    // keep the rows apart: account, uid and start, joined by colons.
    for (const QJsonValue &event : events)
        rows.append(QJsonObject{
            {QStringLiteral("id"), account + QLatin1Char(':') + event[u"uid"].toString() +
                                       QLatin1Char(':') + event[u"start_time"].toString()},
            {QStringLiteral("workspace_id"), _alice.workspace},
            {QStringLiteral("calendar_account_id"), account},
            {QStringLiteral("title"), event[u"title"]},
            {QStringLiteral("start_time"), event[u"start_time"]},
            {QStringLiteral("end_time"), event[u"end_time"]},
            {QStringLiteral("is_all_day"), event[u"is_all_day"]},
            {QStringLiteral("uid"), event[u"uid"]}});
    _pg->actAs(_alice.id);
    _pg->run(QStringLiteral("select public.replace_calendar_meetings(?, ?, ?::jsonb)"),
             {_alice.workspace, account,
              QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
    // The same query is run as Alice and as Bob. Six for one and none for the other comes from the
    // row rules, as the query itself names no user.
    const QString count =
        QStringLiteral("select count(*) from public.meetings where calendar_account_id = ?");
    QCOMPARE(_pg->value(count, {account}).toInt(), 6);
    QCOMPARE(_pg->value(QStringLiteral("select title from public.meetings where "
                                       "calendar_account_id = ? and is_all_day"),
                        {account})
                 .toString(),
             QStringLiteral("Holiday"));
    _pg->actAs(_bob.id);
    QCOMPARE(_pg->value(count, {account}).toInt(), 0);
    _pg->actAsOwner();
}

void TestHostedFunctions::mailFillsTheOwnersMessages()
{
    const QString account = addAccount(
        _alice.id,
        QStringLiteral("insert into public.email_accounts (name, server_host, server_port, "
                       "use_ssl, username) values ('Inbox', 'localhost', ?, true, ?)"),
        {int(_dovecot->tlsPort()), calendarUser}, QStringLiteral("email"), mailPassword);
    // As with calendars, the account id is all the request names; the server looks up host and
    // password itself and must first find that the account is the caller's.
    const QJsonObject fetch{{QStringLiteral("action"), QStringLiteral("fetch_inbox")},
                            {QStringLiteral("accountId"), account}};
    QCOMPARE(call(QStringLiteral("email-proxy"), fetch,
                  tokenFor(_bob.id, QStringLiteral("bob@example.com")))
                 .body.value(u"message")
                 .toString(),
             QStringLiteral("conn_email_account_not_found"));

    const Reply fetched = call(QStringLiteral("email-proxy"), fetch,
                               tokenFor(_alice.id, QStringLiteral("alice@example.com")));
    QCOMPARE(fetched.body.value(u"success"), QJsonValue(true));
    QCOMPARE(fetched.body.value(u"messages").toArray().size(), 2);

    const QString count =
        QStringLiteral("select count(*) from public.email_messages where account_id = ?");
    _pg->actAs(_alice.id);
    QCOMPARE(_pg->value(count, {account}).toInt(), 2);
    // One read message of two shows that the read mark came over from the mail server and was not
    // set for all or for none.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.email_messages where "
                                       "account_id = ? and is_read"),
                        {account})
                 .toInt(),
             1);
    // What the owner marked stays theirs when the inbox is read again.
    _pg->run(QStringLiteral("update public.email_messages set is_starred = true where "
                            "account_id = ?"),
             {account});
    _pg->actAsOwner();
    // Fetching twice is the point: the second run meets rows that already exist, and the star set
    // in between must be in the answer, so the fetch may not replace those rows as a whole.
    const Reply again = call(QStringLiteral("email-proxy"), fetch,
                             tokenFor(_alice.id, QStringLiteral("alice@example.com")));
    for (const QJsonValue &message : again.body.value(u"messages").toArray())
        QCOMPARE(message[u"is_starred"], QJsonValue(true));
    // Bob's role also applies to the insert below, which names Alice as the user and her account,
    // so it is refused for writing in someone else's name.
    _pg->actAs(_bob.id);
    QCOMPARE(_pg->value(count, {account}).toInt(), 0);
    // Nor can a user put mail into another's account through the data API.
    QCOMPARE(_pg->tryRun(QStringLiteral("insert into public.email_messages (id, user_id, "
                                        "account_id) values ('forged', ?::uuid, ?)"),
                         {_alice.id, account}),
             QStringLiteral("42501"));
    _pg->actAsOwner();
}

void TestHostedFunctions::consoleListsUsersForTheAdministratorOnly_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<int>("status");
    QTest::newRow("administrator") << QStringLiteral("admin") << 200;
    QTest::newRow("another user") << QStringLiteral("bob") << 403;
    // This token is correctly signed, and both its address and its app_metadata speak of the
    // administrator, but its subject is Bob. The 403 shows that the account behind the id decides,
    // not what the token says about it.
    QTest::newRow("administrator's claim in the token") << QStringLiteral("claimed") << 403;
}

void TestHostedFunctions::consoleListsUsersForTheAdministratorOnly()
{
    QFETCH(QString, who);
    QFETCH(int, status);
    QString token;
    if (who == QLatin1String("admin"))
        token = tokenFor(_adminId, QStringLiteral("admin@example.com"));
    else if (who == QLatin1String("bob"))
        token = tokenFor(_bob.id, QStringLiteral("bob@example.com"));
    else
        token = _platform->sign(
            QJsonObject{{QStringLiteral("sub"), _bob.id},
                        {QStringLiteral("email"), QStringLiteral("admin@example.com")},
                        {QStringLiteral("role"), QStringLiteral("authenticated")},
                        {QStringLiteral("app_metadata"),
                         QJsonObject{{QStringLiteral("role"), QStringLiteral("admin")}}},
                        {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 600}});
    const Reply reply =
        call(QStringLiteral("admin-dashboard"),
             QJsonObject{{QStringLiteral("action"), QStringLiteral("list_users")}}, token);
    QCOMPARE(reply.status, status);
    // The refused cases have no list to look at, so they end here.
    if (status != 200)
        return;
    QStringList emails;
    for (const QJsonValue &user : reply.body.value(u"users").toArray())
        emails.append(user[u"email"].toString());
    QVERIFY2(emails.contains(QStringLiteral("alice@example.com")) &&
                 emails.contains(QStringLiteral("bob@example.com")),
             qPrintable(emails.join(u' ')));
    const QJsonArray users = reply.body.value(u"users").toArray();
    // Goes through the list because its order is not part of the check. The administrator's
    // address was confirmed in initTestCase, and the list has to say so.
    for (const QJsonValue &user : users)
        if (user[u"email"] == QJsonValue(QStringLiteral("admin@example.com")))
            QCOMPARE(user[u"is_email_confirmed"], QJsonValue(true));
}

void TestHostedFunctions::feedbackIdentityNamesOnlyAConfirmedAddress_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("email");
    QTest::newRow("confirmed") << QStringLiteral("admin") << QStringLiteral("admin@example.com");
    // The empty address stands for a token that names none, as a missing claim also reads as an
    // empty string.
    QTest::newRow("unconfirmed") << QStringLiteral("alice") << QString();
}

void TestHostedFunctions::feedbackIdentityNamesOnlyAConfirmedAddress()
{
    QFETCH(QString, who);
    QFETCH(QString, email);
    const bool admin = who == QLatin1String("admin");
    const QString user = admin ? _adminId : _alice.id;
    const Reply reply = call(QStringLiteral("userjot"),
                             QJsonObject{{QStringLiteral("action"), QStringLiteral("identify")}},
                             tokenFor(user, admin ? QStringLiteral("admin@example.com")
                                                  : QStringLiteral("alice@example.com")));
    QCOMPARE(reply.status, 200);
    // Verified with the feedback service's secret, which differs from the project's. A token
    // signed with the project's secret by mistake would fail here even if its claims were right.
    const auto claims =
        JwtSigner(userjotSecret)
            .verify(reply.body.value(u"token").toString(), QDateTime::currentDateTimeUtc());
    // Has to come before the claims are read, as a token that does not verify leaves nothing to
    // look into.
    QVERIFY(claims);
    QCOMPARE(claims->value(u"sub").toString(), user);
    QCOMPARE(claims->value(u"email").toString(), email);
}

void TestHostedFunctions::onlyTheServiceReachesSecretsAndSweepsGuests()
{
    const QString account = addAccount(
        _alice.id,
        QStringLiteral("insert into public.calendar_accounts (name, server_url, username) values "
                       "('Private', 'https://dav.example.org', 'me')"),
        {}, QStringLiteral("calendar"), QStringLiteral("kept secret"));
    // Takes both the user and the account, so even the service has to say whose secret it wants;
    // naming the wrong user gives null below.
    const QString secret = QStringLiteral("select internal.account_secret(?::uuid, 'calendar', ?)");
    _pg->actAs(_alice.id);
    // Alice is refused the secret of her own account. A user can set a password, but reading it
    // back is for the service's role only.
    QCOMPARE(_pg->tryRun(secret, {_alice.id, account}), QStringLiteral("42501"));
    QCOMPARE(_pg->tryRun(QStringLiteral("select internal.sweep_guests(now())")),
             QStringLiteral("42501"));
    _pg->actAsOwner();
    // Set with plain SQL because actAs is for users. The role lasts until actAsOwner is called, so
    // the lines in between run with the service's rights and not with the owner's.
    _pg->run(QStringLiteral("set role service_role"));
    QCOMPARE(_pg->value(secret, {_alice.id, account}).toString(), QStringLiteral("kept secret"));
    // Asked for another user, the account is not theirs: nothing.
    QVERIFY(_pg->value(secret, {_bob.id, account}).isNull());
    _pg->actAsOwner();

    const PostgresCluster::Member old = _pg->addMember(QStringLiteral("old-guest@example.com"));
    const PostgresCluster::Member young = _pg->addMember(QStringLiteral("young-guest@example.com"));
    _pg->actAsOwner();
    // Both accounts become guests, but only this one is made older. With the limit at seven days,
    // eight days is past it and a guest made just now is not.
    _pg->run(QStringLiteral("update auth.users set is_anonymous = true, created_at = now() - "
                            "interval '8 days' where id = ?::uuid"),
             {old.id});
    _pg->run(QStringLiteral("update auth.users set is_anonymous = true where id = ?::uuid"),
             {young.id});
    _pg->run(QStringLiteral("set role service_role"));
    // The function answers with the number of guests it removed. The count of 1 relies on no
    // earlier test leaving another guest older than seven days in the shared database.
    QCOMPARE(_pg->value(QStringLiteral("select internal.sweep_guests(now() - interval '7 days')"))
                 .toInt(),
             1);
    _pg->actAsOwner();
    const QString users = QStringLiteral("select count(*) from auth.users where id = ?::uuid");
    const QString workspaces =
        QStringLiteral("select count(*) from public.workspaces where id = ?");
    // The old guest's workspace must go along with the account, and the young guest must keep
    // both, so a sweep that ignores the age fails on the last two lines.
    QCOMPARE(_pg->value(users, {old.id}).toInt(), 0);
    QCOMPARE(_pg->value(workspaces, {old.workspace}).toInt(), 0);
    QCOMPARE(_pg->value(users, {young.id}).toInt(), 1);
    QCOMPARE(_pg->value(workspaces, {young.workspace}).toInt(), 1);
}

void TestHostedFunctions::tokensNotOfTheProjectAreRefused_data()
{
    // Some cells are markers that the test body replaces: "expired" and "service" as bearer become
    // tokens of that kind, an empty key becomes the project's anonymous key, and "-" becomes no
    // key at all. An empty bearer stays empty.
    QTest::addColumn<QString>("bearer");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    const QString caldav = QStringLiteral("/functions/v1/caldav-proxy");
    // As long as the project's secret and used in the same way, so the tokens it signs are well
    // formed and only the signature is foreign.
    const JwtSigner other("another-projects-secret-of-at-least-32-characters");
    QTest::newRow("signed with another secret")
        << other.sign(QJsonObject{
               {QStringLiteral("sub"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
               {QStringLiteral("role"), QStringLiteral("authenticated")},
               {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 600}})
        << QString() << caldav << 401;
    QTest::newRow("key signed with another secret")
        << QString() << other.sign(QJsonObject{{QStringLiteral("role"), QStringLiteral("anon")}})
        << caldav << 401;
    QTest::newRow("no key") << QString() << QStringLiteral("-") << caldav << 401;
    QTest::newRow("expired") << QStringLiteral("expired") << QString() << caldav << 401;
    // The signature, subject and lifetime of this token are in order; only its role is not a
    // user's.
    QTest::newRow("the service's role") << QStringLiteral("service") << QString() << caldav << 401;
    // Asks with the valid anonymous key, so the 404 means that the path is not served and not that
    // the caller was turned away.
    QTest::newRow("outside the functions")
        << QString() << QString() << QStringLiteral("/rest/v1/nodes") << 404;
}

void TestHostedFunctions::tokensNotOfTheProjectAreRefused()
{
    QFETCH(QString, bearer);
    QFETCH(QString, apiKey);
    QFETCH(QString, path);
    QFETCH(int, status);
    // The fetched values are local variables of the test, so replacing them here does not touch
    // the data table.
    if (bearer == QLatin1String("expired"))
        bearer = tokenFor(_alice.id, QStringLiteral("alice@example.com"), -60);
    else if (bearer == QLatin1String("service"))
        bearer = tokenFor(_alice.id, QStringLiteral("alice@example.com"), 600,
                          QStringLiteral("service_role"));
    if (apiKey.isEmpty())
        apiKey = _anonKey;
    else if (apiKey == QLatin1String("-"))
        apiKey.clear();
    const Reply reply = call(path,
                             QJsonObject{{QStringLiteral("action"), QStringLiteral("fetch_events")},
                                         {QStringLiteral("accountId"), QStringLiteral("none")}},
                             bearer, apiKey);
    QCOMPARE(reply.status, status);
    // The functions put "success" in their own answers, so its absence shows that the request was
    // stopped before the function's work began.
    QVERIFY(!reply.body.contains(u"success"));
}

QString TestHostedFunctions::browse(const QString &address)
{
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = _http.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    reply->deleteLater();
    // Reading the reply after deleteLater() is fine, as the object is only deleted once control is
    // back in an event loop.
    return QString::fromUtf8(reply->rawHeader("Location"));
}

// A sign-in at the provider through to the browser's return: the state is kept for the user
// who started it, the connection and its tokens land with that user, the synchronisation writes
// events only they see, and disconnecting takes the tokens and the events along.
void TestHostedFunctions::connectionsReachOnlyTheirOwner_data()
{
    QTest::addColumn<QString>("provider");
    QTest::newRow("google") << QStringLiteral("google");
    QTest::newRow("m365") << QStringLiteral("m365");
}

void TestHostedFunctions::connectionsReachOnlyTheirOwner()
{
    QFETCH(QString, provider);
    const QString alice = tokenFor(_alice.id, QStringLiteral("alice@example.com"));
    const QString bob = tokenFor(_bob.id, QStringLiteral("bob@example.com"));
    // Table, state and secret names all follow from the provider's name, google giving
    // public.google_connections, so one test body covers both providers.
    const QString table = QStringLiteral("public.%1_connections").arg(provider);
    const QString states = QStringLiteral("select count(*) from internal.oauth_states where "
                                          "user_id = ?::uuid and provider = ?");
    // Counts the provider's secrets of all users. The expected 0, 1 and 0 therefore need earlier
    // tests to have left no connection behind.
    const QString tokens =
        QStringLiteral("select count(*) from vault.secrets where name like 'wexo-account:%1:%'")
            .arg(provider);

    // The return key ties the sign-in to the program that began it; redeem() has to send the same
    // one, which is its default.
    const Reply started =
        call(provider + QStringLiteral("-auth-start"),
             QJsonObject{{QStringLiteral("return_key"), QStringLiteral("program-key")}}, alice);
    QCOMPARE(started.status, 200);
    QCOMPARE(_pg->value(states, {_alice.id, provider}).toInt(), 1);
    const QString back = browse(started.body.value(u"authorize_url").toString());
    QVERIFY2(back.startsWith(_url.toString()), qPrintable(back));
    const QUrl link(browse(back));
    QVERIFY2(
        link.toString().startsWith(QStringLiteral("wexo://%1?status=ok&ticket=").arg(provider)),
        qPrintable(link.toString()));
    // The browser's return alone stores nothing. The tokens appear, and the state row goes, only
    // when the signed-in user redeems the ticket.
    QCOMPARE(_pg->value(tokens).toInt(), 0);
    QCOMPARE(redeem(provider, link, alice).value(u"status"), QJsonValue(QStringLiteral("ok")));
    QCOMPARE(_pg->value(states, {_alice.id, provider}).toInt(), 0);
    QCOMPARE(_pg->value(tokens).toInt(), 1);
    // Kept sealed in the vault, never in the row the client reads.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from %1 c where row_to_json(c)::text "
                                       "like '%refresh-%'")
                            .arg(table))
                 .toInt(),
             0);

    const QString visible = QStringLiteral("select count(*) from %1").arg(table);
    _pg->actAs(_alice.id);
    QCOMPARE(_pg->value(visible).toInt(), 1);
    const QString id = _pg->value(QStringLiteral("select id from %1").arg(table)).toString();
    _pg->actAs(_bob.id);
    QCOMPARE(_pg->value(visible).toInt(), 0);
    _pg->actAsOwner();

    const bool google = provider == QLatin1String("google");
    const QString sync = provider + QStringLiteral("-sync");
    const QJsonObject which{{QStringLiteral("connection_id"), id}};
    // Bob knows the connection's id and is still told 404, the same as for an id that does not
    // exist.
    QCOMPARE(call(sync, which, bob).status, 404);
    const Reply synced = call(sync, which, alice);
    QCOMPARE(synced.status, 200);
    // Google's answer holds a list of results, each with a status, while Microsoft's has one
    // status at the top.
    QCOMPARE(google ? synced.body[u"results"][0][u"status"] : synced.body[u"status"],
             QJsonValue(QStringLiteral("ok")));
    const QString events =
        QStringLiteral("select count(*) from public.calendar_events where source = ?");
    _pg->actAs(_alice.id);
    // Counted as Alice, so the events are shown to be visible to her and not merely present. For
    // Google the number must also equal the count the function reported.
    const int written = _pg->value(events, {provider}).toInt();
    QVERIFY(written > 0);
    if (google)
        QCOMPARE(written, synced.body[u"results"][0][u"events"].toInt());
    QVERIFY(!_pg->value(QStringLiteral("select last_sync_at from %1").arg(table)).isNull());
    _pg->actAs(_bob.id);
    QCOMPARE(_pg->value(events, {provider}).toInt(), 0);

    // Google's connection goes through its function (which revokes it); Microsoft's row the
    // client deletes itself.
    if (google) {
        _pg->actAsOwner();
        QCOMPARE(call(sync,
                      QJsonObject{{QStringLiteral("action"), QStringLiteral("disconnect")},
                                  {QStringLiteral("connection_id"), id}},
                      alice)
                     .body.value(u"success"),
                 QJsonValue(true));
    } else {
        _pg->actAs(_alice.id);
        _pg->run(QStringLiteral("delete from %1 where id = ?").arg(table), {id});
    }
    // From here on both ways of disconnecting must have the same result: no connection, no events
    // and no secret in the vault. For Microsoft no function is called, so deleting the row has to
    // bring about the rest within the database.
    _pg->actAs(_alice.id);
    QCOMPARE(_pg->value(visible).toInt(), 0);
    QCOMPARE(_pg->value(events, {provider}).toInt(), 0);
    _pg->actAsOwner();
    QCOMPARE(_pg->value(tokens).toInt(), 0);
}

// Takes the ticket out of the link's query and posts it to the function that also starts a
// sign-in; the ticket in the body is what tells the two uses apart.
QJsonObject TestHostedFunctions::redeem(const QString &provider, const QUrl &link,
                                        const QString &bearer, const QString &key)
{
    return call(provider + QStringLiteral("-auth-start"),
                QJsonObject{{QStringLiteral("ticket"),
                             QUrlQuery(link).queryItemValue(QStringLiteral("ticket"))},
                            {QStringLiteral("return_key"), key}},
                bearer)
        .body;
}

// Alice starts a sign-in and hands its address to Bob, who agrees at the provider: Bob's program
// cannot finish it, nor can another program of Alice's; the ticket is spent and nobody's
// calendar is connected.
void TestHostedFunctions::aReturnFinishesOnlyForItsStarter()
{
    const QString alice = tokenFor(_alice.id, QStringLiteral("alice@example.com"));
    const QString bob = tokenFor(_bob.id, QStringLiteral("bob@example.com"));
    // Each call goes through a complete sign-in begun by Alice with the key "program-key" and
    // stops at the link, with the ticket not yet redeemed.
    const auto returned = [&] {
        const Reply started =
            call(QStringLiteral("google-auth-start"),
                 QJsonObject{{QStringLiteral("return_key"), QStringLiteral("program-key")}}, alice);
        return QUrl(browse(browse(started.body.value(u"authorize_url").toString())));
    };
    const QUrl forBob = returned();
    QCOMPARE(redeem(QStringLiteral("google"), forBob, bob).value(u"reason"),
             QJsonValue(QStringLiteral("invalid_state")));
    // Alice has the right account and key here, yet is refused because Bob's attempt has already
    // used up the ticket. Asking for a new link at this point would hide that.
    QCOMPARE(redeem(QStringLiteral("google"), forBob, alice).value(u"reason"),
             QJsonValue(QStringLiteral("invalid_state")));
    // A fresh ticket, so the wrong key is the only reason left for the refusal.
    QCOMPARE(redeem(QStringLiteral("google"), returned(), alice, QStringLiteral("other-key"))
                 .value(u"reason"),
             QJsonValue(QStringLiteral("invalid_state")));
    // Both counts cover all users, so they also show that nothing went to Bob and that each
    // refused ticket took its state row along.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.google_connections")).toInt(),
             0);
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from internal.oauth_states")).toInt(), 0);
}

void TestHostedFunctions::signInStateIsSingleUseAndShortLived_data()
{
    QTest::addColumn<QString>("misuse");
    QTest::newRow("replayed") << QStringLiteral("replayed");
    QTest::newRow("another provider's return") << QStringLiteral("other provider");
    QTest::newRow("unknown") << QStringLiteral("unknown");
    QTest::newRow("expired") << QStringLiteral("expired");
}

void TestHostedFunctions::signInStateIsSingleUseAndShortLived()
{
    QFETCH(QString, misuse);
    const QString bob = tokenFor(_bob.id, QStringLiteral("bob@example.com"));
    const Reply started =
        call(QStringLiteral("google-auth-start"),
             QJsonObject{{QStringLiteral("return_key"), QStringLiteral("program-key")}}, bob);
    // The callback address with its state, not yet visited. Each misuse below either changes this
    // address or changes the state behind it before the visit.
    QString back = browse(started.body.value(u"authorize_url").toString());
    QVERIFY2(back.contains(QStringLiteral("/functions/v1/google-auth-callback?")),
             qPrintable(back));
    // Completes the sign-in properly first, so the visit further down is the second use of the
    // same state.
    if (misuse == QLatin1String("replayed"))
        QCOMPARE(redeem(QStringLiteral("google"), QUrl(browse(back)), bob).value(u"status"),
                 QJsonValue(QStringLiteral("ok")));
    if (misuse == QLatin1String("other provider"))
        back.replace(QStringLiteral("google-auth-callback"), QStringLiteral("m365-auth-callback"));
    if (misuse == QLatin1String("unknown"))
        back.replace(QRegularExpression(QStringLiteral("state=[^&]+")),
                     QStringLiteral("state=made-up"));
    // Moves the end of the state's life into the past instead of waiting for it.
    if (misuse == QLatin1String("expired"))
        _pg->run(QStringLiteral("update internal.oauth_states set expires_at = now() - "
                                "interval '1 second' where user_id = ?::uuid"),
                 {_bob.id});
    // All four misuses must look alike from outside: the same status and the same reason, with no
    // hint whether the state was unknown, used or too old.
    const QUrlQuery query(QUrl(browse(back)));
    QCOMPARE(query.queryItemValue(QStringLiteral("status")), QStringLiteral("error"));
    QCOMPARE(query.queryItemValue(QStringLiteral("reason")), QStringLiteral("invalid_state"));
    // A state is spent by its first return, whichever door it came through.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from internal.oauth_states where "
                                       "user_id = ?::uuid"),
                        {_bob.id})
                 .toInt(),
             misuse == QLatin1String("unknown") ? 1 : 0);
    // In the "unknown" case the real state was never presented, so Bob's row is still there, which
    // is the 1 above. It is removed so that the next case starts from none.
    _pg->run(QStringLiteral("delete from internal.oauth_states"));
    _pg->actAs(_bob.id);
    // Only the replayed case connected anything, through its first and proper use. The replay must
    // neither add a connection nor take that one away.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.google_connections")).toInt(),
             misuse == QLatin1String("replayed") ? 1 : 0);
    // Bob deletes his own connection, so the next case again starts without one.
    _pg->run(QStringLiteral("delete from public.google_connections"));
    _pg->actAsOwner();
}

// A server started beside the project sweeps the guests whose week is over at once, and holds
// no more connections than it is allowed, however many cores the machine has.
void TestHostedFunctions::serverSweepsGuestsWithinItsConnections()
{
    const PostgresCluster::Member guest = _pg->addMember(QStringLiteral("week-old@example.com"));
    _pg->actAsOwner();
    // One minute past seven days, close to the limit, so a server that kept guests noticeably
    // longer would leave this account standing.
    _pg->run(QStringLiteral("update auth.users set is_anonymous = true, created_at = now() - "
                            "interval '7 days 1 minute' where id = ?::uuid"),
             {guest.id});
    QFile database(_files.filePath(QStringLiteral("database-limited")));
    QVERIFY(database.open(QIODevice::WriteOnly));
    // The application name shows up in pg_stat_activity and separates this server's connections
    // from those of the first one, which uses the same login.
    database.write(_pg->conninfo(QStringLiteral("wexo_functions")).toUtf8() +
                   " application_name=limited");
    database.close();
    QProcess limited;
    limited.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    limited.start(qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/server/wexo-server"),
                  {QStringLiteral("--functions-only"), QStringLiteral("--database"),
                   database.fileName(), QStringLiteral("--jwt-secret-file"),
                   _files.filePath(QStringLiteral("jwt")), QStringLiteral("--port"),
                   QStringLiteral("0"), QStringLiteral("--max-connections"), QStringLiteral("2")});
    QVERIFY(limited.waitForStarted());
    // The checks follow this line without any further waiting, so they require the first sweep to
    // be done and the connections to be open by the time the server announces itself.
    while (!limited.canReadLine())
        QVERIFY2(limited.waitForReadyRead(20000), "the server did not announce itself");
    QCOMPARE(
        _pg->value(QStringLiteral("select count(*) from auth.users where id = ?::uuid"), {guest.id})
            .toInt(),
        0);
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.workspaces where id = ?"),
                        {guest.workspace})
                 .toInt(),
             0);
    // Exactly two, not merely at most two: with --max-connections 2 the server is expected to have
    // opened its full share by now.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from pg_stat_activity where "
                                       "application_name = 'limited'"))
                 .toInt(),
             2);
    // The first server, with the default, on however many cores.
    QVERIFY(_pg->value(QStringLiteral("select count(*) from pg_stat_activity where usename = "
                                      "'wexo_functions' and application_name <> 'limited'"))
                .toInt() <= 5);
    limited.terminate();
    QVERIFY(limited.waitForFinished());
}

// The version, the announcements and the payment provider's export are the project's rows,
// written as the administrator; another user is refused every one of them.
void TestHostedFunctions::consoleKeepsItsRowsInTheProject()
{
    const QString admin = tokenFor(_adminId, QStringLiteral("admin@example.com"));
    const QString bob = tokenFor(_bob.id, QStringLiteral("bob@example.com"));
    // The body is taken by value, so adding the action changes a copy. Passing the token each time
    // lets the same call be made as the administrator and as Bob.
    const auto console = [this](const QString &token, const char *action, QJsonObject body = {}) {
        body.insert(QStringLiteral("action"), QLatin1String(action));
        return call(QStringLiteral("admin-dashboard"), body, token);
    };

    // Sent with spaces around it and read back as 2.5.0, so the server trims the version before it
    // stores it.
    QCOMPARE(
        console(admin, "set_version", {{QStringLiteral("app_version"), QStringLiteral(" 2.5.0 ")}})
            .status,
        200);
    QCOMPARE(console(admin, "get_settings").body.value(u"app_version").toString(),
             QStringLiteral("2.5.0"));
    QCOMPARE(
        console(bob, "set_version", {{QStringLiteral("app_version"), QStringLiteral("9")}}).status,
        403);
    // Read from the table itself: the 403 for Bob must also mean that his "9" was not written.
    QCOMPARE(_pg->value(QStringLiteral("select app_version from public.app_settings")).toString(),
             QStringLiteral("2.5.0"));

    const QString id = console(admin, "save_announcement",
                               {{QStringLiteral("title"), QStringLiteral("Neu")},
                                {QStringLiteral("body"), QStringLiteral("Alles neu")},
                                {QStringLiteral("is_active"), true}})
                           .body.value(u"id")
                           .toString();
    QVERIFY(!id.isEmpty());
    // Asks the server anew on each call, so every check below sees the state after the step before
    // it.
    const auto listed = [&] {
        return console(admin, "list_announcements").body.value(u"announcements").toArray();
    };
    QCOMPARE(listed().size(), 1);
    QCOMPARE(listed()[0][u"title"].toString(), QStringLiteral("Neu"));
    QVERIFY(!listed()[0][u"published_at"].toString().isEmpty());
    _pg->actAs(_alice.id);
    // Marks everything up to one minute from now as seen, which is certain to lie after the moment
    // of publishing. That makes the count of 1 independent of small differences in time.
    _pg->run(QStringLiteral("select public.mark_announcements_seen(now() + interval '1 minute')"));
    _pg->actAsOwner();
    QCOMPARE(listed()[0][u"seen_count"].toInt(), 1);
    // A republish shows it to everyone once more.
    QCOMPARE(console(admin, "save_announcement",
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("title"), QStringLiteral("Neuer")},
                      {QStringLiteral("is_active"), true},
                      {QStringLiteral("republish"), true}})
                 .status,
             200);
    // The count was 1 just before, so 0 shows that republishing voids what Alice had already seen,
    // while the entry keeps its id.
    QCOMPARE(listed()[0][u"seen_count"].toInt(), 0);
    QCOMPARE(listed()[0][u"title"].toString(), QStringLiteral("Neuer"));
    QCOMPARE(console(bob, "list_announcements").status, 403);
    // An id that is given but not found is an error; it does not fall back to creating a new
    // announcement, which saving without an id does.
    QCOMPARE(console(admin, "save_announcement",
                     {{QStringLiteral("id"), QStringLiteral("no-such-announcement")}})
                 .status,
             404);
    QCOMPARE(console(admin, "delete_announcement", {{QStringLiteral("id"), id}}).status, 200);
    // Deleting the same one again finds nothing, which shows that the first deletion took effect
    // and that the second is not reported as a success.
    QCOMPARE(console(admin, "delete_announcement", {{QStringLiteral("id"), id}}).status, 404);
    QVERIFY(listed().isEmpty());

    QCOMPARE(console(bob, "sync_paddle").status, 403);
    // Reads the file from billingExport(). The figures checked below are that function's, so the
    // two have to be changed together.
    QCOMPARE(console(admin, "sync_paddle").body.value(u"payments").toInt(), 1);
    const QJsonObject revenue = console(admin, "revenue").body;
    QCOMPARE(revenue.value(u"configured"), QJsonValue(true));
    QCOMPARE(revenue.value(u"facts")[0][u"amount_cents"].toInt(), 1200);
    const QJsonArray transactions = revenue.value(u"transactions").toArray();
    QCOMPARE(transactions.size(), 2);
    QCOMPARE(transactions[1][u"gross_cents"].toInt(), -500);
    // Compared as points in time, not as text, because the same instant can come back written with
    // or without milliseconds.
    QCOMPARE(QDateTime::fromString(transactions[0][u"billed_at"].toString(), Qt::ISODateWithMs),
             QDateTime(QDate(2025, 2, 1), QTime(10, 0), Qt::UTC));
}

void TestHostedFunctions::consoleShowsOneUsersDetail()
{
    _pg->actAs(_alice.id);
    // Written as Alice, so the row passes the same rules as an ordinary client's. The one open
    // task and the one item of kind task below count on her having no others from earlier tests.
    _pg->run(QStringLiteral("insert into public.nodes (id, workspace_id, title, kind, status) "
                            "values ('detail-task', ?, 'Write the report', 'task', 'open')"),
             {_alice.workspace});
    _pg->actAsOwner();
    const auto detailOf = [this](const QString &token, const QString &user) {
        return call(QStringLiteral("admin-dashboard"),
                    QJsonObject{{QStringLiteral("action"), QStringLiteral("user_detail")},
                                {QStringLiteral("user_id"), user}},
                    token);
    };
    const QString admin = tokenFor(_adminId, QStringLiteral("admin@example.com"));
    const Reply alice = detailOf(admin, _alice.id);
    QCOMPARE(alice.status, 200);
    const QJsonObject detail = alice.body.value(u"detail").toObject();
    QCOMPARE(detail.value(u"workspaces").toInt(), 1);
    QCOMPARE(detail.value(u"tasks_open").toInt(), 1);
    QCOMPARE(detail.value(u"items_by_kind")[u"task"].toInt(), 1);
    const QJsonArray daily = detail.value(u"daily").toArray();
    // Thirty entries for an account made minutes ago means that days without activity are listed
    // as well. The last entry is today by UTC, which is why the comparison uses the UTC date.
    QCOMPARE(daily.size(), 30);
    QCOMPARE(daily.last()[u"day"].toString(),
             QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
    QCOMPARE(daily.last()[u"created"].toInt(), 1);

    // A well-formed id that nobody has and a text that is no id at all are both answered 404, so a
    // malformed id must not surface as a database error.
    QCOMPARE(detailOf(admin, QUuid::createUuid().toString(QUuid::WithoutBraces)).status, 404);
    QCOMPARE(detailOf(admin, QStringLiteral("not-a-user")).status, 404);
    QCOMPARE(detailOf(tokenFor(_bob.id, QStringLiteral("bob@example.com")), _alice.id).status, 403);
}

void TestHostedFunctions::consoleDeletesAnAccountWithItsRows()
{
    const PostgresCluster::Member leaving = _pg->addMember(QStringLiteral("leaving@example.com"));
    _pg->actAsOwner();
    const auto remove = [this](const QString &token, const QString &user) {
        return call(QStringLiteral("admin-dashboard"),
                    QJsonObject{{QStringLiteral("action"), QStringLiteral("delete_user")},
                                {QStringLiteral("user_id"), user}},
                    token)
            .status;
    };
    const QString admin = tokenFor(_adminId, QStringLiteral("admin@example.com"));
    // The refused attempt comes first, while the account still exists; afterwards the
    // administrator's request must still find it and succeed.
    QCOMPARE(remove(tokenFor(_bob.id, QStringLiteral("bob@example.com")), leaving.id), 403);
    // The administrator cannot delete the account in use. Later tests depend on this, as they sign
    // in with the same account.
    QCOMPARE(remove(admin, _adminId), 400);
    QCOMPARE(remove(admin, leaving.id), 200);
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from auth.users where id = ?::uuid"),
                        {leaving.id})
                 .toInt(),
             0);
    // The workspace must go with its owner, or it would remain as a row that nobody can reach.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from public.workspaces where id = ?"),
                        {leaving.workspace})
                 .toInt(),
             0);
    // Once the account is gone its id is treated like any unknown one, the same as the malformed
    // id below.
    QCOMPARE(remove(admin, leaving.id), 404);
    QCOMPARE(remove(admin, QStringLiteral("not-a-user")), 404);
}

// Without the platform's address and key, what needs its services is not pretended; the
// figures do not need them. A key the platform refuses is this server's fault, never read as
// the administrator's session having ended.
void TestHostedFunctions::consoleNeedsThePlatformAndItsKey_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refusedKey");
    // 501 stands for a server that was given no platform, 502 for one whose key the platform
    // turned down. The metrics row needs neither, as its figures come from the database.
    QTest::addColumn<int>("status");
    for (const char *action : {"create_user", "resend_confirmation", "upload_announcement_image"})
        QTest::newRow(action) << QString::fromLatin1(action) << false << 501;
    QTest::newRow("metrics") << QStringLiteral("metrics") << false << 200;
    QTest::newRow("create_user, key refused") << QStringLiteral("create_user") << true << 502;
    QTest::newRow("upload_announcement_image, key refused")
        << QStringLiteral("upload_announcement_image") << true << 502;
}

void TestHostedFunctions::consoleNeedsThePlatformAndItsKey()
{
    QFETCH(QString, action);
    QFETCH(bool, refusedKey);
    QFETCH(int, status);
    // Left empty unless the case asks for a refused key, so the same command line below starts the
    // server with or without a platform.
    QStringList platform;
    if (refusedKey)
        platform << QStringLiteral("--platform-url") << _standInUrl.toString()
                 << QStringLiteral("--service-key-file")
                 << _files.filePath(QStringLiteral("other-service-key"));
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Uses the database and the secret of the main server, so the same tokens are valid, but has a
    // data directory and a port of its own and only two connections.
    bare.start(qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/server/wexo-server"),
               QStringList{
                   QStringLiteral("--functions-only"), QStringLiteral("--database"),
                   _files.filePath(QStringLiteral("database")), QStringLiteral("--jwt-secret-file"),
                   _files.filePath(QStringLiteral("jwt")), QStringLiteral("--data"),
                   _files.filePath(QStringLiteral("bare")), QStringLiteral("--port"),
                   QStringLiteral("0"), QStringLiteral("--max-connections"), QStringLiteral("2")} +
                   platform);
    QVERIFY(bare.waitForStarted());
    const QUrl url(announcement(bare).value(u"url").toString());
    QVERIFY(url.isValid() && !url.isEmpty());
    // call() always goes to _url, so the address is swapped for this one request.
    const QUrl main = std::exchange(_url, url);
    // One body carries the fields of all the actions under test, each of which reads what it
    // needs. With no field missing, the status comes from the platform's absence or refusal.
    const Reply reply =
        call(QStringLiteral("admin-dashboard"),
             QJsonObject{{QStringLiteral("action"), action},
                         {QStringLiteral("email"), QStringLiteral("new@example.com")},
                         {QStringLiteral("password"), QStringLiteral("long enough 1")},
                         {QStringLiteral("redirect_to"),
                          QStringLiteral("http://127.0.0.1:9/auth/v1/callback")},
                         {QStringLiteral("subject"), QStringLiteral("Hello")},
                         {QStringLiteral("user_ids"), QJsonArray{_bob.id}},
                         {QStringLiteral("mime_type"), QStringLiteral("image/png")},
                         {QStringLiteral("data_base64"), QStringLiteral("iVBORw0KGgo=")}},
             tokenFor(_adminId, QStringLiteral("admin@example.com")));
    // Restored before the status is compared: a failed comparison returns at once and would leave
    // the tests after it talking to a server that has ended.
    _url = main;
    bare.terminate();
    bare.waitForFinished();
    QCOMPARE(reply.status, status);
}

// The account is made by the platform's auth service, confirmed, with the password given; the
// platform's refusal comes back in its own words.
void TestHostedFunctions::consoleCreatesAccountsThroughThePlatform()
{
    const QString admin = tokenFor(_adminId, QStringLiteral("admin@example.com"));
    const auto create = [&](const QString &token, const QString &email) {
        return call(QStringLiteral("admin-dashboard"),
                    QJsonObject{{QStringLiteral("action"), QStringLiteral("create_user")},
                                {QStringLiteral("email"), email},
                                {QStringLiteral("password"), QStringLiteral("made by console")}},
                    token);
    };
    // Bob is refused before the platform is involved; the address he tries is used nowhere else.
    QCOMPARE(create(tokenFor(_bob.id, QStringLiteral("bob@example.com")),
                    QStringLiteral("sneaky@example.com"))
                 .status,
             403);
    // Created in mixed case and used in lower case further down, both to sign in and to try a
    // duplicate, so the address has to be stored or compared without regard to case.
    const Reply made = create(admin, QStringLiteral("Carla@Example.com"));
    QCOMPARE(made.status, 200);
    QVERIFY(!QUuid(made.body.value(u"id").toString()).isNull());

    // The stand-in lets the new account sign in with its password at once.
    QNetworkRequest signIn(
        _standInUrl.resolved(QUrl(QStringLiteral("/auth/v1/token?grant_type=password"))));
    signIn.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    signIn.setRawHeader("apikey", _standInKey);
    QNetworkReply *reply = _http.post(
        signIn,
        QJsonDocument(QJsonObject{{QStringLiteral("email"), QStringLiteral("carla@example.com")},
                                  {QStringLiteral("password"), QStringLiteral("made by console")}})
            .toJson());
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The id the console reported must be the id the platform knows the account by, not one made
    // up along the way.
    QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object()[u"user"][u"id"].toString(),
             made.body.value(u"id").toString());
    reply->deleteLater();

    const Reply again = create(admin, QStringLiteral("carla@example.com"));
    // The same address in other letters counts as taken. The message is only checked for being
    // there, since its wording is the platform's.
    QCOMPARE(again.status, 409);
    QVERIFY(!again.body.value(u"message").toString().isEmpty());
}

// The project's record decides what the console says; only an unconfirmed account is sent a
// new link, and only back to the platform's own callback.
void TestHostedFunctions::consoleResendsAConfirmationThroughThePlatform_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<int>("status");
    QTest::newRow("unconfirmed") << QStringLiteral("dora@example.com") << QString() << 200;
    // Dora is unconfirmed, so the return address is the only thing wrong in this case.
    QTest::newRow("another return address") << QStringLiteral("dora@example.com")
                                            << QStringLiteral("https://evil.example.com/cb") << 400;
    QTest::newRow("confirmed") << QStringLiteral("rita@example.com") << QString() << 409;
    QTest::newRow("unknown") << QStringLiteral("nobody@example.com") << QString() << 404;
}

void TestHostedFunctions::consoleResendsAConfirmationThroughThePlatform()
{
    QFETCH(QString, email);
    QFETCH(QString, redirect);
    QFETCH(int, status);
    const QDir outbox(_files.filePath(QStringLiteral("platform/outbox")));
    // Counts the mails to this case's address only, so mail to other accounts does not disturb the
    // comparison.
    const auto mailedTo = [&] {
        int count = 0;
        for (const QString &name : outbox.entryList(QDir::Files)) {
            QFile file(outbox.filePath(name));
            count += file.open(QIODevice::ReadOnly) &&
                             QJsonDocument::fromJson(file.readAll())[u"to"].toString() == email
                         ? 1
                         : 0;
        }
        return count;
    };
    // Dora signed up with the platform and has not confirmed; the project has her row.
    if (email == QLatin1String("dora@example.com") && mailedTo() == 0) {
        _pg->addUser(email);
        QNetworkRequest signUp(_standInUrl.resolved(QUrl(QStringLiteral("/auth/v1/signup"))));
        signUp.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        signUp.setRawHeader("apikey", _standInKey);
        QNetworkReply *reply = _http.post(
            signUp,
            QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                      {QStringLiteral("password"), QStringLiteral("dora's own")}})
                .toJson());
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();
    }
    // Taken after the sign-up, whose own mail must not be counted. For the first case there is 1
    // mail before and there must be 2 after.
    const int before = mailedTo();
    const Reply reply =
        call(QStringLiteral("admin-dashboard"),
             QJsonObject{{QStringLiteral("action"), QStringLiteral("resend_confirmation")},
                         {QStringLiteral("email"), email},
                         {QStringLiteral("redirect_to"),
                          redirect.isEmpty()
                              ? _standInUrl.toString() + QStringLiteral("/auth/v1/callback")
                              : redirect}},
             tokenFor(_adminId, QStringLiteral("admin@example.com")));
    QCOMPARE(reply.status, status);
    // The refused cases must leave the count as it was, so a mail that went out in spite of an
    // error status is noticed.
    QCOMPARE(mailedTo(), status == 200 ? before + 1 : before);
}

// The picture lands in the platform's public bucket, where anyone reads it back.
void TestHostedFunctions::consoleKeepsPicturesInThePlatformsStorage()
{
    // The eight bytes of the PNG signature followed by 64 filler bytes, 72 in all. It is no
    // picture that could be shown, so the upload is accepted by its first bytes and not by
    // decoding it.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p');
    const auto upload = [&](const QString &token, const QByteArray &bytes) {
        return call(
            QStringLiteral("admin-dashboard"),
            QJsonObject{{QStringLiteral("action"), QStringLiteral("upload_announcement_image")},
                        {QStringLiteral("mime_type"), QStringLiteral("image/png")},
                        {QStringLiteral("data_base64"), QString::fromLatin1(bytes.toBase64())}},
            token);
    };
    const QString admin = tokenFor(_adminId, QStringLiteral("admin@example.com"));
    // Declared as image/png like the good one, so the 400 comes from the bytes: the stated type is
    // not taken at its word.
    QCOMPARE(upload(admin, "not a picture").status, 400);
    QCOMPARE(upload(tokenFor(_bob.id, QStringLiteral("bob@example.com")), png).status, 403);
    const Reply stored = upload(admin, png);
    QCOMPARE(stored.status, 200);
    const QUrl url(stored.body.value(u"url").toString());
    QVERIFY2(
        url.toString().startsWith(_standInUrl.toString() +
                                  QStringLiteral("/storage/v1/object/public/announcement-images/")),
        qPrintable(url.toString()));
    // Sent without any key or token, as a reader's browser would.
    QNetworkReply *reply = _http.get(QNetworkRequest(url));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // Compares all the bytes, so damage from the base64 step or a changed picture would show, not
    // just a missing one.
    QCOMPARE(reply->readAll(), png);
    reply->deleteLater();
}

// Usage figures from the project's record of who was active, for the administrator only; the
// record and its procedures are the service's alone.
void TestHostedFunctions::consoleFiguresComeFromTheActivityRecord()
{
    // Gives Bob something written today, which the checks on active users and created items below
    // rely on together with Rita's task.
    _pg->actAs(_bob.id);
    _pg->run(QStringLiteral("insert into public.nodes (id, workspace_id, title) values"
                            " ('bob-figures', ?, 'Counted')"),
             {_bob.workspace});
    // Tried while still acting as Bob. Both the procedure and the table behind it must be closed
    // to users, as either one alone would give the figures away.
    QCOMPARE(_pg->tryRun(QStringLiteral("select internal.console_metrics(now())")),
             QStringLiteral("42501"));
    QCOMPARE(_pg->tryRun(QStringLiteral("select * from internal.user_activity")),
             QStringLiteral("42501"));
    _pg->actAsOwner();

    const auto metrics = [this](const QString &token) {
        return call(QStringLiteral("admin-dashboard"),
                    QJsonObject{{QStringLiteral("action"), QStringLiteral("metrics")}}, token);
    };
    QCOMPARE(metrics(tokenFor(_bob.id, QStringLiteral("bob@example.com"))).status, 403);
    const Reply reply = metrics(tokenFor(_adminId, QStringLiteral("admin@example.com")));
    QCOMPARE(reply.status, 200);
    const QJsonObject figures = reply.body.value(u"metrics").toObject();
    // Compared with a count taken now and not with a fixed number, because earlier tests add and
    // remove users. Guests are left out on both sides.
    QCOMPARE(figures.value(u"total_users").toInt(),
             _pg->value(QStringLiteral("select count(*) from auth.users where not is_anonymous"))
                 .toInt());
    QCOMPARE(figures.value(u"total_nodes").toInt(),
             _pg->value(QStringLiteral("select count(*) from public.nodes")).toInt());
    QVERIFY(figures.value(u"active_users_24h").toInt() >= 2); // Bob and Rita wrote nodes today
    const QJsonArray series = reply.body.value(u"series").toArray();
    QVERIFY(!series.isEmpty());
    // The series ends with the current day by UTC, so its last entry is where today's writes must
    // show.
    const QJsonObject today = series.last().toObject();
    QCOMPARE(today.value(u"day").toString(),
             QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
    QVERIFY(today.value(u"active_users").toInt() >= 2);
    QVERIFY(today.value(u"items_created").toInt() >= 2);
}

// The console's mail goes through the server's queue to the mail server, once to each account
// with an address; the project records what each was sent.
void TestHostedFunctions::bulkMailLeavesThroughTheMailServer()
{
    // A guest without an address, to be passed over and reported instead of mailed.
    const QString guest = _pg->addUser(QString());
    _pg->run(QStringLiteral("update auth.users set is_anonymous = true, email = null where id ="
                            " ?::uuid"),
             {guest});
    // Five ids: Alice twice, Bob, the guest and an id that belongs to nobody. Repeats are dropped,
    // which leaves two to send and two failures.
    const Reply reply =
        call(QStringLiteral("admin-dashboard"),
             QJsonObject{{QStringLiteral("action"), QStringLiteral("send_email")},
                         {QStringLiteral("subject"), QStringLiteral("News from the console")},
                         {QStringLiteral("body"), QStringLiteral("Hello {name}, all is new.")},
                         {QStringLiteral("user_ids"), QJsonArray{_alice.id, _bob.id, _alice.id,
                                                                 guest, QStringLiteral("nobody")}}},
             tokenFor(_adminId, QStringLiteral("admin@example.com")));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body.value(u"sent").toInt(), 2);
    QStringList reasons;
    for (const QJsonValue &failure : reply.body.value(u"failed").toArray())
        reasons.append(failure[u"reason"].toString());
    // The order matters as well: the failures come back in the order the ids were sent.
    QCOMPARE(reasons, (QStringList{QStringLiteral("guest"), QStringLiteral("unknown_user")}));

    // The request returns once the mails are queued, so their arrival is waited for. The count
    // takes in every mail to the address, so a test that mailed Alice or Bob earlier would break
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(mailsTo(*_sink, QStringLiteral("bob@example.com")).size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mailsTo(*_sink, QStringLiteral("alice@example.com")).size(), 1,
                              30000);
    QVERIFY(mailsTo(*_sink, QStringLiteral("bob@example.com"))
                .first()
                .data.contains("News from the console"));
    // Two entries for two recipients: the repeated id, the guest and the unknown one leave nothing
    // in the record.
    QCOMPARE(_pg->value(QStringLiteral("select count(*) from internal.admin_mail_log where"
                                       " subject = 'News from the console'"))
                 .toInt(),
             2);
}

// Beside the project the server mails the reminders of its tasks itself: Rita's task, due
// today, reaches her through the mail server, once.
void TestHostedFunctions::remindersLeaveThroughTheMailServer()
{
    // No request sets this off. The server sends reminders in rounds of its own, so the test can
    // only wait, and the long limit covers the time until a round and the delivery after it.
    QTRY_VERIFY_WITH_TIMEOUT(!mailsTo(*_sink, QStringLiteral("rita@example.com")).isEmpty(), 90000);
    const auto mails = mailsTo(*_sink, QStringLiteral("rita@example.com"));
    // The server has been running through all the tests before this one, so a reminder repeated in
    // a later round would have had time to show up as a second mail.
    QCOMPARE(mails.size(), 1);
    // Looks for the whole subject with the title in quotation marks, which depends on the English
    // language set for Rita. On a failure the first 600 bytes of the mail are printed, enough to
    // show its headers.
    QVERIFY2(mails.first().data.contains("Subject: Reminder: \"" + ritasTask.toUtf8() + '"'),
             mails.first().data.left(600).constData());
}

WEXO_TEST_GUILESS_MAIN(TestHostedFunctions)
#include "tst_hosted_functions.moc"
