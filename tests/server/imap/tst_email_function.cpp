/*
 * Runs the mail function end to end: a seeded Dovecot holds the mailbox, the server under test
 * reads it over TLS, and the tests judge the JSON that comes back. Set-up starts both servers,
 * signs up a user, stores an account and keeps one full fetch, which most later checks compare
 * against. Further fetches go through the same helpers, and the connection test sends its settings
 * directly instead of using a stored account. The order and number of seeded messages are built
 * into many expectations.
 */
#include "dovecot_server.h"
#include "mail_fixtures.h"
#include "test_registry.h"
#include "test_server.h"
#include "tls_certificate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using test_support::DovecotServer;
using test_support::TlsCertificate;

// "email-proxy" against a real IMAP server (Dovecot over TLS on loopback).
class TestEmailFunction : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase first and runs no test if it fails; a slot ending in _data fills
    // the table for the test it is named after.
    void initTestCase();
    void readsEachWayMailIsWritten_data();
    void readsEachWayMailIsWritten();
    void newestFirstWithStableIds();
    void aSmallerLimitGivesTheNewest();
    void nothingTurnsReadAndTheUsersMarksStay();
    void testAction_data();
    void testAction();
    void readsTheInboxOverStarttlsOnThePlainPort();
    void anotherUsersAccountIsNotFound();

private:
    // Takes the token as an argument so that a request can also be made as a different user.
    QJsonObject call(const QJsonObject &body, const QString &token);
    QJsonArray fetch(const QString &accountId, int limit);
    QString addAccount(quint16 port, bool useSsl);

    // Members are destroyed in reverse order, so the server under test goes first, then Dovecot,
    // then the certificate both were set up with.
    std::unique_ptr<TlsCertificate> _tls;
    std::unique_ptr<DovecotServer> _dovecot;
    std::unique_ptr<TestServer> _server;
    QString _token;
    QString _accountId;
    // Fetched once in initTestCase and not refreshed, so it does not show the marks a later test
    // sets.
    QJsonArray _messages; // newest first
};

namespace {

// Serves as the Dovecot login as well as the address and user name of the stored accounts.
const QString mailUser = QStringLiteral("alice@example.org");
const QString mailPassword = QStringLiteral("mail-secret");

} // namespace

