#include "outbound/connector.h"
#include "outbound/host_resolver.h"
#include "outbound/outbound_error.h"
#include "test_registry.h"
#include "test_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <mutex>

using namespace wexo::server;

namespace {

// Names resolve to what the test says; nothing leaves the machine.
class PlantedResolver : public HostResolver
{
public:
    QList<QHostAddress> resolve(const QString &host, QString *error) override
    {
        const std::lock_guard lock(mutex);
        if (!names.contains(host))
            *error = QStringLiteral("host not found");
        return names.value(host);
    }
    std::mutex mutex;
    QHash<QString, QList<QHostAddress>> names;
};

// Records where a connection would have gone, and goes nowhere.
class RecordingConnector : public Connector
{
public:
    std::unique_ptr<OutboundStream> open(const Endpoint &endpoint, const OutboundOptions &,
                                         QDeadlineTimer) override
    {
        const std::lock_guard lock(mutex);
        calls.append(endpoint);
        throw OutboundError::connection(QStringLiteral("recorded"));
    }
    std::mutex mutex;
    QList<Endpoint> calls;
};

} // namespace

// The standalone server refuses users' servers inside its own networks: every address a name
// resolves to is checked, and a connection only ever goes to a checked address. Nothing here
// leaves the machine: refused names never reach a connection.
class TestAddressRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesInwardAddresses_data();
    void refusesInwardAddresses();
    void connectsToTheCheckedAddressUnderItsName();

private:
    QJsonObject test(const QString &host);

    std::shared_ptr<PlantedResolver> _resolver = std::make_shared<PlantedResolver>();
    std::shared_ptr<RecordingConnector> _connector = std::make_shared<RecordingConnector>();
    std::unique_ptr<TestServer> _server;
    QString _token;
};

void TestAddressRules::initTestCase()
{
    OutboundOptions outbound;
    outbound.resolver = _resolver;
    outbound.connector = _connector;
    _server = std::make_unique<TestServer>(true, 30, outbound);
    _token = _server->signUp(QStringLiteral("owner@example.com"))[u"access_token"].toString();
}

QJsonObject TestAddressRules::test(const QString &host)
{
    return _server
        ->post(
            QStringLiteral("/functions/v1/caldav-proxy"),
            QJsonObject{{QStringLiteral("action"), QStringLiteral("test")},
                        {QStringLiteral("serverUrl"), QStringLiteral("https://%1/dav/").arg(host)},
                        {QStringLiteral("username"), QStringLiteral("alice")},
                        {QStringLiteral("password"), QStringLiteral("pw")}},
            _token)
        .object();
}

void TestAddressRules::refusesInwardAddresses_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("private") << QStringList{QStringLiteral("10.0.0.1")};
    QTest::newRow("cloud metadata") << QStringList{QStringLiteral("169.254.169.254")};
    QTest::newRow("loopback as IPv4-mapped IPv6")
        << QStringList{QStringLiteral("::ffff:127.0.0.1")};
    QTest::newRow("loopback") << QStringList{QStringLiteral("127.0.0.1")};
    QTest::newRow("IPv6 loopback") << QStringList{QStringLiteral("::1")};
    QTest::newRow("unspecified") << QStringList{QStringLiteral("0.0.0.0")};
    QTest::newRow("multicast") << QStringList{QStringLiteral("224.0.0.251")};
    QTest::newRow("IPv6 link-local") << QStringList{QStringLiteral("fe80::1")};
    QTest::newRow("IPv6 unique local") << QStringList{QStringLiteral("fd12:3456::1")};
    QTest::newRow("private 192.168") << QStringList{QStringLiteral("192.168.1.20")};
    QTest::newRow("one inward address among public ones")
        << QStringList{QStringLiteral("93.184.216.34"), QStringLiteral("172.16.5.4")};
}

void TestAddressRules::refusesInwardAddresses()
{
    QFETCH(QStringList, addresses);
    const QString host = QStringLiteral("calendar.example.com");
    {
        const std::lock_guard lock(_resolver->mutex);
        QList<QHostAddress> list;
        for (const QString &address : addresses)
            list.append(QHostAddress(address));
        _resolver->names.insert(host, list);
    }
    const QJsonObject answer = test(host);
    QCOMPARE(answer.value(u"success"), QJsonValue(false));
    QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_server_not_allowed"));
    // An address written into the URL is checked the same way.
    if (addresses.size() == 1 && !addresses.first().contains(u':'))
        QCOMPARE(test(addresses.first()).value(u"message").toString(),
                 QStringLiteral("conn_server_not_allowed"));
    const std::lock_guard lock(_connector->mutex);
    QVERIFY2(_connector->calls.isEmpty(), "a refused address was connected to");
}

// The calendar's connection goes to the address the server checked, under the name the user
// gave (TLS asks for that name), whatever the system's resolver would say of it.
void TestAddressRules::connectsToTheCheckedAddressUnderItsName()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QByteArray hello;
    int connections = 0;
    connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        QTcpSocket *socket = listener.nextPendingConnection();
        ++connections;
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            hello += socket->readAll();
            socket->disconnectFromHost();
        });
    });
    const QString host = QStringLiteral("calendar.invalid");
    {
        const std::lock_guard lock(_resolver->mutex);
        _resolver->names.insert(host, {QHostAddress(QHostAddress::LocalHost)});
    }
    OutboundOptions outbound;
    outbound.resolver = _resolver;
    outbound.allowPrivateAddresses = true;
    outbound.overallTimeoutMs = 5000;
    TestServer server(true, 30, outbound);
    const QString token =
        server.signUp(QStringLiteral("pinned@example.com"))[u"access_token"].toString();
    const QJsonObject answer =
        server
            .post(QStringLiteral("/functions/v1/caldav-proxy"),
                  QJsonObject{
                      {QStringLiteral("action"), QStringLiteral("test")},
                      {QStringLiteral("serverUrl"),
                       QStringLiteral("https://%1:%2/dav/").arg(host).arg(listener.serverPort())},
                      {QStringLiteral("username"), QStringLiteral("alice")},
                      {QStringLiteral("password"), QStringLiteral("pw")}},
                  token)
            .object();
    QCOMPARE(answer.value(u"message").toString(), QStringLiteral("conn_error"));
    QCOMPARE(connections, 1);
    // The TLS greeting names the host it wants.
    QVERIFY2(hello.contains(host.toLatin1()), hello.toHex().constData());
}

WEXO_TEST_GUILESS_MAIN(TestAddressRules)
#include "tst_address_rules.moc"
