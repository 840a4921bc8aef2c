/*
 * Runs the whole backend over a temporary data folder and talks to it by HTTP: in some tests as
 * the wexo-server program in a process of its own, in others as a LocalBackend inside the test.
 * The program is found through WEXO_BINARY_DIR and announces its url and anon key in one JSON
 * line, from which the helpers build requests. Where something must outlast a restart, the first
 * backend is ended and a second one started over the same folder. The helpers wait in an event
 * loop, so replies and signals are delivered while they block.
 */
#include "front/local_backend.h"
#include "test_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace wexo::server;

namespace {

// Gives the HTTP status, -1 when there is no reply within ten seconds, or 0 when the request ends
// without any status, as on a refused connection. The access manager is local, so each call makes
// a connection of its own.
int getStatus(const QString &url, const QString &anonKey,
              const QString &path = QStringLiteral("/rest/v1/workspaces"),
              const QByteArray &extraHeader = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url + path));
    request.setRawHeader("apikey", anonKey.toLatin1());
    if (!extraHeader.isEmpty())
        request.setRawHeader("X-Extra", extraHeader);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // The spy's wait sees only signals emitted while it runs, so a reply that has already finished
    // must be asked for first.
    if (!reply->isFinished() && !finished.wait(10000))
        return -1;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

// A wexo-server program over the given data folder; its start line, or an empty object.
QJsonObject startServer(QProcess &server, const QString &dataDir)
{
    // Port 0 lets the system pick a free one; the real port is known from the url in the start
    // line. The test that kills the server needs --auto-confirm, as it takes its token straight
    // from the sign-up answer.
    server.start(qEnvironmentVariable("WEXO_BINARY_DIR") + QStringLiteral("/server/wexo-server"),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir,
                  QStringLiteral("--auto-confirm"), QStringLiteral("--kdf-ops"),
                  QStringLiteral("1"), QStringLiteral("--kdf-mem-kib"), QStringLiteral("8")});
    if (!server.waitForStarted())
        return {};
    // The line may arrive in pieces, so it is read only once its end is there. The ten seconds
    // count anew for each piece.
    while (!server.canReadLine())
        if (!server.waitForReadyRead(10000))
            return {};
    return QJsonDocument::fromJson(server.readLine()).object();
}