// Each step needs the one before: the certificate for Dovecot, its path for the server's options,
// the token for the account, and the account for the fetch.
void TestEmailFunction::initTestCase()
{
    using namespace mail_fixtures;
    // An exception while the certificate or Dovecot is being set up becomes a test failure
    // carrying its text.
    try {
        _tls = std::make_unique<TlsCertificate>();
        // Oldest first, so a message's position is its "age" in the data table. The flag says
        // whether it was read before. Adding or moving an entry changes the ages, the counts of 7
        // and the checks that expect "Entities" to be second newest.
        _dovecot =
            std::make_unique<DovecotServer>(*_tls, mailUser, mailPassword,
                                            QList<DovecotServer::Message>{{quotedLatin1, false},
                                                                          {base64Utf8, true},
                                                                          {htmlOnly, false},
                                                                          {alternative, false},
                                                                          {attachment, false},
                                                                          {htmlEntities, false},
                                                                          {bare, false}});
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // The server under test must accept the certificate made for this run and be allowed to
    // connect to loopback, where Dovecot listens.
    wexo::server::OutboundOptions outbound;
    outbound.trustedCaFile = _tls->certPath();
    outbound.allowPrivateAddresses = true;
    outbound.overallTimeoutMs = 10000;
    _server = std::make_unique<TestServer>(true, 30, outbound);
    _token = _server->signUp(QStringLiteral("owner@example.com"))[u"access_token"].toString();
    _accountId = addAccount(_dovecot->tlsPort(), true);
    _messages = fetch(_accountId, 100);
    // Checked here because later tests index into the list; a missing message would shift them
    // onto the wrong one.
    QCOMPARE(_messages.size(), 7);
}

// Stores an account in two steps, the row first and then its password under the new row's id.
// Nothing is asserted here: if the insert returns no row, the id is empty and the failure shows up
// in the caller's fetch.
QString TestEmailFunction::addAccount(quint16 port, bool useSsl)
{
    // The Prefer header asks for the inserted row in the reply, which is where the id comes from.
    const TestServer::Reply row =
        _server->post(QStringLiteral("/rest/v1/email_accounts"),
                      QJsonObject{{QStringLiteral("name"), QStringLiteral("Private")},
                                  {QStringLiteral("email_address"), mailUser},
                                  {QStringLiteral("server_host"), QStringLiteral("localhost")},
                                  {QStringLiteral("server_port"), port},
                                  {QStringLiteral("use_ssl"), useSsl},
                                  {QStringLiteral("username"), mailUser},
                                  {QStringLiteral("color"), QStringLiteral("#22C55E")}},
                      _token, {{"Prefer", "return=representation"}});
    const QString id = row.array().first()[u"id"].toString();
    _server->post(QStringLiteral("/rest/v1/rpc/set_account_secret"),
                  QJsonObject{{QStringLiteral("p_kind"), QStringLiteral("email")},
                              {QStringLiteral("p_account_id"), id},
                              {QStringLiteral("p_secret"), mailPassword}},
                  _token);
    return id;
}

// Passes on only the JSON body; the HTTP status is dropped, so callers judge the outcome by the
// "success" key.
QJsonObject TestEmailFunction::call(const QJsonObject &body, const QString &token)
{
    return _server->post(QStringLiteral("/functions/v1/email-proxy"), body, token).object();
}

QJsonArray TestEmailFunction::fetch(const QString &accountId, int limit)
{
    const QJsonObject answer =
        call(QJsonObject{{QStringLiteral("action"), QStringLiteral("fetch_inbox")},
                         {QStringLiteral("accountId"), accountId},
                         {QStringLiteral("limit"), limit}},
             _token);
    // Comparing with a JSON true also catches a missing key. The warning prints the answer and
    // Dovecot's log, since the caller itself would only see an empty list when "messages" is
    // absent.
    if (answer.value(u"success") != QJsonValue(true))
        qWarning() << answer << _dovecot->log();
    return answer.value(u"messages").toArray();
}

// The newest message, age 6, has no row here because newestFirstWithStableIds checks it.
void TestEmailFunction::readsEachWayMailIsWritten_data()
{
    QTest::addColumn<int>("age"); // 0: the oldest
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("senderEmail");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("receivedAt");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("attachments");
    // Times are expected in UTC: the header's 09:15:00 +0100 becomes 08:15:00Z.
    QTest::newRow("quoted-printable ISO-8859-1, encoded words")
        << 0 << "Übersicht"
        << "Jörg"
        << "joerg@example.org"
        << "Grüße aus Köln, und eine sehr lange Zeile, die weich umbrochen wird."
        << "2026-03-02T08:15:00Z" << false << false;
    QTest::newRow("base64 UTF-8, read before") << 1 << "Grüße"
                                               << "Bob"
                                               << "bob@example.org"
                                               << "Hallo Welt – schön"
                                               << "2026-03-03T10:00:00Z" << true << false;
    // The From header is a bare address, so the name is expected empty; an absent key would read
    // as empty too.
    QTest::newRow("HTML only, as text") << 2 << "Newsletter"
                                        << ""
                                        << "news@example.org"
                                        << "Hello there\n\nLine 2 & more"
                                        << "2026-03-04T08:00:00Z" << false << false;
    // A tag must not end at the '>' inside the title attribute, or part of the attribute would
    // leak in before "Menu". The comment has to vanish along with the markup inside it. The two
    // euro signs come from a named and a decimal reference, the tick from a hexadecimal one.
    QTest::newRow("HTML only, with named entities") << 5 << "Entities"
                                                    << ""
                                                    << "menu@example.org"
                                                    << "Don’t miss the café – €5 € ✓\n\nMenu\n\n"
                                                       "Façade &…"
                                                    << "2026-03-07T09:00:00Z" << false << false;
    QTest::newRow("alternative: the plain part") << 3 << "Both ways"
                                                 << "Carol"
                                                 << "carol@example.org"
                                                 << "Plain version"
                                                 << "2026-03-05T12:00:00Z" << false << false;
    QTest::newRow("attachment") << 4 << "The report"
                                << "Dave"
                                << "dave@example.org"
                                << "See attached."
                                << "2026-03-06T16:30:00Z" << false << true;
}

void TestEmailFunction::readsEachWayMailIsWritten()
{
    QFETCH(int, age);
    QFETCH(QString, body);
    // Turns an age into an index of the newest-first list: with 7 messages, age 0 is index 6 and
    // age 5 is index 1.
    const QJsonObject message = _messages.at(_messages.size() - 1 - age).toObject();
    // QTEST compares the value with the data column named in its second argument.
    QTEST(message[u"subject"].toString(), "subject");
    QTEST(message[u"sender_name"].toString(), "senderName");
    QTEST(message[u"sender_email"].toString(), "senderEmail");
    QTEST(message[u"body_text"].toString(), "body");
    QCOMPARE(message[u"snippet"].toString(), body.simplified());
    QTEST(message[u"received_at"].toString(), "receivedAt");
    QTEST(message[u"is_read"].toBool(), "read");
    QTEST(message[u"has_attachments"].toBool(), "attachments");
}

void TestEmailFunction::newestFirstWithStableIds()
{
    // An id holds the account id followed by two numbers; the second one is captured to check the
    // order.
    const QRegularExpression form(QStringLiteral("^imap-%1-(\\d+)-(\\d+)$").arg(_accountId));
    // Starts at the largest value so that the first message passes the comparison.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue &message : std::as_const(_messages)) {
        const auto match = form.match(message[u"id"].toString());
        QVERIFY2(match.hasMatch(), qPrintable(message[u"id"].toString()));
        // Strictly smaller, so a repeated number fails as well as a wrong order.
        QVERIFY(match.captured(2).toLongLong() < previous);
        previous = match.captured(2).toLongLong();
    }
    // Without subject or sender the keys stay out and the client shows its stand-ins.
    const QJsonObject bare = _messages.first().toObject();
    QVERIFY(!bare.contains(u"subject") && !bare.contains(u"sender_email"));
    QCOMPARE(bare[u"body_text"].toString(), QStringLiteral("Just text."));
    // The message has no Date header, so the exact time cannot be predicted, only that it parses.
    QVERIFY(QDateTime::fromString(bare[u"received_at"].toString(), Qt::ISODate).isValid());
    // Fetching again must give the same ids in the same order, because stored marks are addressed
    // by id.
    QStringList again;
    for (const QJsonValue &message : fetch(_accountId, 100))
        again.append(message[u"id"].toString());
    QStringList first;
    for (const QJsonValue &message : std::as_const(_messages))
        first.append(message[u"id"].toString());
    QCOMPARE(again, first);
}

