// Stored pictures of the backend's own storage shown from the backend that runs now.
#include "files/storage_address.h"
#include "test_registry.h"

#include <QTest>

// resolve() runs once for each row of resolve_data(). The rows fix the rule: a storage path
// without a host, on a loopback host or on the backend's own host is put behind the current
// backend address. Other addresses stay as they are, apart from blanks at the ends.
class TestStorageAddress : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

void TestStorageAddress::resolve_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("shown");
    const QString path = QStringLiteral("/storage/v1/object/public/announcement-images/a.png");
    const QString now = QStringLiteral("http://127.0.0.1:41002");
    QTest::newRow("a path") << path << now << now + path;
    // Plain joining would give "41002//storage", so the slash at the end of the backend address
    // has to go.
    QTest::newRow("a path, backend with a slash") << path << now + "/" << now + path;
    QTest::newRow("an earlier run's port") << "http://127.0.0.1:39811" + path << now << now + path;
    QTest::newRow("localhost") << "http://localhost:39811" + path << now << now + path;
    QTest::newRow("IPv6 loopback") << "http://[::1]:39811" + path << now << now + path;
    QTest::newRow("a signed address keeps its token")
        << "http://127.0.0.1:39811/storage/v1/object/sign/avatars/u/a.png?token=abc" << now
        << now + "/storage/v1/object/sign/avatars/u/a.png?token=abc";
    // The host alone decides here: port 8443 is dropped because the backend address has none.
    QTest::newRow("the backend's own host")
        << "https://wexo.example.org:8443" + path << "https://wexo.example.org"
        << "https://wexo.example.org" + path;
    // The path looks like storage, but the host is neither loopback nor the backend's, so nothing
    // is replaced.
    QTest::newRow("another host's storage stays")
        << "https://cdn.example.org" + path << now << "https://cdn.example.org" + path;
    QTest::newRow("an outside picture stays")
        << " https://cdn.example.org/a.png " << now << "https://cdn.example.org/a.png";
    // The host is loopback, but the path lies outside /storage/v1/object/, so the old port stays.
    QTest::newRow("another path on this machine stays")
        << "http://127.0.0.1:39811/files/a.png" << now << "http://127.0.0.1:39811/files/a.png";
    QTest::newRow("blank") << "  " << now << "";
}

void TestStorageAddress::resolve()
{
    QFETCH(QString, stored);
    QFETCH(QString, backend);
    QFETCH(QString, shown);
    QCOMPARE(storage_address::resolve(stored, QUrl(backend)), shown);
}

WEXO_TEST_GUILESS_MAIN(TestStorageAddress)
#include "tst_storage_address.moc"
