/*
 * Starts real servers inside the test process, sends them hand-written HTTP or crowds of
 * connections, and judges them by statuses, closed connections, stored data, elapsed time and
 * resident memory. The server tests take a "network" flag from their rows and turn it into server
 * options through frontOf, except for two or three that concern the network front alone. Tests
 * that leave the data as it was share one server per front, made in initTestCase and chosen by
 * serve(), which has to run before the helpers that read the current server and token. Tests that
 * need their own limits or users start a server of their own. A few table tests call the counting
 * rules of AddressSlots and BodyPlaces directly, without a server.
 */
#include "front/address_slots.h"
#include "front/body_places.h"
#include "front/http_front.h"
#include "front/open_files.h"
#include "front/wexo_server.h"
#include "raw_client.h"
#include "test_registry.h"
#include "test_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// Raw requests over a socket: what a hostile or broken client may send, each answered once
// with the right refusal, the connection closed where the standard says, nothing stored, and
// the server still serving. Each runs against both fronts: wexo-server's on libmicrohttpd and
// the embedded backend's loopback front.
using raw_client::Answer;
using raw_client::RawClient;

namespace {

// The network front when asked, else the loopback front, added to the other options.
std::function<void(wexo::server::ServerOptions &)>
frontOf(bool network, const std::function<void(wexo::server::ServerOptions &)> &more = {})
{
    // Both arguments are captured by value, as the returned function is called after this one has
    // ended. The extra options are applied last, and an empty function is skipped because calling
    // it would throw.
    return [network, more](wexo::server::ServerOptions &options) {
        if (network)
            options.front = &wexo::server::HttpFront::make;
        if (more)
            more(options);
    };
}

void fronts()
{
    // The column's name is what QFETCH looks up, so the test functions that use these rows fetch a
    // bool called "network".
    QTest::addColumn<bool>("network");
    QTest::newRow("network") << true;
    QTest::newRow("loopback") << false;
}

// The process's resident memory in KiB, where the server under test runs too: now, or at its
// peak (field "VmHWM:").
qint64 residentKiB(const QByteArray &field = "VmRSS:")
{
    // A line reads like "VmRSS:    5120 kB": cutting the field's name and the blanks leaves "5120
    // kB", and the part before the space is the number. The result is -1 when the file cannot be
    // opened or has no such field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Signs a new user up on the server: their access token and personal workspace.
QPair<QString, QString> signedIn(TestServer &server, const QString &email)
{
    // The procedure answers with a bare JSON string, while QJsonDocument::fromJson wants an array
    // or object at the top. Brackets around the body turn "abc" into ["abc"], whose first element
    // is the workspace id.
    const QString token = server.signUp(email).value(QStringLiteral("access_token")).toString();
    const QString workspace =
        QJsonDocument::fromJson("[" +
                                server
                                    .post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"),
                                          QJsonObject(), token)
                                    .body +
                                "]")
            .array()
            .first()
            .toString();
    return {token, workspace};
}

// The head of an upload of `length` bytes to the path in "node-files", with the keys of a user;
// `more` adds header lines.
QByteArray uploadHead(TestServer &server, const QString &path, const QString &bearer, qint64 length,
                      const QByteArray &more = {})
{
    // The last line break ends the head straight after `more`, so each line in `more` must bring
    // its own CRLF. No body is added: the caller sends as much of the announced length as the test
    // needs.
    return "POST /storage/v1/object/node-files/" + path.toLatin1() +
           " HTTP/1.1\r\nHost: x\r\napikey: " + server.anonKey().toLatin1() +
           "\r\nAuthorization: Bearer " + bearer.toLatin1() +
           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           QByteArray::number(length) + "\r\n" + more + "\r\n";
}

} // namespace

// The two shared servers keep exactly one node throughout. Tests on them check that count
// afterwards, so a test that stores something for good needs its own server, or it breaks the ones
// that run later.
class TestHttpFront : public QObject
{
    Q_OBJECT

private:
    // One server per front (network, loopback), with a user and one node.
    struct Served
    {
        // Owns the server, which runs until the test object is destroyed.
        std::unique_ptr<TestServer> server;
        // The access token of the user who owns the workspace and the node in it.
        QString token;
        QString workspace;
    };
    // Index 0 is the network front and 1 the loopback front. serve(), initTestCase() and
    // hostileRows() each work out the index from the flag, so the three must agree.
    Served _served[2];
    // Points into _served without owning it, and is null until serve() has run. request() and
    // nodeCount() dereference it unchecked.
    TestServer *_server = nullptr;
    QString _token;

    // The shared server of the front the row names.
    void serve(bool network)
    {
        // The token is switched together with the server, since a token belongs to the server that
        // issued it.
        Served &served = _served[network ? 0 : 1];
        _server = served.server.get();
        _token = served.token;
    }

    // Fills in the keys of a request written with placeholders.
    QByteArray request(QByteArray text) const
    {
        // The table rows are written once with placeholders, and the keys of the chosen server go
        // in just before sending. The replacement goes by the array's size, so NUL bytes in a row
        // survive it, and it also reaches a second request hidden behind the first.
        return text.replace("{key}", _server->anonKey().toLatin1())
            .replace("{token}", _token.toLatin1());
    }

    int nodeCount() const
    {
        // Asks through the public interface with the current user's token, so it counts the nodes
        // that user can see.
        return int(_server->get(QStringLiteral("/rest/v1/nodes?select=id"), _token).array().size());
    }

private slots:
    // Qt Test runs this before the data functions too. hostileRows() depends on that, as it writes
    // the workspace id into a row.
    void initTestCase()
    {
        for (bool network : {true, false}) {
            Served &served = _served[network ? 0 : 1];
            // A short idle time-out, so that a body that never comes is given up quickly.
            served.server =
                std::make_unique<TestServer>(true, 1, wexo::server::OutboundOptions{},
                                             wexo::server::ConnectionOptions{}, frontOf(network));
            TestServer &server = *served.server;
            const QJsonObject session = server.signUp(QStringLiteral("ann@example.com"));
            served.token = session.value(QStringLiteral("access_token")).toString();
            QJsonDocument result = QJsonDocument::fromJson(
                "[" +
                server
                    .post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"), QJsonObject(),
                          served.token)
                    .body +
                "]");
            served.workspace = result.array().first().toString();
            QVERIFY(!served.workspace.isEmpty());
            // This node titled "kept" is what the hostile requests must leave untouched. Without
            // the 201 the later checks for one node would have nothing to rest on.
            QCOMPARE(server
                         .post(QStringLiteral("/rest/v1/nodes"),
                               QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")},
                                           {QStringLiteral("workspace_id"), served.workspace},
                                           {QStringLiteral("title"), QStringLiteral("kept")}},
                               served.token)
                         .status,
                     201);
        }
    }

    // Column order matters: the rows stream their values in the order network, raw, status,
    // closed.
    void hostileRequestsAreAnsweredOnce_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closed");
        for (bool network : {true, false})
            hostileRows(network);
    }