void TestEmailFunction::aSmallerLimitGivesTheNewest()
{
    const QJsonArray newest = fetch(_accountId, 2);
    QCOMPARE(newest.size(), 2);
    QCOMPARE(newest[0][u"id"], _messages[0][u"id"]);
    // The newest message has no subject, so the ids are compared above; "Entities" is the one just
    // before it.
    QCOMPARE(newest[1][u"subject"].toString(), QStringLiteral("Entities"));
}

void TestEmailFunction::nothingTurnsReadAndTheUsersMarksStay()
{
    // The server's flags are what the fixtures set: only the one read before carries S.
    const QStringList stored = _dovecot->stored();
    QCOMPARE(stored.size(), 7);
    // Maildir file names end in flags after a comma, such as ":2,S" for a seen message, so the
    // last comma-separated section is searched for S. The name starting with 1700000001 belongs to
    // the message seeded as read.
    for (const QString &name : stored)
        QCOMPARE(name.section(u',', -1).contains(u'S'), name.startsWith(u"1700000001."));

    // The second newest message is unread on the mail server, so a later is_read of true can only
    // come from the row changed here.
    const QString id = _messages[1][u"id"].toString();
    const TestServer::Reply marked = _server->send(
        "PATCH", QStringLiteral("/rest/v1/email_messages?id=eq.") + id,
        QJsonDocument(QJsonObject{{QStringLiteral("is_read"), true},
                                  {QStringLiteral("is_starred"), true},
                                  {QStringLiteral("related_node_id"), QStringLiteral("node-7")}})
            .toJson(),
        _token);
    // 204 means success without a body; this request does not ask for the row back.
    QCOMPARE(marked.status, 204);
    // The new fetch reads the same message, still unread in Dovecot, and must not overwrite the
    // user's marks with that state.
    for (const QJsonValue &message : fetch(_accountId, 100)) {
        if (message[u"id"].toString() != id)
            continue;
        QCOMPARE(message[u"is_read"].toBool(), true);
        QCOMPARE(message[u"is_starred"].toBool(), true);
        QCOMPARE(message[u"related_node_id"].toString(), QStringLiteral("node-7"));
    }
    const QJsonArray rows =
        _server
            ->get(
                QStringLiteral("/rest/v1/email_messages?select=id,is_read,related_node_id&id=eq.") +
                    id,
                _token)
            .array();
    // Exactly one row: the repeated fetch neither dropped the message nor stored it twice.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][u"related_node_id"].toString(), QStringLiteral("node-7"));
    // Unchanged file names show that neither the fetch nor the user's marks altered the flags in
    // the mailbox.
    QCOMPARE(_dovecot->stored(), stored);
}