// Takes any object with url and anon_key: the program's start line, or one that a test puts
// together for an embedded backend.
QNetworkRequest apiRequest(const QJsonObject &start, const QString &path, const QString &token)
{
    QNetworkRequest request(QUrl(start.value(QStringLiteral("url")).toString() + path));
    const QByteArray key = start.value(QStringLiteral("anon_key")).toString().toLatin1();
    request.setRawHeader("apikey", key);
    // Without a token the anon key stands in as the bearer, as for a sign-up, when there is no
    // session yet.
    request.setRawHeader("Authorization", "Bearer " + (token.isEmpty() ? key : token.toLatin1()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    return request;
}

// Returns the body whatever the status, and after ten seconds just what has come so far, so
// callers must judge the content. The reply is given up for deletion here and must not be used
// afterwards.
QByteArray await(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

class TestServerProcess : public QObject
{
    Q_OBJECT

private slots:
    void programAnnouncesItselfInOneJsonLine()
    {
        // Declared before the process and so destroyed after it: when a check fails, QProcess
        // kills the server first, and then the folder is removed.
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
        // The port is not compared, as the system chose it; the request that follows shows that it
        // is the right one.
        QVERIFY2(url.startsWith(QLatin1String("http://127.0.0.1:")), qPrintable(url));
        QCOMPARE(getStatus(url, start.value(QStringLiteral("anon_key")).toString()), 200);
        // Exactly read and write for the owner, mode 0600. Qt reports the rights twice, for the
        // file's owner and for the user running the test, hence four flags.
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("secrets/jwt_signing_key"))).permissions() ==
                (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
        server.terminate();
        QVERIFY(server.waitForFinished());
    }

    // Started with a small soft limit of descriptors, the program takes the hard one.
    void programRaisesItsOpenFilesLimit()
    {
        rlimit own{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &own), 0);
        // The hard limit must lie above 64, or there would be nothing for the server to raise its
        // soft limit to.
        if (own.rlim_max <= 64)
            QSKIP("the hard limit of descriptors is too small to lower");
        QTemporaryDir data;
        QProcess server;
        // Runs in the child between fork and exec, so the lower limit holds for the server and not
        // for the test. Just plain system calls belong here.
        server.setChildProcessModifier([] {
            rlimit small{};
            getrlimit(RLIMIT_NOFILE, &small);
            // Only the soft limit is lowered; the hard one is left as the room to raise it again.
            small.rlim_cur = 64;
            setrlimit(RLIMIT_NOFILE, &small);
        });
        const QJsonObject start = startServer(server, data.path());
        QVERIFY(!start.isEmpty());
        // Read once the start line has come, so the server has already set its limit; the process
        // must still be running for this entry to exist.
        QFile limits(QStringLiteral("/proc/%1/limits").arg(server.processId()));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        QByteArray line;
        for (const QByteArray &each : limits.readAll().split('\n'))
            if (each.startsWith("Max open files"))
                line = each;
        // "Max open files" is 14 characters long. What follows, such as "  4096   4096   files",
        // becomes the words 4096, 4096 and files: the soft limit, the hard one and the unit.
        const QList<QByteArray> words = line.mid(14).simplified().split(' ');
        QCOMPARE(words.value(0), QByteArray::number(qulonglong(own.rlim_max)));
        QCOMPARE(words.value(1), QByteArray::number(qulonglong(own.rlim_max)));
        QCOMPARE(getStatus(start.value(QStringLiteral("url")).toString(),
                           start.value(QStringLiteral("anon_key")).toString()),
                 200);
        server.terminate();
        QVERIFY(server.waitForFinished());
    }

    // With 64 descriptors allowed and no more to raise to (prlimit --nofile=64), idle
    // connections from four addresses, reopened when closed, leave a fresh client answered
    // within a second every time.
    void aFreshClientIsAnsweredWithFewOpenFiles()
    {
        rlimit own{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &own), 0);
        if (own.rlim_max <= 64)
            QSKIP("the hard limit of descriptors is too small to lower");
        QTemporaryDir data;
        QProcess server;
        server.setChildProcessModifier([] {
            // The hard limit is lowered as well, so the server cannot raise its own and has to
            // manage with 64.
            const rlimit small{64, 64};
            setrlimit(RLIMIT_NOFILE, &small);
        });
        const QJsonObject start = startServer(server, data.path());
        QVERIFY(!start.isEmpty());
        const QUrl url(start.value(QStringLiteral("url")).toString());
        // As many connections as the server may have descriptors, while it also needs some for its
        // listening socket and its files: it cannot hold all of them.
        std::vector<std::unique_ptr<QTcpSocket>> idle(4 * 16);
        const auto reopen = [&] {
            for (size_t i = 0; i < idle.size(); ++i) {
                // Connections still open are kept, and those the server has closed are made again,
                // so the pressure is renewed before each request.
                if (idle[i] && idle[i]->state() != QAbstractSocket::UnconnectedState)
                    continue;
                idle[i] = std::make_unique<QTcpSocket>();
                QVERIFY(idle[i]->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(30 + i / 16))));
                idle[i]->connectToHost(url.host(), quint16(url.port()));
                // The result is not looked at: being turned away is expected here, and a socket
                // found unconnected in the next round is replaced.
                idle[i]->waitForConnected(1000);
            }
        };
        const QByteArray ask = "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\napikey: " +
                               start.value(QStringLiteral("anon_key")).toString().toLatin1() +
                               "\r\n\r\n";
        qint64 slowest = 0;
        for (int request = 0; request < 10; ++request) {
            reopen();
            // Started after the idle connections are back, so it measures the fresh client alone,
            // from before its connect to the end of the answer's head.
            QElapsedTimer timer;
            timer.start();
            QTcpSocket fresh;
            // A fifth address, which holds none of the idle connections.
            QVERIFY(fresh.bind(QHostAddress(QStringLiteral("127.0.0.40"))));
            fresh.connectToHost(url.host(), quint16(url.port()));
            QVERIFY(fresh.waitForConnected(3000));
            fresh.write(ask);
            QByteArray answer;
            // Ends with the empty line after the head, or when nothing more comes for three
            // seconds or the connection closes; the check below then fails on what there is.
            while (!answer.contains("\r\n\r\n") && fresh.waitForReadyRead(3000))
                answer += fresh.readAll();
            QVERIFY2(answer.startsWith("HTTP/1.1 200"),
                     qPrintable(QStringLiteral("request %1: %2")
                                    .arg(request)
                                    .arg(QString::fromLatin1(answer.left(40)))));
            // The worst of the ten counts, not their average, so one slow answer is enough to
            // fail.
            slowest = std::max(slowest, timer.elapsed());
        }
        QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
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
            // Qt's flags have a hex digit each for owner, user, group and others: 0x7755 is
            // rwxr-xr-x, which lets everybody list the folder. The start has to take that away
            // again.
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
        }
        LocalBackend backend(LocalBackend::embeddedOptions(folder));
        QVERIFY(backend.start());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // Only the rights of group and others are looked at; what is left after the mask must be
        // nothing.
        QCOMPARE(QFile::permissions(folder) & others, QFile::Permissions());
        // Shows that the store was made in this very folder, so the rights checked above are those
        // that guard it.
        QVERIFY(QFile::exists(folder + QStringLiteral("/wexo.sqlite3")));
    }

    void embeddedBackendRunsOnItsOwnThreadAndKeepsItsKey()
    {
        QTemporaryDir data;
        QString anonKey;
        {
            // The block ends this backend before the next one starts over the same folder, so the
            // key can only have come from what was stored there.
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

    void embeddedBackendReadsHeadsAsLongAsItsClientSends_data()
    {
        QTest::addColumn<int>("ids");
        QTest::addColumn<int>("headerBytes");
        QTest::addColumn<int>("status");
        // The client sends ids in slices of 80; five times that still fits.
        QTest::newRow("400 ids") << 400 << 0 << 200;
        // A head over the limit is answered with 431, not merely cut off.
        QTest::newRow("one id, 100 KB header") << 1 << 100 * 1024 << 431;
    }

    void embeddedBackendReadsHeadsAsLongAsItsClientSends()
    {
        // Each connection holds less than the standalone server's, as it serves one client;
        // still more than any head that client makes.
        QFETCH(int, ids);
        QFETCH(int, headerBytes);
        QFETCH(int, status);
        QTemporaryDir data;
        LocalBackend backend(LocalBackend::embeddedOptions(data.path()));
        QVERIFY(backend.start());
        QStringList list;
        for (int i = 0; i < ids; ++i)
            list << QUuid::createUuid().toString(QUuid::WithoutBraces);
        // An id without braces has 36 characters; 400 of them with their commas make 400 * 37 - 1
        // = 14799 in the target.
        const QString path =
            QStringLiteral("/rest/v1/workspaces?select=id&id=in.(%1)").arg(list.join(u','));
        // With 0 header bytes the array is empty and getStatus leaves the extra header out.
        QCOMPARE(getStatus(backend.url().toString(), backend.anonKey(), path,
                           QByteArray(headerBytes, 'a')),
                 status);
    }

    void embeddedBackendConfirmsTheAdministratorByMail()
    {
        // The program hands its configured administrator to the embedded backend: that account
        // alone waits for its mailed link; every other one is confirmed at once.
        QTemporaryDir data;
        const ServerOptions options =
            LocalBackend::embeddedOptions(data.path(), QStringLiteral(" Boss@Example.org "));
        // The address was given with capitals and blanks around it, and is stored trimmed and in
        // lower case, the form in which the sign-up below sends it.
        QCOMPARE(options.adminEmail, QStringLiteral("boss@example.org"));
        QVERIFY(options.autoConfirm);
        QVERIFY(LocalBackend::embeddedOptions(data.path()).adminEmail.isEmpty());
        LocalBackend backend(options);
        QVERIFY(backend.start());
        // The same shape as the program's start line, so that apiRequest can be used here too.
        const QJsonObject start{{QStringLiteral("url"), backend.url().toString()},
                                {QStringLiteral("anon_key"), backend.anonKey()}};
        QNetworkAccessManager network;
        // Returns after the answer is in, so the sign-ups run one after the other.
        const auto signUp = [&](const QByteArray &email) {
            return QJsonDocument::fromJson(
                       await(network.post(apiRequest(start, QStringLiteral("/auth/v1/signup"), {}),
                                          "{\"email\":\"" + email +
                                              "\",\"password\":\"pw-123456\"}")))
                .object();
        };
        const QJsonObject boss = signUp("boss@example.org");
        QVERIFY(!boss.contains(QStringLiteral("access_token")));
        // Looked up right after the answer, so the mail must be on disk before the sign-up is
        // answered. The second account has not signed up yet, which leaves one mail to find.
        const QStringList mails = QDir(data.filePath(QStringLiteral("outbox")))
                                      .entryList({QStringLiteral("*-signup.json")}, QDir::Files);
        QCOMPARE(mails.size(), 1);
        QVERIFY(!signUp("reader@example.org")
                     .value(QStringLiteral("access_token"))
                     .toString()
                     .isEmpty());
    }

    // A link it mailed names its port: the next start takes that port again, so the link still
    // leads to it; only when another program holds the port does it take a new one.
    void embeddedBackendKeepsItsPortSoMailedLinksStillLead()
    {
        QTemporaryDir data;
        const ServerOptions options =
            LocalBackend::embeddedOptions(data.path(), QStringLiteral("boss@example.org"));
        QNetworkAccessManager network;
        QUrl link;
        int port = 0;
        {
            // The block matters: the port is free for the next start only once this backend is
            // gone.
            LocalBackend backend(options);
            QVERIFY(backend.start());
            port = backend.url().port();
            const QJsonObject start{{QStringLiteral("url"), backend.url().toString()},
                                    {QStringLiteral("anon_key"), backend.anonKey()}};
            // The answer is of no interest here; the sign-up is made for the mail it leaves in the
            // outbox.
            await(network.post(apiRequest(start, QStringLiteral("/auth/v1/signup"), {}),
                               "{\"email\":\"boss@example.org\",\"password\":\"pw-123456\"}"));
            QDir outbox(data.filePath(QStringLiteral("outbox")));
            const QStringList mails = outbox.entryList({QStringLiteral("*-signup.json")});
            QCOMPARE(mails.size(), 1);
            QFile mail(outbox.filePath(mails.first()));
            QVERIFY(mail.open(QIODevice::ReadOnly));
            link = QUrl(QJsonDocument::fromJson(mail.readAll())
                            .object()
                            .value(QStringLiteral("link"))
                            .toString());
            QCOMPARE(link.port(), port);
        }
        {
            LocalBackend again(options);
            QVERIFY(again.start());
            QCOMPARE(again.url().port(), port);
            QNetworkRequest opened(link);
            // The redirect is not followed: that the link's port answers with one is the proof
            // wanted, wherever it leads.
            opened.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
            // Destroyed at the end of the block, before the backend declared above it.
            std::unique_ptr<QNetworkReply> reply(network.get(opened));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            // Whole-number division keeps the class of the status: 302 / 100 is 3, as for any
            // other redirect.
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100, 3);
        }
        // The second backend has ended with its block, so the port can be taken, and it stays
        // taken until the test ends.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, quint16(port)));
        LocalBackend moved(options);
        QString error;
        QVERIFY2(moved.start(&error), qPrintable(error));
        QVERIFY(moved.url().port() != port);
        QFile kept(data.filePath(QStringLiteral("port")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file now names the new port, so a later start looks for the one that the latest
        // links carry.
        QCOMPARE(kept.readAll().toInt(), moved.url().port());
    }

    void acknowledgedWritesSurviveAKill()
    {
        QTemporaryDir data;
        QProcess server;
        QJsonObject start = startServer(server, data.path());
        QVERIFY(!start.isEmpty());
        QNetworkAccessManager network;
        const QJsonObject session =
            QJsonDocument::fromJson(
                await(network.post(apiRequest(start, QStringLiteral("/auth/v1/signup"), {}),
                                   "{\"email\":\"kill@example.com\",\"password\":\"pw-123456\"}")))
                .object();
        const QString token = session.value(QStringLiteral("access_token")).toString();
        QVERIFY(!token.isEmpty());
        // The answer is a bare JSON string; the brackets make it an array that QJsonDocument
        // reads.
        const QString workspace =
            QJsonDocument::fromJson(
                "[" +
                await(network.post(
                    apiRequest(start, QStringLiteral("/rest/v1/rpc/ensure_personal_workspace"),
                               token),
                    "{}")) +
                "]")
                .array()
                .first()
                .toString();
        QVERIFY(!workspace.isEmpty());

        // A burst of inserts, six at a time; the server is killed once a third are answered.
        constexpr int burst = 150;
        QStringList acknowledged;
        int finished = 0;
        // In place before the burst, since the server may end while the replies are still being
        // waited for.
        QSignalSpy killed(&server, &QProcess::finished);
        for (int i = 0; i < burst; ++i) {
            const QString id = QStringLiteral("k%1").arg(i);
            const QJsonObject node{{QStringLiteral("id"), id},
                                   {QStringLiteral("workspace_id"), workspace},
                                   {QStringLiteral("title"), id}};
            QNetworkReply *reply =
                network.post(apiRequest(start, QStringLiteral("/rest/v1/nodes"), token),
                             QJsonDocument(node).toJson(QJsonDocument::Compact));
            // The reply and the id are copied into the handler, which runs after the loop has
            // moved on; the counters are shared by reference.
            connect(reply, &QNetworkReply::finished, this, [&, reply, id] {
                // Failed replies count too: after the kill the remaining requests end with an
                // error, and the wait below still reaches 150.
                ++finished;
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201)
                    acknowledged.append(id);
                // 150 / 3 is 50, so the fiftieth 201 kills the server. Replies that fail later
                // find the count unchanged, and the state keeps them from killing a process that
                // has ended.
                if (acknowledged.size() == burst / 3 && server.state() != QProcess::NotRunning)
                    server.kill();
                reply->deleteLater();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished, burst, 20000);
        // If the end was already recorded during the wait above, another wait would see no new
        // signal; hence the count first.
        QVERIFY(killed.count() == 1 || killed.wait(5000));
        // More than 50 is possible, as answers already on their way when the server was killed are
        // still delivered.
        QVERIFY(acknowledged.size() >= burst / 3);

        // Started again over the same folder, every acknowledged row is there.
        QProcess again;
        // The new process picks another port, so the start line is replaced as a whole. The old
        // token is used on, which works only if the signing key outlasted the kill too.
        start = startServer(again, data.path());
        QVERIFY(!start.isEmpty());
        const QJsonArray rows =
            QJsonDocument::fromJson(await(network.get(apiRequest(
                                        start, QStringLiteral("/rest/v1/nodes?select=id"), token))))
                .array();
        QStringList stored;
        for (const QJsonValue &row : rows)
            stored.append(row.toObject().value(QStringLiteral("id")).toString());
        // Checked in one direction only: a row may be stored without its answer having got out
        // before the kill, so extra rows are no failure.
        for (const QString &id : std::as_const(acknowledged))
            QVERIFY2(stored.contains(id), qPrintable(id));
        again.terminate();
        QVERIFY(again.waitForFinished());
    }
};

WEXO_TEST_GUILESS_MAIN(TestServerProcess)
#include "tst_server_process.moc"