private:
    // Stands in a plain private section, not among the slots, because Qt Test would run a slot as
    // a test of its own.
    void hostileRows(bool network)
    {
        // The id goes in literally, as request() has placeholders for the key and token but none
        // for a workspace.
        const QByteArray workspace = _served[network ? 0 : 1].workspace.toLatin1();
        // Names the row after its front, such as "network: two lengths", and already streams the
        // first column, so a row below gives only the bytes, the status and whether the connection
        // ends.
        const auto newRow = [network](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", network ? "network" : "loopback", name) << network;
        };
        const QByteArray auth = "apikey: {key}\r\nAuthorization: Bearer {token}\r\n";
        // A complete, valid request placed behind a doubtful one. A front that went on reading
        // after its refusal would answer this with a second response, which the test would notice.
        const QByteArray smuggled =
            "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n";

        // Sizes: refused by the announced length, before the body is read.
        newRow("huge announced body, no key")
            << QByteArray("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\n"
                          "Content-Type: application/json\r\n"
                          "Content-Length: 107374182400\r\n\r\n{\"email\":")
            << 413 << true;
        // The length is announced truthfully and the whole body follows at once, so the refusal
        // has to arrive even though the client is still sending.
        newRow("body over the limit")
            << "POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                   "Content-Length: 70000\r\n\r\n" + QByteArray(70000, ' ')
            << 413 << true;
        // The chunk size is hexadecimal: 11170 is 65536 + 4096 + 256 + 112 = 70000 bytes. Chunks
        // announce no total, so the network front finds the excess while reading and answers 413,
        // whereas the loopback front is expected to answer 501 to the chunked coding itself.
        newRow("chunked body over the limit")
            << "POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                   "Transfer-Encoding: chunked\r\n\r\n11170\r\n" + QByteArray(70000, ' ') +
                   "\r\n0\r\n\r\n"
            << (network ? 413 : 501) << true;
        // One header line of a mebibyte, which must bring the status for oversized header fields
        // and not the one for bodies.
        newRow("huge header") << "GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                                     "X-Big: " + QByteArray(1024 * 1024, 'a') + "\r\n\r\n"
                              << 431 << true;

        // Framing: nothing after a doubtful head may be read as a second request.
        newRow("two lengths") << "POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                                     "Content-Length: 2\r\n" +
                                     "Content-Length: " + QByteArray::number(2 + smuggled.size()) +
                                     "\r\n\r\n{}" + smuggled
                              << 400 << true;
        // The two framings disagree about where the body ends. By length it is over after the two
        // bytes "2\r", by chunks only after the zero chunk, so the next request would begin at
        // different places for different readers.
        newRow("length and chunks")
            << "POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                   "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n" +
                   smuggled
            << 400 << true;
        newRow("header line without colon") << "GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                                                   "no colon here\r\n\r\n" + smuggled
                                            << 400 << true;
        // A reader that takes a lone CR for a line end would see a further header line here, and
        // one that does not would see a single value.
        newRow("bare CR in a value")
            << "GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth + "X-A: a\rb\r\n\r\n" + smuggled
            << 400 << true;
        // The explicit length is needed because the text holds a NUL, at which a plain C string
        // would end. It counts the NUL and both line breaks: 6 + 1 + 1 + 4 = 12. Whoever edits
        // such a literal has to count again.
        newRow("NUL in a value") << "GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                                        QByteArray("X-A: a\0b\r\n\r\n", 12) + smuggled
                                 << 400 << true;
        // A reader working with C strings would take the target to end at the NUL and find a valid
        // request, so the NUL must be noticed before that. The 49 bytes run through the line break
        // after the Host line.
        newRow("NUL in the request target")
            << QByteArray("GET /rest/v1/nodes?select=id\0 HTTP/1.1\r\nHost: x\r\n", 49) + auth +
                   "\r\n" + smuggled
            << 400 << true;
        // Here more of the target follows the NUL, so cutting it there would quietly change which
        // columns are asked for. The six bytes of ",title" bring the count to 55.
        newRow("NUL inside the request target")
            << QByteArray("GET /rest/v1/nodes?select=id\0,title HTTP/1.1\r\nHost: x\r\n", 55) +
                   auth + "\r\n" + smuggled
            << 400 << true;
        // A header the data API itself uses, unlike the made-up X-A, so the NUL has to be caught
        // for known names as well.
        newRow("NUL in Prefer") << "GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                                       QByteArray("Prefer: a\0b\r\n\r\n", 15) + smuggled
                                << 400 << true;
        newRow("NUL in a name") << "GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth +
                                       QByteArray("X-\0A: b\r\n\r\n", 11) + smuggled
                                << 400 << true;
        // Every control character but the tab, wherever it stands in a value.
        const QByteArray head = "GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth;
        // At the end of a value a NUL is easily lost, since the value then looks the same as one
        // cut off there by a C string.
        newRow("NUL at the end of a value")
            << head + QByteArray("X-A: ab\0\r\n\r\n", 12) + smuggled << 400 << true;
        // Host is put last, so that the NUL stands directly before the end of the whole head and
        // no further header line follows it.
        newRow("NUL at the end of the last value")
            << "GET /rest/v1/nodes HTTP/1.1\r\n" + auth + QByteArray("Host: x\0\r\n\r\n", 12) << 400
            << true;
        // The value consists of the NUL alone and would look empty to a C string, which is a
        // permitted value.
        newRow("NUL at the end of an empty value")
            << head + QByteArray("X-A:\0\r\n\r\n", 9) + smuggled << 400 << true;
        // The same check on the request line, behind a version that is otherwise valid.
        newRow("NUL after the version")
            << QByteArray("GET /rest/v1/nodes HTTP/1.1\0\r\nHost: x\r\n", 39) + auth + "\r\n"
            << 400 << true;
        newRow("0x01 at the end of a value") << head + "X-A: ab\x01\r\n\r\n" << 400 << true;
        // The space after the escape is needed: a hexadecimal escape takes in every hex digit that
        // follows, so "\x1fb" would be read as one number. The DEL row below has it for the same
        // reason.
        newRow("0x1f inside a value") << head + "X-A: a\x1f b\r\n\r\n" << 400 << true;
        newRow("DEL in a value") << head + "X-A: a\x7f b\r\n\r\n" << 400 << true;
        // The counterpart to the refusals above: a tab inside, blanks at the end and an empty
        // value are all allowed, so a check that is too strict fails here. The connection ends
        // because the request asks for it.
        newRow("tabs and spaces in a value pass")
            << "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\n" + auth +
                   "X-A: a\tb  \t\r\nX-B:\r\nConnection: close\r\n\r\n"
            << 200 << true;
        // The form of the version is right and only its number is unknown, hence 505 and not 400.
        newRow("unknown version") << "GET /rest/v1/nodes HTTP/9.9\r\nHost: x\r\n" + auth + "\r\n"
                                  << 505 << true;
        // A request line of method and target alone, the oldest form of HTTP, is refused as
        // malformed.
        newRow("no version") << QByteArray("GET /rest/v1/nodes\r\n\r\n") << 400 << true;

        // The connection's end as the client asks for it.
        newRow("Connection: close") << "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\n" +
                                           auth + "Connection: close\r\n\r\n"
                                    << 200 << true;
        // In HTTP/1.0 a connection ends after the answer unless the client asks otherwise, and the
        // Host line is not required, so the request carries neither.
        newRow("HTTP/1.0") << "GET /rest/v1/nodes?select=id HTTP/1.0\r\n" + auth + "\r\n"
                           << 200 << true;

        // Refusals of the data API keep the connection.
        const auto withBody = [&](const QByteArray &head, const QByteArray &body) {
            // Takes a request line without its line break and adds Host, the keys and the true
            // length. The length is measured before request() fills in placeholders, so the body
            // must not contain one.
            return head + "\r\nHost: x\r\n" + auth +
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        // Without a filter the change would apply to every node the user may edit. The check for
        // the title "kept" afterwards shows that it applied to none.
        newRow("change without filter")
            << withBody("PATCH /rest/v1/nodes HTTP/1.1", "{\"title\":\"gone\"}") << 400 << false;
        newRow("delete without filter")
            << "DELETE /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n" + auth + "\r\n"
            << 400 << false;
        newRow("lone surrogate") << withBody("POST /rest/v1/nodes HTTP/1.1",
                                             "{\"id\":\"n2\",\"workspace_id\":\"" + workspace +
                                                 "\",\"title\":\"x\\udc00\"}")
                                 << 400 << false;
    }

private slots:
    void hostileRequestsAreAnsweredOnce()
    {
        QFETCH(bool, network);
        QFETCH(QByteArray, raw);
        // Has to come before request(), which takes the key and token from the server chosen here.
        serve(network);
        QFETCH(int, status);
        QFETCH(bool, closed);
        RawClient client(QUrl(_server->url()));
        client.send(request(raw));
        const auto answer = client.next();
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        if (closed) {
            // The answer was already read above, so this covers both faults at once: a hidden
            // second request being answered and a connection left open.
            QVERIFY2(client.closes(), "a second answer or an open connection");
        } else {
            // Kept open, and nothing of the refused request is left on it.
            client.send(request("GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\n"
                                "apikey: {key}\r\nAuthorization: Bearer {token}\r\n\r\n"));
            // Bytes left over from the refused request would be taken for the start of this one
            // and spoil it, so a 200 shows that the refused body was consumed in full.
            const auto next = client.next();
            QVERIFY(next);
            QCOMPARE(next->status, 200);
        }
        // Nothing stored or changed, and others are still served.
        const QJsonArray nodes =
            _server->get(QStringLiteral("/rest/v1/nodes?select=id,title"), _token).array();
        // One node still titled "kept" rules out all three changes the rows attempt: the lone
        // surrogate's insert, the unfiltered change and the unfiltered delete.
        QCOMPARE(nodes.size(), 1);
        QCOMPARE(nodes.first().toObject().value(QStringLiteral("title")).toString(),
                 QStringLiteral("kept"));
    }

    void aBodyThatNeverComesIsGivenUp_data() { fronts(); }

    void aBodyThatNeverComesIsGivenUp()
    {
        QFETCH(bool, network);
        serve(network);
        RawClient client(QUrl(_server->url()));
        // Announces 100 bytes and sends one, so the server is left waiting for the other 99.
        client.send(request("POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\napikey: {key}\r\n"
                            "Authorization: Bearer {token}\r\nContent-Length: 100\r\n\r\n{"));
        // The shared server's idle time-out is 1 s, so four seconds are ample. The connection has
        // to end without an answer, and by the time this wait is over it must already be closed,
        // hence the mere 100 ms below.
        QVERIFY(!client.next(4000));
        QVERIFY(client.closes(100));
        QCOMPARE(nodeCount(), 1);
    }

    void keepAliveAnswersInOrder_data() { fronts(); }

    void keepAliveAnswersInOrder()
    {
        QFETCH(bool, network);
        serve(network);
        RawClient client(QUrl(_server->url()));
        // Both requests leave in one write, before any answer is read. They differ in path so that
        // their statuses, 200 and 404, tell which answer came first.
        const QByteArray one = "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\n"
                               "apikey: {key}\r\nAuthorization: Bearer {token}\r\n\r\n";
        client.send(request(one + "GET /rest/v1/nothing HTTP/1.1\r\nHost: x\r\n"
                                  "apikey: {key}\r\nAuthorization: Bearer {token}\r\n\r\n"));
        QCOMPARE(client.next()->status, 200);
        QCOMPARE(client.next()->status, 404);
    }

    // The network front's; the embedded backend's slots are all its own user's.
    void oneAddressCannotHoldEveryConnection()
    {
        // Idle connections are kept for 30 s.
        TestServer server(true, 30, {}, {}, frontOf(true));
        const QUrl url(server.url());
        // More silent connections than the server has slots, all from 127.0.0.1.
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        // Connecting is only started here. The sockets make progress, and notice being closed,
        // while the event loop runs inside the waiting macro below.
        for (int i = 0; i < 520; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(url.host(), quint16(url.port()));
        }
        const auto closedCount = [&] {
            return std::count_if(silent.begin(), silent.end(), [](const auto &socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        };
        // 520 - 64 = 456 connections have to end, which leaves one address 64 at most. The idle
        // time-out of 30 s is far beyond this wait, so it cannot be what closes them.
        QTRY_VERIFY_WITH_TIMEOUT(closedCount() >= 520 - 64, 5000);
        // Another client is answered at once.
        RawClient other(url, QHostAddress(QStringLiteral("127.0.0.2")));
        other.send("GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\napikey: " +
                   server.anonKey().toLatin1() + "\r\n\r\n");
        const auto answer = other.next(3000);
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
    }

    // Ten addresses reopening sixty connections each, kept alive after their answer, cannot
    // take the slots another client of the network front needs: it is answered at once.
    void aGroupOfAddressesCannotHoldEveryConnection()
    {
        // Idle connections are kept for 30 s.
        TestServer server(true, 30, {}, {}, frontOf(true));
        const QUrl url(server.url());
        const QByteArray ask = "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\napikey: " +
                               server.anonKey().toLatin1() + "\r\n\r\n";
        std::vector<std::unique_ptr<QTcpSocket>> held;
        // The second round opens another 600 connections while those kept from the first are still
        // held, so 1200 are tried in all.
        for (int round = 0; round < 2; ++round) {
            std::vector<std::unique_ptr<QTcpSocket>> fresh;
            for (int address = 0; address < 10; ++address) {
                const QHostAddress from(QStringLiteral("127.0.0.%1").arg(10 + address));
                for (int i = 0; i < 60; ++i) {
                    auto socket = std::make_unique<QTcpSocket>();
                    // Binding must come before connecting, as it sets the source address by which
                    // the server tells its clients apart.
                    QVERIFY(socket->bind(from));
                    socket->connectToHost(url.host(), quint16(url.port()));
                    if (!socket->waitForConnected(2000))
                        continue;
                    socket->write(ask);
                    // No event loop runs between these writes, so the request would stay in the
                    // socket's own buffer without the flush.
                    socket->flush();
                    fresh.push_back(std::move(socket));
                }
            }
            // Each one is answered and kept, or closed unanswered when its address holds its
            // share.
            for (auto &socket : fresh) {
                // Waits only where something can still come. A socket that already has its answer,
                // or is already closed, would use up the time-out for nothing.
                if (socket->bytesAvailable() == 0 &&
                    socket->state() == QAbstractSocket::ConnectedState)
                    socket->waitForReadyRead(2000);
                // An answer alone is not enough: the connection must also still be open to count
                // as held. Sockets that fail either test are closed when `fresh` is destroyed at
                // the end of the round.
                if (socket->bytesAvailable() > 0 &&
                    socket->state() == QAbstractSocket::ConnectedState) {
                    socket->readAll();
                    held.push_back(std::move(socket));
                }
            }
        }
        QVERIFY2(held.size() < 500, qPrintable(QString::number(held.size())));
        // Each address of the group still holds the few a program needs.
        std::vector<int> perAddress(10, 0);
        for (const auto &socket : held)
            ++perAddress[size_t((socket->localAddress().toIPv4Address() & 0xff) - 10)];
        // The limits on the group must not shut its members out, so each of the ten keeps at least
        // eight connections.
        for (int count : perAddress)
            QVERIFY2(count >= 8, qPrintable(QString::number(count)));

        QElapsedTimer timer;
        // Started before the client is created, so the time to connect is measured along with the
        // answer.
        timer.start();
        RawClient other(url, QHostAddress(QStringLiteral("127.0.0.60")));
        other.send(ask);
        const auto answer = other.next(3000);
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }

    // Forty addresses keep more connections open than the network front has slots, each
    // trickling a request head and reopening what is closed; a client holding few is let in at
    // once every time, as the slot a trickling connection holds is taken back for it.
    void aClientHoldingFewIsLetInWhileAddressesTrickle()
    {
        // Client and server share this process, so a connection takes two file descriptors. 640 of
        // them may need 1280, more than the soft limit of 1024 that is common on Linux.
        wexo::server::open_files::raiseToHardLimit();
        TestServer server(true, 30, {}, {}, frontOf(true));
        const QUrl url(server.url());
        const QByteArray trickled = "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\n";
        // 40 addresses with 16 connections each make 640.
        constexpr int addresses = 40;
        constexpr int perAddress = 16;
        std::vector<std::unique_ptr<QTcpSocket>> group(addresses * perAddress);
        // How many bytes of the head each socket has sent, under the same index as in `group`. It
        // goes back to 0 when the socket is reopened, since a new connection starts its head
        // afresh.
        std::vector<int> sent(group.size(), 0);
        // Opens what is closed and sends each open one its next byte.
        const auto trickle = [&] {
            // One pass takes each socket a step further: a closed one is dropped and opened again
            // at once, and an open one sends its next byte. A socket opened in this pass is
            // skipped, because it is not connected yet.
            for (size_t i = 0; i < group.size(); ++i) {
                auto &socket = group[i];
                if (socket && socket->state() == QAbstractSocket::UnconnectedState)
                    socket.reset();
                if (!socket) {
                    socket = std::make_unique<QTcpSocket>();
                    // Sixteen neighbouring indices share an address: index 33 gives 33 / 16 = 2,
                    // thus 127.0.0.102.
                    QVERIFY(socket->bind(
                        QHostAddress(QStringLiteral("127.0.0.%1").arg(100 + int(i) / perAddress))));
                    socket->connectToHost(url.host(), quint16(url.port()));
                    sent[i] = 0;
                    continue;
                }
                // The head has 48 bytes and no blank line, so it is never complete. The test makes
                // 43 passes and the first only opens the socket, so no connection sends more than
                // 42 bytes and none falls silent for want of text.
                if (socket->state() == QAbstractSocket::ConnectedState && sent[i] < trickled.size())
                    socket->write(trickled.mid(sent[i]++, 1));
            }
            // Lets the sockets connect, write and notice being closed, on which the next pass
            // depends.
            QCoreApplication::processEvents();
        };
        for (int round = 0; round < 3; ++round)
            trickle();
        // Measuring starts only when the pressure is real: at least 40 * 8 = 320 of the group must
        // be connected at the same moment.
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(group.begin(), group.end(),
                                               [](const auto &socket) {
                                                   return socket->state() ==
                                                          QAbstractSocket::ConnectedState;
                                               }) >= addresses * 8,
                                 5000);
        qint64 slowest = 0;
        for (int request = 0; request < 40; ++request) {
            // The group moves on before each request, and outside the measured time. Connections
            // the server has taken back are opened again here, so the pressure does not wear off
            // over the 40 requests.
            trickle();
            QElapsedTimer timer;
            timer.start();
            RawClient client(url, QHostAddress(QStringLiteral("127.0.0.250")));
            client.send("GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\napikey: " +
                        server.anonKey().toLatin1() + "\r\n\r\n");
            const auto answer = client.next(3000);
            QVERIFY2(answer, qPrintable(QStringLiteral("request %1 unanswered").arg(request)));
            QCOMPARE(answer->status, 200);
            // The slowest turn is kept, not the average, so a single long wait among many quick
            // ones still fails the test.
            slowest = std::max(slowest, timer.elapsed());
        }
        QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
    }

    void aClientsShareTightensAsSlotsRunOut_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("free");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("a first connection") << 0 << 512 << true;
        // This row and the next hold the same 60 connections. Only the free slots differ, 500
        // against 400, so they show that the share depends on what is left and not on a fixed
        // number.
        QTest::newRow("a heavy client, many slots free") << 60 << 500 << true;
        QTest::newRow("the same client, fewer free") << 60 << 400 << false;
        // The limit is exclusive: a client that holds 64 already gets no further connection,
        // however many slots are free.
        QTest::newRow("over its own limit") << 64 << 512 << false;
        // A client with few connections may take even the last slot, which is what lets newcomers
        // in when the server is nearly full.
        QTest::newRow("a few, one slot left") << 7 << 1 << true;
        QTest::newRow("none left") << 0 << 0 << false;
    }

    void aClientsShareTightensAsSlotsRunOut()
    {
        QFETCH(int, held);
        QFETCH(int, free);
        QFETCH(bool, admitted);
        // The last argument is the limit per client that the row "over its own limit" counts
        // against.
        QCOMPARE(wexo::server::AddressSlots::mayOpen(held, free, 64), admitted);
    }

    void aHeadSentByteByByteIsCutOff_data() { fronts(); }

    void aHeadSentByteByByteIsCutOff()
    {
        QFETCH(bool, network);
        // Declared before the server and therefore destroyed after it, so the directory is still
        // there while the server shuts down.
        QTemporaryDir dir;
        wexo::server::ServerOptions options;
        options.dataDir = dir.path();
        options.headTimeoutSeconds = 1;
        // The options must be complete before the server is built from them, so the front is
        // applied here directly and not handed on as a function.
        frontOf(network)(options);
        wexo::server::WexoServer server(options);
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        RawClient client(server.url());
        // The request line is complete and the first header line never ends, so the head stays
        // unfinished however much is sent.
        client.send("GET /rest/v1/nodes HTTP/1.1\r\n");
        // A byte every 200 ms: never silent long enough for the idle time-out.
        QElapsedTimer clock;
        clock.start();
        bool open = true;
        while (open && clock.elapsed() < 5000) {
            client.send("X");
            // Waiting for the close also sets the pace: each turn lasts up to 200 ms and then
            // sends another byte.
            open = !client.closes(200);
        }
        QVERIFY2(!open, "still open after 5 s");
        // A cut long before the head's limit of 1 s would have some other cause. The 200 ms of
        // slack allow for the clock starting only after the connection was made.
        QVERIFY(clock.elapsed() >= 800);
        // A head that comes at once is answered.
        RawClient prompt(server.url());
        prompt.send("GET /rest/v1/nodes HTTP/1.1\r\nHost: x\r\napikey: " +
                    server.anonKey().toLatin1() + "\r\n\r\n");
        QVERIFY(prompt.next());
    }

    void aPeerHangingUpMidBodyFreesItsSlot_data() { fronts(); }

    void aPeerHangingUpMidBodyFreesItsSlot()
    {
        QFETCH(bool, network);
        TestServer server(true, 30, {}, {},
                          frontOf(network, [](wexo::server::ServerOptions &options) {
                              // The same number as the connections dropped below. If the server
                              // kept the slots of those that hung up, the address would have none
                              // left.
                              options.connectionsPerAddress = 8;
                          }));
        const QUrl url(server.url());
        const QByteArray partial =
            "POST /storage/v1/object/node-files/w/a.bin HTTP/1.1\r\nHost: x\r\n"
            "Content-Length: 100000\r\n\r\n" +
            QByteArray(1000, 'x');
        // Each socket gives up with 1000 of its announced 100000 bytes sent. Waiting for the write
        // first makes sure the server has a begun body, and not just an empty connection, to clear
        // away.
        for (int i = 0; i < 8; ++i) {
            QTcpSocket socket;
            socket.connectToHost(url.host(), quint16(url.port()));
            QVERIFY(socket.waitForConnected(5000));
            socket.write(partial);
            QVERIFY(socket.waitForBytesWritten(5000));
            socket.disconnectFromHost();
        }
        // As many new connections are served and held at once, well within the idle time-out.
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<RawClient>> served;
        // The server notices the hang-ups in its own time, so an attempt that gets no answer is
        // dropped and tried again. Those answered are kept open, so that eight are held together
        // at the end and not one after another. Five seconds are far less than the idle time-out
        // of 30 s, which therefore cannot be what frees the slots.
        while (served.size() < 8 && clock.elapsed() < 5000) {
            auto client = std::make_unique<RawClient>(url);
            client->send("GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\napikey: " +
                         server.anonKey().toLatin1() + "\r\n\r\n");
            if (client->next(1000))
                served.push_back(std::move(client));
        }
        QCOMPARE(served.size(), size_t(8));
    }

    void aTricklingBodyIsEnded_data() { fronts(); }

    void aTricklingBodyIsEnded()
    {
        QFETCH(bool, network);
        TestServer server(true, 30, {}, {},
                          frontOf(network, [](wexo::server::ServerOptions &options) {
                              // With one second of grace and a floor of 1000 bytes per second, the
                              // client below, at about 5 bytes per second, is far too slow.
                              options.bodyGraceSeconds = 1;
                              options.minBodyBytesPerSecond = 1000;
                          }));
        RawClient client(QUrl(server.url()));
        client.send("POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\napikey: " +
                    server.anonKey().toLatin1() + "\r\nContent-Length: 1000\r\n\r\n");
        // A byte every 200 ms: never silent long enough for the idle time-out.
        QElapsedTimer clock;
        clock.start();
        bool open = true;
        while (open && clock.elapsed() < 6000) {
            client.send("x");
            open = !client.closes(200);
        }
        QVERIFY2(!open, "still open after 6 s");
        // The body must get its grace time. Ending well before one second would mean that slow
        // clients are cut off without it.
        QVERIFY(clock.elapsed() >= 800);
        // A body that pauses within its grace time is read whole and answered.
        RawClient prompt(QUrl(server.url()));
        prompt.send("POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\napikey: " +
                    server.anonKey().toLatin1() + "\r\nContent-Length: 2\r\n\r\n{");
        // Half a second of silence is within the grace time of one second, so the pause must do no
        // harm.
        QTest::qWait(500);
        prompt.send("}");
        const auto answer = prompt.next();
        QVERIFY(answer);
        // Any status will do, since the point is that the body was read to its end and not that it
        // was accepted.
        QVERIFY(answer->status != 0);
    }

    void clientsAreCountedByAddressOrNetwork_data()
    {
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("same IPv4") << "10.0.0.1"
                                   << "10.0.0.1" << true;
        QTest::newRow("other IPv4") << "10.0.0.1"
                                    << "10.0.0.2" << false;
        // The addresses agree in their first four groups, 2001:db8:1:2, which are the 64 bits of
        // the network. A user commonly gets such a network whole and could change the rest at
        // will, so it counts as one client.
        QTest::newRow("same /64") << "2001:db8:1:2::1"
                                  << "2001:db8:1:2:ffff:ffff:ffff:fffe" << true;
        QTest::newRow("other /64") << "2001:db8:1:2::1"
                                   << "2001:db8:1:3::1" << false;
        // A socket serving both protocols reports an IPv4 client in this mapped form. The client
        // must not get a second share through it, and the next row shows that mapped addresses are
        // still told apart.
        QTest::newRow("mapped IPv4") << "::ffff:10.0.0.1"
                                     << "10.0.0.1" << true;
        QTest::newRow("mapped other IPv4") << "::ffff:10.0.0.1"
                                           << "10.0.0.2" << false;
        // The first four bytes of a00:1:: are 0a 00 00 01, the very bytes of 10.0.0.1. The two
        // must still get different keys, so the bytes of the address alone are not enough.
        QTest::newRow("IPv4 and IPv6") << "10.0.0.1"
                                       << "a00:1::" << false;
    }

    void clientsAreCountedByAddressOrNetwork()
    {
        QFETCH(QString, one);
        QFETCH(QString, other);
        QFETCH(bool, same);
        // Turns the text into the socket address that clientKey expects. The storage starts
        // zeroed, so the fields not set here hold no stray values.
        const auto key = [](const QString &text) {
            const QHostAddress address(text);
            sockaddr_storage storage{};
            if (address.protocol() == QAbstractSocket::IPv6Protocol) {
                auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
                v6->sin6_family = AF_INET6;
                const Q_IPV6ADDR bytes = address.toIPv6Address();
                std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
            } else {
                auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
                v4->sin_family = AF_INET;
                // Qt gives the IPv4 address in the machine's byte order, while a socket address
                // holds network order. The IPv6 bytes above are in network order already and are
                // copied as they are.
                v4->sin_addr.s_addr = htonl(address.toIPv4Address());
            }
            return wexo::server::AddressSlots::clientKey(reinterpret_cast<sockaddr *>(&storage));
        };
        // Checked first because two empty keys would be equal and let the rows that expect the
        // same client pass for nothing.
        QVERIFY(!key(one).isEmpty());
        QCOMPARE(key(one) == key(other), same);
    }

    void largeBodiesHeldAtOnceAreBounded_data() { fronts(); }

    void largeBodiesHeldAtOnceAreBounded()
    {
        QFETCH(bool, network);
        TestServer server(true, 30, {}, {},
                          frontOf(network, [](wexo::server::ServerOptions &options) {
                              // A single place makes the outcome certain: while one large upload
                              // is under way, any other must be refused.
                              options.largeBodiesAtOnce = 1;
                          }));
        const QString token =
            server.signUp(QStringLiteral("cy@example.com")).value("access_token").toString();
        const QString workspace =
            QJsonDocument::fromJson(
                "[" +
                server
                    .post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"), QJsonObject(),
                          token)
                    .body +
                "]")
                .array()
                .first()
                .toString();
        const QUrl url(server.url());
        const auto head = [&](const QString &name, qint64 length) {
            return "POST /storage/v1/object/node-files/" + workspace.toLatin1() + "/" +
                   name.toLatin1() +
                   " HTTP/1.1\r\nHost: x\r\napikey: " + server.anonKey().toLatin1() +
                   "\r\nAuthorization: Bearer " + token.toLatin1() +
                   "\r\nContent-Type: application/octet-stream\r\n" +
                   "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
        };
        // Two mebibytes are enough to count as a large body here, unlike the five bytes of
        // small.txt further down.
        const QByteArray big(2 * 1024 * 1024, 'b');
        // One large body on its way holds the only place.
        RawClient first(url);
        // The head's only blank line is at its end, so the replacement adds one more header line
        // there.
        first.send(head(QStringLiteral("first.bin"), big.size())
                       .replace("\r\n\r\n", "\r\nExpect: 100-continue\r\n\r\n"));
        // Asked to go on only once its place is taken.
        QCOMPARE(first.next()->status, 100);
        // Half the body is held back, so the upload stays unfinished and keeps its place through
        // all the refusals below.
        first.send(big.left(big.size() / 2));
        // A client that sends its body at once, as most do, still reads the refusal: the body
        // is taken and dropped before the answer, so no reset cuts it off.
        RawClient second(url);
        second.send(head(QStringLiteral("second.bin"), big.size()) + big);
        const auto refused = second.next();
        QVERIFY(refused);
        QCOMPARE(refused->status, 503);
        // The header's name is compared in lower case, as header names may be written either way.
        QVERIFY(refused->head.toLower().contains("retry-after: "));
        QNetworkAccessManager manager;
        // The same refusal as seen by an ordinary HTTP client, which sends its body without asking
        // first. A connection reset during the upload would show here as a missing status or an
        // unread reason.
        QNetworkRequest upload(QUrl(server.url() +
                                    QStringLiteral("/storage/v1/object/node-files/") + workspace +
                                    QStringLiteral("/qt.bin")));
        upload.setRawHeader("apikey", server.anonKey().toLatin1());
        upload.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        upload.setHeader(QNetworkRequest::ContentTypeHeader,
                         QByteArray("application/octet-stream"));
        std::unique_ptr<QNetworkReply> reply(manager.post(upload, big));
        // The reply makes progress only in the event loop, which runs inside wait(), so the signal
        // cannot be missed by connecting to it here.
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
        QCOMPARE(reply->rawHeader("Retry-After"), QByteArray("5"));
        QVERIFY2(reply->readAll().contains("too many uploads"), "the reason is read");
        // Small bodies are not held back.
        RawClient small(url);
        small.send(head(QStringLiteral("small.txt"), 5) + "small");
        QCOMPARE(small.next()->status, 200);
        // The other half completes the first upload. It was neither cut off nor disturbed by the
        // refusals in between.
        first.send(big.mid(big.size() / 2));
        QCOMPARE(first.next()->status, 200);
        // The place is free again once the first is done.
        RawClient third(url);
        third.send(head(QStringLiteral("third.bin"), big.size()) + big);
        QCOMPARE(third.next()->status, 200);
        const auto stored = server.get(QStringLiteral("/storage/v1/object/node-files/") +
                                           workspace + QStringLiteral("/third.bin"),
                                       token);
        QCOMPARE(stored.status, 200);
        // Compares the stored bytes too, since a 200 alone would not show that the whole body had
        // been kept.
        QVERIFY(stored.body == big);
    }

    // Clients without keys announcing the largest uploads are refused before their bodies and
    // take no place for them, and a user holding every place they may leaves the others theirs:
    // a signed-in user's uploads are stored meanwhile.
    void uploadPlacesAreKeptForSignedInUsers_data() { fronts(); }

    void uploadPlacesAreKeptForSignedInUsers()
    {
        QFETCH(bool, network);
        TestServer server(true, 30, {}, {}, frontOf(network));
        const auto [token, workspace] = signedIn(server, QStringLiteral("dee@example.com"));
        const auto [hog, hogWorkspace] = signedIn(server, QStringLiteral("hog@example.com"));
        const QUrl url(server.url());
        // Unlike uploadHead, this can leave out the keys: an empty bearer drops the apikey line as
        // well as the Authorization line.
        const auto upload = [&](const QString &path, const QString &bearer, qint64 length,
                                const QByteArray &more = {}) {
            QByteArray head = "POST /storage/v1/object/node-files/" + path.toLatin1() +
                              " HTTP/1.1\r\nHost: x\r\n";
            if (!bearer.isEmpty())
                head += "apikey: " + server.anonKey().toLatin1() + "\r\nAuthorization: Bearer " +
                        bearer.toLatin1() + "\r\n";
            return head + "Content-Type: application/octet-stream\r\nContent-Length: " +
                   QByteArray::number(length) + "\r\n" + more + "\r\n";
        };
        constexpr qint64 largest = 10 * 1024 * 1024;
        std::vector<std::unique_ptr<RawClient>> held;
        // Only heads are sent here, so a 401 proves that the refusal waits for no body. The
        // connections stay open in `held`, to show that they take no place from the uploads below.
        for (int i = 0; i < 8; ++i) {
            held.push_back(std::make_unique<RawClient>(url));
            held.back()->send(upload(workspace + QStringLiteral("/keyless.bin"), {}, largest));
            const auto refused = held.back()->next();
            QVERIFY(refused);
            QCOMPARE(refused->status, 401);
        }
        int hogPlaces = 0;
        for (int i = 0; i < 8; ++i) {
            held.push_back(std::make_unique<RawClient>(url));
            // With "Expect: 100-continue" the status tells whether a place was given: 100 if so, a
            // final refusal if not. No body follows, so the places given stay taken.
            held.back()->send(upload(hogWorkspace + QStringLiteral("/hog-%1.bin").arg(i), hog,
                                     largest, "Expect: 100-continue\r\n"));
            const auto answer = held.back()->next();
            QVERIFY(answer);
            hogPlaces += answer->status == 100 ? 1 : 0;
        }
        // The user must get some places but not all eight asked for. The exact share is left open
        // here.
        QVERIFY2(hogPlaces > 0 && hogPlaces < 8, qPrintable(QString::number(hogPlaces)));
        const QByteArray file(2'000'000, 'f');
        // Both uploads are sent before either answer is read, so the signed-in user needs room for
        // two at the same time.
        std::vector<std::unique_ptr<RawClient>> uploads;
        for (int i = 0; i < 2; ++i) {
            uploads.push_back(std::make_unique<RawClient>(url));
            uploads.back()->send(
                upload(workspace + QStringLiteral("/file-%1.bin").arg(i), token, file.size()) +
                file);
        }
        for (auto &client : uploads) {
            const auto stored = client->next();
            QVERIFY(stored);
            QCOMPARE(stored->status, 200);
        }
        const auto read = server.get(
            QStringLiteral("/storage/v1/object/node-files/%1/file-1.bin").arg(workspace), token);
        QCOMPARE(read.status, 200);
        QVERIFY(read.body == file);
    }

    // Guests cost nothing but the public key: one address makes 30 an hour, as the hosted
    // platform allows, and all guests together hold half of the places for large bodies, so a
    // signed-in user's upload is stored while slow guest uploads hold theirs.
    void guestsAreLimitedAndLeaveUsersTheirPlaces_data() { fronts(); }

    void guestsAreLimitedAndLeaveUsersTheirPlaces()
    {
        QFETCH(bool, network);
        TestServer server(true, 30, {}, {}, frontOf(network));
        const QUrl url(server.url());
        const QByteArray key = server.anonKey().toLatin1();
        // An empty JSON object as the signup makes a guest. A missing answer becomes a default
        // Answer, so an empty result is never dereferenced.
        const auto guestFrom = [&](const QString &address) {
            RawClient client(url, QHostAddress(address));
            client.send("POST /auth/v1/signup HTTP/1.1\r\nHost: x\r\napikey: " + key +
                        "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
            return client.next().value_or(Answer{});
        };
        QStringList guests;
        for (int i = 0; i < 30; ++i) {
            const Answer made = guestFrom(QStringLiteral("127.0.0.5"));
            QCOMPARE(made.status, 200);
            guests.append(QJsonDocument::fromJson(made.body)["access_token"].toString());
        }
        const Answer refused = guestFrom(QStringLiteral("127.0.0.5"));
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.body.contains("over_request_rate_limit"));
        QCOMPARE(guestFrom(QStringLiteral("127.0.0.6")).status, 200);

        constexpr qint64 largest = 10 * 1024 * 1024;
        const auto upload = [&](const QString &path, const QString &bearer, qint64 length,
                                const QByteArray &more = {}) {
            return uploadHead(server, path, bearer, length, more);
        };
        // Four guests each start four slow uploads of the largest file.
        std::vector<std::unique_ptr<RawClient>> slow;
        int guestPlaces = 0;
        // 4 guests with 4 uploads each make 16 attempts. Spreading them over several guests
        // matters, as one user's own share would otherwise end the run before the share of all
        // guests does.
        for (int guest = 0; guest < 4; ++guest) {
            for (int i = 0; i < 4; ++i) {
                slow.push_back(std::make_unique<RawClient>(url));
                slow.back()->send(upload(QStringLiteral("w/g%1-%2.bin").arg(guest).arg(i),
                                         guests[guest], largest, "Expect: 100-continue\r\n"));
                const auto answer = slow.back()->next();
                QVERIFY(answer);
                if (answer->status == 100) {
                    ++guestPlaces;
                    // A few bytes begin the body and leave it far from its 10 MiB, so the place
                    // stays taken while the user's upload runs.
                    slow.back()->send(QByteArray(600, 'g'));
                } else {
                    QCOMPARE(answer->status, 503);
                }
            }
        }
        // Compared exactly: fewer would turn guests away without need, and more would eat into the
        // places meant for users. The 8 passed here stands for the places the server has by
        // default.
        QCOMPARE(guestPlaces, wexo::server::BodyPlaces::guestShare(8));
        const auto [token, workspace] = signedIn(server, QStringLiteral("ulla@example.com"));
        const QByteArray file(2'000'000, 'u');
        RawClient user(url);
        // Sent while the guests' uploads are still open in `slow`, so a 200 means that a place was
        // left over for the user.
        user.send(upload(workspace + QStringLiteral("/report.bin"), token, file.size()) + file);
        const auto stored = user.next();
        QVERIFY(stored);
        QCOMPARE(stored->status, 200);
        const auto read = server.get(
            QStringLiteral("/storage/v1/object/node-files/%1/report.bin").arg(workspace), token);
        QCOMPARE(read.status, 200);
        QVERIFY(read.body == file);
        // An hour after the first, the address may start guests again.
        server.advance(60 * 60 + 1);
        // The clock was moved 3601 s ahead, one second past the hour, so the 30 guests made
        // earlier no longer count against this address.
        QCOMPARE(guestFrom(QStringLiteral("127.0.0.5")).status, 200);
    }

    // A large body that comes slower than the floor for large bodies loses its connection and
    // its place once its grace time is over; an ordinary body at that pace is still read.
    void aSlowLargeBodyLosesItsPlace_data() { fronts(); }

    void aSlowLargeBodyLosesItsPlace()
    {
        QFETCH(bool, network);
        TestServer server(true, 30, {}, {},
                          frontOf(network, [](wexo::server::ServerOptions &options) {
                              // One place in all, so the last upload of this test can succeed only
                              // if the slow one has lost it. The two floors lie far apart, 100 and
                              // 100,000 bytes per second, so that one pace can satisfy the first
                              // and miss the second.
                              options.largeBodiesAtOnce = 1;
                              options.bodyGraceSeconds = 1;
                              options.minBodyBytesPerSecond = 100;
                              options.largeBodyMinBytesPerSecond = 100'000;
                          }));
        const auto [token, workspace] = signedIn(server, QStringLiteral("vera@example.com"));
        const QUrl url(server.url());
        const auto head = [&](const QString &name, qint64 length, const QByteArray &more = {}) {
            return uploadHead(server, workspace + u'/' + name, token, length, more);
        };
        RawClient trickle(url);
        trickle.send(head(QStringLiteral("slow.bin"), 2'000'000, "Expect: 100-continue\r\n"));
        // The 100 confirms that the slow upload holds the only place before its pace is measured.
        QCOMPARE(trickle.next()->status, 100);
        RawClient ordinary(url);
        // Half of the 400 bytes go out at once and the rest only after the grace time, to show
        // that the strict floor does not apply to a small body.
        ordinary.send(head(QStringLiteral("small.txt"), 400) + QByteArray(200, 'o'));
        // 200 bytes every 200 ms: never silent, and far above the ordinary floor.
        QElapsedTimer clock;
        clock.start();
        bool open = true;
        while (open && clock.elapsed() < 5000) {
            // 200 bytes per turn of 200 ms are about 1000 per second: ten times the ordinary floor
            // and a hundredth of the one for large bodies.
            trickle.send(QByteArray(200, 's'));
            open = !trickle.closes(200);
        }
        QVERIFY2(!open, "the slow large body still holds its place after 5 s");
        QVERIFY(clock.elapsed() >= 800);
        // The ordinary body, at its own slow pace, is read whole past its grace time.
        QTest::qWait(int(std::max<qint64>(0, 1500 - clock.elapsed())));
        ordinary.send(QByteArray(200, 'o'));
        QCOMPARE(ordinary.next()->status, 200);
        const QByteArray file(2'000'000, 'f');
        RawClient next(url);
        next.send(head(QStringLiteral("next.bin"), file.size()) + file);
        // With only one place on this server, a 200 shows that the slow upload's place was given
        // back.
        QCOMPARE(next.next()->status, 200);
    }

    void aUserHoldsPlacesWhileOthersAreLeft_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("free");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the first") << 0 << 8 << true;
        // A user who holds as many places as are left gets no further one, although four are free.
        QTest::newRow("half of the places") << 4 << 4 << false;
        // A user who holds nothing may take the last place, so one user's uploads cannot shut out
        // another's first.
        QTest::newRow("another user, the last place") << 0 << 1 << true;
        QTest::newRow("none left") << 0 << 0 << false;
    }

    void aUserHoldsPlacesWhileOthersAreLeft()
    {
        QFETCH(int, held);
        QFETCH(int, free);
        QFETCH(bool, taken);
        QCOMPARE(wexo::server::BodyPlaces::mayHold(held, free), taken);
    }

    // 560 keyless bodies of 1 MiB from 70 addresses at once are refused unread: the process
    // grows by a few MiB at its peak, not by the bodies, and keeps nothing of them.
    void keylessBodiesLeaveNoMemoryBehind_data() { fronts(); }

    void keylessBodiesLeaveNoMemoryBehind()
    {
        QFETCH(bool, network);
        // 560 connections with both ends in this process may need 1120 file descriptors.
        wexo::server::open_files::raiseToHardLimit();
        // The programs' own limit, which each body stays within.
        TestServer server(true, 30, {}, {},
                          frontOf(network, [](wexo::server::ServerOptions &options) {
                              // The bodies are exactly this long, so their size is allowed and the
                              // missing key is what gets them refused.
                              options.maxBodyBytes = 1024 * 1024;
                          }));
        const QUrl url(server.url());
        const QByteArray sent =
            "POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\n"
            "Content-Type: application/json\r\nContent-Length: 1048576\r\n\r\n" +
            QByteArray(1024 * 1024, ' ');
        // The peak counts from here.
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY(refs.open(QIODevice::WriteOnly) && refs.write("5") == 1);
        // QFile buffers the write, so the reset reaches the kernel at the latest here. That has to
        // happen before the starting value is read.
        refs.close();
        // Read after `sent` was built, so the one buffer all the clients send from is part of the
        // starting value and does not count as growth.
        const qint64 before = residentKiB();
        // Plain sockets are used because QTcpSocket would buffer unsent bytes in this process, and
        // the measure could not tell them from the server's memory.
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(url.port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // `sockets` and `written` share their index, so an entry is always added to both and none
        // is ever removed.
        std::vector<pollfd> sockets;
        std::vector<qsizetype> written;
        for (int address = 0; address < 70; ++address) {
            for (int i = 0; i < 8; ++i) {
                const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                QVERIFY(socket >= 0);
                sockaddr_in from{};
                from.sin_family = AF_INET;
                from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 10 + quint32(address));
                if (::bind(socket, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0 ||
                    ::connect(socket, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
                    ::close(socket);
                    continue;
                }
                ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
                // Only room for writing is asked for. poll reports errors and hang-ups in any
                // case.
                sockets.push_back({socket, POLLOUT, 0});
                written.push_back(0);
            }
        }
        // A few failed connections out of 560 are tolerated, but too few bodies would make the
        // memory check meaningless.
        QVERIFY(sockets.size() > 500);
        // Each sends all of its body but the last byte, and holds it there, unless the server
        // ends the connection first.
        const qsizetype held = sent.size() - 1;
        QElapsedTimer timer;
        timer.start();
        // `left` counts the sockets still sending. A socket leaves the count once, when it is
        // closed or has sent all it may, and after 20 s the loop ends regardless.
        for (qsizetype left = qsizetype(sockets.size()); left > 0 && timer.elapsed() < 20000;) {
            if (::poll(sockets.data(), sockets.size(), 200) <= 0)
                continue;
            for (size_t i = 0; i < sockets.size(); ++i) {
                // Skips closed sockets, finished ones and those with nothing to report. The test
                // for finished ones is needed because poll still reports a hang-up on them, which
                // would take them off the count a second time.
                if (sockets[i].fd < 0 || sockets[i].events == 0 || sockets[i].revents == 0)
                    continue;
                // MSG_NOSIGNAL turns writing to a connection the server has closed into an error.
                // Otherwise the signal SIGPIPE would end the whole test process.
                const ssize_t out = ::send(sockets[i].fd, sent.constData() + written[i],
                                           size_t(held - written[i]), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (out > 0)
                    written[i] += out;
                // EAGAIN only means that the socket's buffer is full, so the socket stays in the
                // list and is tried again after the next poll.
                if ((out < 0 && errno != EAGAIN) || (sockets[i].revents & (POLLERR | POLLHUP))) {
                    ::close(sockets[i].fd);
                    // poll passes over negative descriptors, so the entry can stay where it is and
                    // the indices keep matching.
                    sockets[i].fd = -1;
                    --left;
                } else if (written[i] == held) {
                    // Asks for nothing more but leaves the connection open, one byte short of its
                    // end, so the server has to hold or drop what it received.
                    sockets[i].events = 0;
                    --left;
                }
            }
        }
        // The server reads what they sent as it comes; there is no word for when it has read it
        // all, so the peak is taken after a while.
        QTest::qWait(1000);
        for (const pollfd &socket : sockets) {
            if (socket.fd >= 0)
                ::close(socket.fd);
        }
        // The peak outlasts the closing of the sockets above, so reading it here still covers the
        // time when all of them were open.
        const qint64 peak = residentKiB("VmHWM:") - before;
        // 48 * 1024 KiB are 48 MiB, against about 560 MiB if every body had been kept.
        QVERIFY2(peak < 48 * 1024, qPrintable(QStringLiteral("%1 KiB more at the peak").arg(peak)));
        // What the front held for them is let go as it notices them gone.
        QTRY_VERIFY2_WITH_TIMEOUT(
            residentKiB() - before < 48 * 1024,
            qPrintable(QStringLiteral("%1 KiB more").arg(residentKiB() - before)), 10000);
        // And it still serves.
        QCOMPARE(server.get(QStringLiteral("/rest/v1/nodes?select=id")).status, 200);
    }
};

// The class has Q_OBJECT in a .cpp file, so the output of moc is included below, after the
// definition it needs.
WEXO_TEST_GUILESS_MAIN(TestHttpFront)
#include "tst_http_front.moc"