void TestEmailFunction::testAction_data()
{
    QTest::addColumn<bool>("implicitTls");
    // Names stand for ports that testAction looks up when the row runs.
    QTest::addColumn<QString>("port"); // "tls", "plain", "closed", "no starttls" or a number
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");
    QTest::newRow("TLS from the start") << true << "tls" << mailPassword << true << ""
                                        << "";
    QTest::newRow("STARTTLS") << false << "plain" << mailPassword << true << ""
                              << "";
    QTest::newRow("wrong password") << true << "tls"
                                    << "guess" << false << "conn_auth_failed_401"
                                    << "auth";
    // The expected answer is the same as over direct TLS, so a login failure must not depend on
    // how encryption began.
    QTest::newRow("wrong password after STARTTLS") << false << "plain"
                                                   << "guess" << false << "conn_auth_failed_401"
                                                   << "auth";
    // Fails with a message of its own and no cause, unlike a wrong password.
    QTest::newRow("no password") << true << "tls"
                                 << "" << false << "conn_missing_server_credentials"
                                 << "";
    // The port is made to refuse below; the same connector as the calendar's bounds the wait.
    QTest::newRow("closed port") << true << "closed" << mailPassword << false << "conn_error"
                                 << "refused";
    // What the form sends for a server on 143: TLS at once, answered by a plain greeting.
    QTest::newRow("TLS asked of the plain port")
        << true << "plain" << mailPassword << false << "conn_error"
        << "tls_failed";
    // The connection has to fail here; carrying on unencrypted is not an accepted outcome.
    QTest::newRow("a server without STARTTLS")
        << false << "no starttls" << mailPassword << false << "conn_error"
        << "no_starttls";
    // 99999 does not fit the 16 bits of a TCP port and must be reported as such.
    QTest::newRow("port past 65535") << true << "99999" << mailPassword << false << "conn_error"
                                     << "bad_port";
}

