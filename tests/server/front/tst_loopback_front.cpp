/*
 * Drives the backend's HTTP front with raw bytes over sockets, so that a test decides what is
 * written and when. The server, its user's token and the workspace are made once in initTestCase
 * and shared by the tests that follow; the small builders turn them into request text and work
 * only after it. A test opens its own connections, writes heads and bodies whole, in pieces or not
 * at all, and checks statuses, their order and whether the connection ends. Rows inserted by one
 * test stay for the later ones.
 */
#include "raw_client.h"
#include "test_registry.h"
#include "test_server.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>

using raw_client::RawClient;

// The embedded backend's own front over a socket: a connection serves its requests one after
// another, a body arrives in as many pieces as the client writes, a refusal comes before the
// body it refuses, a client too slow for its deadlines loses its connection, and another user
// of the machine is not served at all.
class TestLoopbackFront : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestServer> _server;
    QString _token;
    QString _workspace;

    // What comes in more must be complete header lines, each with its own CRLF: without it, the
    // last CRLF here would only end that line, and the head would still lack its closing empty
    // line.
    QByteArray head(const QByteArray &line, const QByteArray &more = {}) const
    {
        return line + " HTTP/1.1\r\nHost: x\r\napikey: " + _server->anonKey().toLatin1() +
               "\r\nAuthorization: Bearer " + _token.toLatin1() + "\r\n" + more + "\r\n";
    }

    QByteArray nodeBody(const QString &id) const
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("workspace_id"), _workspace},
                                         {QStringLiteral("title"), QStringLiteral("t")}})
            .toJson(QJsonDocument::Compact);
    }

    // Gives the head alone, with the length counted from body; the caller sends the body itself
    // and can so split it or hold it back.
    QByteArray post(const QByteArray &body, const QByteArray &more = {}) const
    {
        return head("POST /rest/v1/nodes",
                    "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + more);
    }

private slots:
    void initTestCase()
    {
        // Short deadlines, so that the slow clients below are cut off within a test.
        _server = std::make_unique<TestServer>(
            true, 1, wexo::server::OutboundOptions{}, wexo::server::ConnectionOptions{},
            [](wexo::server::ServerOptions &options) { options.headTimeoutSeconds = 1; });
        _token = _server->signUp(QStringLiteral("lee@example.com"))
                     .value(QStringLiteral("access_token"))
                     .toString();
        // The call answers with a bare JSON string. Wrapped in brackets, "abc" becomes ["abc"], an
        // array that QJsonDocument reads, and its first element is the id; an answer of another
        // kind ends as an empty string.
        _workspace = QJsonDocument::fromJson(
                         "[" +
                         _server
                             ->post(QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"),
                                    QJsonObject(), _token)
                             .body +
                         "]")
                         .array()
                         .first()
                         .toString();
        QVERIFY(!_workspace.isEmpty());
    }

    void oneConnectionServesRequestsInTurn()
    {
        RawClient client(_server->url());
        for (int i = 0; i < 3; ++i) {
            client.send(head("GET /rest/v1/nodes?select=id"));
            const auto answer = client.next();
            QVERIFY(answer);
            QCOMPARE(answer->status, 200);
            // HTTP leaves the case of header names open, hence the lower case. The length marks
            // the end of the answer without closing the connection.
            QVERIFY(answer->head.toLower().contains("content-length: "));
            QVERIFY(!answer->head.toLower().contains("connection: close"));
        }
        QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    }

    void aBodyArrivesInPieces()
    {
        RawClient client(_server->url());
        const QByteArray body = nodeBody(QStringLiteral("pieces"));
        // The head announces the full length while five bytes of the body come with it, so the
        // front has to keep them until the rest arrives.
        client.send(post(body) + body.left(5));
        QVERIFY(!client.next(300)); // nothing is answered before the body is whole
        client.send(body.mid(5));
        const auto answer = client.next();
        QVERIFY(answer);
        QCOMPARE(answer->status, 201);
    }

    void requestsSentAtOnceAreAnsweredInOrder()
    {
        RawClient client(_server->url());
        const QByteArray body = nodeBody(QStringLiteral("in-order"));
        // The body must follow its own head directly: its Content-Length is what tells the front
        // where the next request begins.
        client.send(head("GET /rest/v1/nodes?select=id") + post(body) + body +
                    head("GET /rest/v1/nothing") + head("GET /rest/v1/nodes?id=eq.in-order"));
        // Neighbouring statuses differ, so a swapped pair would show. The last query finds its row
        // only if the insert before it was carried out first.
        QCOMPARE(client.next()->status, 200);
        QCOMPARE(client.next()->status, 201);
        QCOMPARE(client.next()->status, 404);
        const auto last = client.next();
        QVERIFY(last);
        QCOMPARE(last->status, 200);
        QVERIFY(last->body.contains("in-order"));
    }

    void aClientWaitingToSendIsAnsweredFirst()
    {
        const QByteArray body = nodeBody(QStringLiteral("continued"));
        RawClient client(_server->url());
        client.send(post(body, "Expect: 100-continue\r\n"));
        // The interim 100 is read as an answer of its own; the final status comes after the body.
        QCOMPARE(client.next()->status, 100);
        client.send(body);
        QCOMPARE(client.next()->status, 201);

        // Refused before the body is sent, and the connection ended.
        RawClient tooLarge(_server->url());
        // 70000 bytes are announced and none sent, so the refusal rests on the announced length
        // alone and takes the place of the 100.
        tooLarge.send(
            head("POST /rest/v1/nodes", "Content-Length: 70000\r\nExpect: 100-continue\r\n"));
        const auto refused = tooLarge.next();
        QVERIFY(refused);
        QCOMPARE(refused->status, 413);
        QVERIFY(refused->head.toLower().contains("connection: close"));
        QVERIFY(tooLarge.closes());
    }

    void slowClientsLoseTheirConnection_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("a head never finished") << QByteArray("GET /rest/v1/nodes HTTP/1.1\r\n");
        QTest::newRow("nothing at all") << QByteArray();
        // Ten bytes are announced and one is sent. The token is ready here, as Qt Test runs
        // initTestCase before the data functions.
        QTest::newRow("a body never finished")
            << head("POST /rest/v1/nodes", "Content-Length: 10\r\n") + "{";
    }

    void slowClientsLoseTheirConnection()
    {
        QFETCH(QByteArray, sent);
        RawClient client(_server->url());
        QSignalSpy gone(&client.socket(), &QTcpSocket::disconnected);
        if (!sent.isEmpty())
            client.send(sent);
        QVERIFY(gone.wait(5000));
        // Bytes received before a disconnect stay readable in the socket, so zero means that no
        // error answer was left there.
        QCOMPARE(client.socket().bytesAvailable(), 0);
    }

    // Another user's connections, more of them than the front has slots, are each closed
    // unanswered as they come, and the owner is answered while they are all still open on the
    // other side.
    void anotherUserIsClosedOutWithoutASlot()
    {
        if (::geteuid() != 0)
            QSKIP("acting as another user of the machine needs root");
        const QUrl url(_server->url());
        // Made before the fork: the child of a threaded process may not allocate.
        const QByteArray ask = head("GET /rest/v1/nodes?select=id");
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(url.port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        constexpr int attempts = 600;
        // Carries the four counts from the child to the parent.
        std::array<int, 2> report{};
        // Nothing is written to this one. The child blocks reading it, its sockets still open,
        // until the parent closes the write end.
        std::array<int, 2> release{};
        QVERIFY(::pipe(report.data()) == 0 && ::pipe(release.data()) == 0);
        const pid_t child = ::fork();
        // The child closes its own copy of the release pipe's write end, or its read further down
        // would never see the end of file. It leaves by _exit, so that no cleanup of the parent's
        // objects runs twice.
        if (child == 0) {
            ::close(report[0]);
            ::close(release[1]);
            // As nobody: how many connections were closed unanswered, answered, not made, and
            // left open.
            std::array<int, 4> counts{};
            const rlimit files{4096, 4096};
            // The order matters: raising the limit and changing groups need root, which setuid
            // gives up, so setuid comes last. A failure exits without a report, and the parent
            // reads an end of file.
            if (::setrlimit(RLIMIT_NOFILE, &files) != 0 || ::setgroups(0, nullptr) != 0 ||
                ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            std::array<pollfd, attempts> sockets{};
            int pending = 0;
            for (pollfd &socket : sockets) {
                socket.fd = ::socket(AF_INET, SOCK_STREAM, 0);
                socket.events = POLLIN;
                if (socket.fd < 0 ||
                    ::connect(socket.fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
                    ++counts[2];
                    // poll passes over negative descriptors, so a connection that was not made is
                    // not waited for.
                    socket.fd = -1;
                    continue;
                }
                ::send(socket.fd, ask.constData(), size_t(ask.size()), MSG_NOSIGNAL);
                ++pending;
            }
            // Polled descriptors turn negative once heard from, and are passed over. The bound is
            // a time, not a count of polls: each poll may hear only a few of them.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (pending > 0 && std::chrono::steady_clock::now() < giveUp) {
                // The short timeout brings the loop back to its deadline even when nothing
                // happens.
                if (::poll(sockets.data(), sockets.size(), 100) <= 0)
                    continue;
                for (pollfd &socket : sockets) {
                    if (socket.fd < 0 || socket.revents == 0)
                        continue;
                    char byte = 0;
                    // A byte read means an answer. An end of file gives 0 and a reset gives -1,
                    // and both count as closed unanswered.
                    ++counts[::recv(socket.fd, &byte, 1, MSG_DONTWAIT) > 0 ? 1 : 0];
                    // Subtracting one makes descriptor 0 negative too: 7 becomes -8, 0 becomes -1.
                    // It is not closed, so this side of the connection stays open.
                    socket.fd = -socket.fd - 1;
                    --pending;
                }
            }
            // What is still pending at the deadline was left open; the four counts add up to the
            // 600 attempts.
            counts[3] = pending;
            [[maybe_unused]] const auto written = ::write(report[1], counts.data(), sizeof counts);
            char done = 0;
            [[maybe_unused]] const auto waited = ::read(release[0], &done, 1);
            ::_exit(0);
        }
        QVERIFY(child > 0);
        ::close(report[1]);
        ::close(release[0]);
        std::array<int, 4> counts{-1, -1, -1, -1};
        // Blocks until the child reports or exits: with the parent's write end closed, an early
        // exit gives an end of file and reported is false.
        const bool reported = ::read(report[0], counts.data(), sizeof counts) == sizeof counts;
        // Asked while the child still waits on the release pipe and holds its sockets.
        RawClient owner(url);
        owner.send(ask);
        const auto answer = owner.next(3000);
        ::close(release[1]);
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Checked only after the child is released and reaped, since a failing check returns at
        // once and would leave it waiting.
        QVERIFY2(reported, "the other user's client reported nothing");
        QVERIFY2(counts[0] == attempts,
                 qPrintable(QStringLiteral("%1 closed, %2 answered, %3 not made, %4 left open")
                                .arg(counts[0])
                                .arg(counts[1])
                                .arg(counts[2])
                                .arg(counts[3])));
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
    }

    void anIdleConnectionIsClosedAfterItsAnswer()
    {
        RawClient client(_server->url());
        QSignalSpy gone(&client.socket(), &QTcpSocket::disconnected);
        client.send(head("GET /rest/v1/nodes?select=id"));
        QCOMPARE(client.next()->status, 200);
        // Nothing more is sent after the answer, so the close comes from the server's side.
        QVERIFY(gone.wait(5000));
    }
};

WEXO_TEST_GUILESS_MAIN(TestLoopbackFront)
#include "tst_loopback_front.moc"
