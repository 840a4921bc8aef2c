#include "raw_client.h"
#include "test_registry.h"
#include "test_server.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using raw_client::RawClient;

// The embedded backend's own front over a socket: a connection serves its requests one after
// another, a body arrives in as many pieces as the client writes, a refusal comes before the
// body it refuses, and a client too slow for its deadlines loses its connection.
class TestLoopbackFront : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestServer> _server;
    QString _token;
    QString _workspace;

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
            QVERIFY(answer->head.toLower().contains("content-length: "));
            QVERIFY(!answer->head.toLower().contains("connection: close"));
        }
        QCOMPARE(client.socket().state(), QAbstractSocket::ConnectedState);
    }

    void aBodyArrivesInPieces()
    {
        RawClient client(_server->url());
        const QByteArray body = nodeBody(QStringLiteral("pieces"));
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
        client.send(head("GET /rest/v1/nodes?select=id") + post(body) + body +
                    head("GET /rest/v1/nothing") + head("GET /rest/v1/nodes?id=eq.in-order"));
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
        QCOMPARE(client.next()->status, 100);
        client.send(body);
        QCOMPARE(client.next()->status, 201);

        // Refused before the body is sent, and the connection ended.
        RawClient tooLarge(_server->url());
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
        QTest::newRow("a body never finished")
            << QByteArray("POST /rest/v1/nodes HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n{");
    }

    void slowClientsLoseTheirConnection()
    {
        QFETCH(QByteArray, sent);
        RawClient client(_server->url());
        QSignalSpy gone(&client.socket(), &QTcpSocket::disconnected);
        if (!sent.isEmpty())
            client.send(sent);
        QVERIFY(gone.wait(5000));
        QCOMPARE(client.socket().bytesAvailable(), 0);
    }

    void anIdleConnectionIsClosedAfterItsAnswer()
    {
        RawClient client(_server->url());
        QSignalSpy gone(&client.socket(), &QTcpSocket::disconnected);
        client.send(head("GET /rest/v1/nodes?select=id"));
        QCOMPARE(client.next()->status, 200);
        QVERIFY(gone.wait(5000));
    }
};

WEXO_TEST_GUILESS_MAIN(TestLoopbackFront)
#include "tst_loopback_front.moc"