void TestEmailFunction::testAction()
{
    QFETCH(bool, implicitTls);
    QFETCH(QString, port);
    QFETCH(QString, password);
    // An IMAP server that knows no STARTTLS: it greets, and refuses every command.
    QTcpServer noStarttls;
    // No port is given, so the system picks a free one, read back below with serverPort().
    QVERIFY(noStarttls.listen(QHostAddress::LocalHost));
    // These handlers run in this thread, so they can answer only if events are processed while
    // call() waits.
    connect(&noStarttls, &QTcpServer::newConnection, &noStarttls, [&noStarttls] {
        QTcpSocket *client = noStarttls.nextPendingConnection();
        client->write("* OK IMAP4rev1 ready\r\n");
        connect(client, &QTcpSocket::readyRead, client, [client] {
            // An IMAP reply must repeat the tag that opens the command: "a1 CAPABILITY" is
            // answered with "a1 BAD unknown command".
            const QByteArray tag = client->readAll().split(' ').constFirst();
            client->write(tag + " BAD unknown command\r\n");
        });
    });
    const QHash<QString, int> ports{{QStringLiteral("tls"), _dovecot->tlsPort()},
                                    {QStringLiteral("plain"), _dovecot->plainPort()},
                                    {QStringLiteral("closed"), test_support::freePort()},
                                    {QStringLiteral("no starttls"), noStarttls.serverPort()}};
    // A name found in the table gives its live port; other text is read as a number, so "99999"
    // becomes 99999.
    const int number = ports.value(port, port.toInt());
    const QJsonObject answer =
        call(QJsonObject{{QStringLiteral("action"), QStringLiteral("test")},
                         {QStringLiteral("accountType"), QStringLiteral("imap")},
                         {QStringLiteral("host"), QStringLiteral("imaps://localhost")},
                         {QStringLiteral("port"), number},
                         {QStringLiteral("useSsl"), implicitTls},
                         {QStringLiteral("username"), mailUser},
                         {QStringLiteral("password"), password}},
             _token);
    // Absent keys read as false or an empty string, so a successful row may leave out message and
    // cause.
    QTEST(answer.value(u"success").toBool(), "success");
    QTEST(answer.value(u"message").toString(), "message");
    QTEST(answer.value(u"cause").toString(), "cause");
}

void TestEmailFunction::readsTheInboxOverStarttlsOnThePlainPort()
{
    // A second account on the same mailbox, with use_ssl false and the plain port. Ids contain the
    // account id, so they would not match those of the first account; the size is compared
    // instead.
    const QJsonArray messages = fetch(addAccount(_dovecot->plainPort(), false), 100);
    QCOMPARE(messages.size(), _messages.size());
    QCOMPARE(messages.first()[u"subject"], _messages.first()[u"subject"]);
}

void TestEmailFunction::anotherUsersAccountIsNotFound()
{
    // The stranger is properly signed up, so the refusal has to come from who owns the account and
    // not from a bad token.
    const QString stranger =
        _server->signUp(QStringLiteral("stranger@example.com"))[u"access_token"].toString();
    const QJsonObject answer =
        call(QJsonObject{{QStringLiteral("action"), QStringLiteral("fetch_inbox")},
                         {QStringLiteral("accountId"), _accountId},
                         {QStringLiteral("limit"), 25}},
             stranger);
    // Compared as a JSON value so that a missing key does not pass for false.
    QCOMPARE(answer.value(u"success"), QJsonValue(false));
    // The answer reads as if the account did not exist, which keeps its existence from other
    // users.
    QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_email_account_not_found"));
}

// The moc file is included below because the Q_OBJECT class is declared in this .cpp and not in a
// header; without it the meta-object code through which Qt Test finds the slots would be missing.
WEXO_TEST_GUILESS_MAIN(TestEmailFunction)
#include "tst_email_function.moc"
