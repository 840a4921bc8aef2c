#include "front/local_backend.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace wexo::server;

namespace {

int getStatus(const QString &url, const QString &anonKey)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url + QStringLiteral("/rest/v1/workspaces")));
    request.setRawHeader("apikey", anonKey.toLatin1());
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return -1;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

} // namespace

class TestServerProcess : public QObject
{
    Q_OBJECT

private slots:
    void programAnnouncesItselfInOneJsonLine()
    {
        QTemporaryDir data;
        QProcess server;
        server.start(qEnvironmentVariable("WEXO_BINARY_DIR") +
                         QStringLiteral("/server/wexo-server"),
                     {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                      data.path(), QStringLiteral("--kdf-ops"), QStringLiteral("1"),
                      QStringLiteral("--kdf-mem-kib"), QStringLiteral("8")});
        QVERIFY(server.waitForStarted());
        while (!server.canReadLine())
            QVERIFY(server.waitForReadyRead(10000));
        const QJsonObject start = QJsonDocument::fromJson(server.readLine()).object();
        const QString url = start.value(QStringLiteral("url")).toString();
        QVERIFY2(url.startsWith(QLatin1String("http://127.0.0.1:")), qPrintable(url));
        QCOMPARE(getStatus(url, start.value(QStringLiteral("anon_key")).toString()), 200);
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("secrets/jwt_signing_key"))).permissions() ==
                (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
        server.terminate();
        QVERIFY(server.waitForFinished());
    }

    void dataFolderIsTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("existsBefore");
        QTest::newRow("made by the server") << false;
        QTest::newRow("made before, open to all") << true;
    }

    void dataFolderIsTheOwnersAlone()
    {
        // The store holds password hashes, mail and every user's board; the outbox, sign-in
        // links. Nobody but the server's own user may read the folder they live in.
        QFETCH(bool, existsBefore);
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("wexo"));
        if (existsBefore) {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
        }
        LocalBackend backend(LocalBackend::embeddedOptions(folder));
        QVERIFY(backend.start());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(folder) & others, QFile::Permissions());
        QVERIFY(QFile::exists(folder + QStringLiteral("/wexo.sqlite3")));
    }

    void embeddedBackendRunsOnItsOwnThreadAndKeepsItsKey()
    {
        QTemporaryDir data;
        QString anonKey;
        {
            LocalBackend backend(LocalBackend::embeddedOptions(data.path()));
            QString error;
            QVERIFY2(backend.start(&error), qPrintable(error));
            QCOMPARE(backend.url().host(), QStringLiteral("127.0.0.1"));
            QCOMPARE(getStatus(backend.url().toString(), backend.anonKey()), 200);
            anonKey = backend.anonKey();
        }
        LocalBackend again(LocalBackend::embeddedOptions(data.path()));
        QVERIFY(again.start());
        QCOMPARE(again.anonKey(), anonKey);
    }
};

QTEST_GUILESS_MAIN(TestServerProcess)
#include "tst_server_process.moc"
