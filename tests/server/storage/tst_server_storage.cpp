/*
 * Drives the storage endpoints of a running test server as two users, Ann and Bob, and checks the
 * answers as well as the files left in the data folder. A typical test uploads an object, signs an
 * address for it and opens that address without keys to see which bytes are really stored. The
 * server and both users are made once and shared, so objects and clock changes carry over from
 * test to test, and tests must use names that do not collide. The account deletion test starts its
 * own server instead.
 */
#include "api/api_error.h"
#include "board_client.h"
#include "storage/file_store.h"
#include "test_registry.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace wexo::server;

namespace {

// Uploads append "<bucket>/<name>" to this, while signing and listing put "sign/" or "list/" in
// between.
const QString objects = QStringLiteral("/storage/v1/object/");

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class TestServerStorage : public QObject
{
    Q_OBJECT

private:
    // Both clients are built from this server. Members are destroyed in reverse order, so
    // declaring it first makes it outlive them.
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<BoardClient> _ann;
    std::unique_ptr<BoardClient> _bob;

    // The bucketPath starts with the bucket's name, as in "node-files/<workspace>/node-1/a.txt".
    // The x-upsert header is sent in both cases, as "true" or "false", so a plain upload asks
    // explicitly not to replace.
    TestServer::Reply upload(BoardClient &who, const QString &bucketPath, const QByteArray &bytes,
                             bool upsert = false)
    {
        return who.send("POST", objects + bucketPath, bytes,
                        {{"Content-Type", "text/plain"},
                         {"x-upsert", upsert ? "true" : "false"},
                         {"Cache-Control", "3600"}});
    }
    TestServer::Reply sign(BoardClient &who, const QString &bucketPath, int seconds)
    {
        return who.send("POST", objects + QStringLiteral("sign/") + bucketPath,
                        json({{QStringLiteral("expiresIn"), seconds}}));
    }
    // Opens a signed address as an image view would: no keys of its own.
    TestServer::Reply open(const QString &signedUrl)
    {
        // A signed address is relative to /storage/v1, so the prefix is put back here. Both key
        // headers are passed empty, which leaves the token in the address as the sole permission.
        return _server->send("GET", QStringLiteral("/storage/v1") + signedUrl, {}, {},
                             {{"apikey", QByteArray()}, {"Authorization", QByteArray()}});
    }
    // One request with its target sent byte for byte, as no URL class would leave it; answers
    // the status.
    int rawUpload(const QByteArray &target)
    {
        // QUrl is used for the host and port alone. The target never passes through it, since it
        // could normalise the dots and escapes that the test is about.
        const QUrl base(_server->url());
        QTcpSocket socket;
        QByteArray answer;
        QEventLoop loop;
        // The status stands in the first line, so waiting can stop at the blank line that ends the
        // headers; the body is not needed.
        connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            answer += socket.readAll();
            if (answer.contains("\r\n\r\n"))
                loop.quit();
        });
        // A server that never answers fails the test instead of hanging it.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // A server may also answer and close at once, so a closed connection ends the wait too.
        connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        connect(&socket, &QTcpSocket::connected, &loop, [&] {
            // The content length of 6 is that of the body "escape"; the two must be changed
            // together, or the server would wait for more bytes or see too many.
            socket.write("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " +
                         _server->anonKey().toLatin1() + "\r\nAuthorization: Bearer " +
                         _ann->token.toLatin1() +
                         "\r\nContent-Length: 6\r\nConnection: close\r\n\r\nescape");
        });
        // Started after the handlers are connected, so none of the signals can be missed.
        socket.connectToHost(base.host(), quint16(base.port()));
        loop.exec();
        // Takes bytes that were still unread when the loop ended, for example when the connection
        // closed.
        answer += socket.readAll();
        // "HTTP/1.1 400 Bad Request" split at spaces gives "400" at index 1. With no answer at
        // all, value(1) is empty and the result is 0, which matches no expected status.
        return answer.split(' ').value(1).toInt();
    }
    QString annFile(const QString &name) const
    {
        // The result includes the bucket. Requests that name the bucket in their address need it
        // cut off, which is what mid(11) does below, "node-files/" being 11 characters long.
        return QStringLiteral("node-files/") + _ann->workspace + QStringLiteral("/node-1/") + name;
    }

private slots:
    void initTestCase()
    {
        // The server must exist first, because both clients take it in their constructors.
        _server = std::make_unique<TestServer>();
        _ann = std::make_unique<BoardClient>(*_server, QStringLiteral("ann@example.com"));
        _bob = std::make_unique<BoardClient>(*_server, QStringLiteral("bob@example.com"));
    }

    void uploadRefusesAnExistingObjectUnlessUpserting()
    {
        QCOMPARE(upload(*_ann, annFile(QStringLiteral("a.txt")), "first").status, 200);
        // Without upsert the second upload must fail and leave the object alone; the third, with
        // upsert, replaces it. Reading "third" at the end shows that the replacement took effect.
        const auto again = upload(*_ann, annFile(QStringLiteral("a.txt")), "second");
        QCOMPARE(again.status, 409);
        // The body repeats the status as a string, not as a number.
        QCOMPARE(again.object().value(QStringLiteral("statusCode")).toString(),
                 QStringLiteral("409"));
        QCOMPARE(upload(*_ann, annFile(QStringLiteral("a.txt")), "third", true).status, 200);

        const QString address = sign(*_ann, annFile(QStringLiteral("a.txt")), 60)
                                    .object()
                                    .value(QStringLiteral("signedURL"))
                                    .toString();
        const auto got = open(address);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.body, QByteArray("third"));
        QCOMPARE(got.header("content-type"), QByteArray("text/plain"));
    }

    void signedAddressWorksUntilItExpires()
    {
        QCOMPARE(upload(*_ann, annFile(QStringLiteral("b.txt")), "bytes").status, 200);
        const QString address = sign(*_ann, annFile(QStringLiteral("b.txt")), 600)
                                    .object()
                                    .value(QStringLiteral("signedURL"))
                                    .toString();
        // The address starts at /object, without the /storage/v1 that open() adds.
        QVERIFY(address.startsWith(QStringLiteral("/object/sign/node-files/")));
        QCOMPARE(open(address).status, 200);
        // The address is signed for 600 seconds. Moving the server's clock by 599 leaves it valid;
        // 2 more make 601, just past the end, without any real waiting.
        _server->advance(599);
        QCOMPARE(open(address).body, QByteArray("bytes"));
        _server->advance(2);
        const auto expired = open(address);
        QCOMPARE(expired.status, 400);
        QCOMPARE(expired.object().value(QStringLiteral("message")).toString(),
                 QStringLiteral("jwt expired"));

        // A token opens only the object it was made for.
        QCOMPARE(upload(*_ann, annFile(QStringLiteral("c.txt")), "other").status, 200);
        // Signed anew, because the earlier address has expired and would be refused for that
        // reason instead.
        const QString fresh = sign(*_ann, annFile(QStringLiteral("b.txt")), 60)
                                  .object()
                                  .value(QStringLiteral("signedURL"))
                                  .toString();
        QString swapped = fresh;
        // c.txt was uploaded above, so the 400 comes from the token not fitting the object and not
        // from a missing file.
        swapped.replace(QStringLiteral("b.txt"), QStringLiteral("c.txt"));
        QCOMPARE(open(swapped).status, 400);
        // Section 0 up to the question mark is the bare address, to which a token the server never
        // signed is added.
        QCOMPARE(
            open(fresh.section(QLatin1Char('?'), 0, 0) + QStringLiteral("?token=forged")).status,
            400);
    }

    void nonMembersCannotReachAWorkspacesFiles()
    {
        QCOMPARE(upload(*_ann, annFile(QStringLiteral("secret.txt")), "ann's").status, 200);
        QCOMPARE(upload(*_bob, annFile(QStringLiteral("planted.txt")), "bob's").status, 403);
        // Upserting must not open a way round the membership check: replacing needs the same right
        // as creating.
        QCOMPARE(upload(*_bob, annFile(QStringLiteral("secret.txt")), "bob's", true).status, 403);
        QCOMPARE(sign(*_bob, annFile(QStringLiteral("secret.txt")), 60).status, 403);
        const auto list = _bob->send("POST", objects + QStringLiteral("list/node-files"),
                                     json({{QStringLiteral("prefix"), _ann->workspace}}));
        QCOMPARE(list.status, 403);
        // The bucket is already in the address, so the body carries the name without it.
        const auto removal =
            _bob->send("DELETE", objects + QStringLiteral("node-files"),
                       json({{QStringLiteral("prefixes"),
                              QJsonArray{annFile(QStringLiteral("secret.txt")).mid(11)}}}));
        QCOMPARE(removal.status, 403);
        // Avatars: a user's own folder only.
        QCOMPARE(upload(*_bob,
                        QStringLiteral("avatars/") + _bob->id + QStringLiteral("/avatar_1.png"),
                        "png")
                     .status,
                 200);
        QCOMPARE(upload(*_bob,
                        QStringLiteral("avatars/") + _ann->id + QStringLiteral("/avatar_1.png"),
                        "png")
                     .status,
                 403);
        // Sent through the server and not through a client, so no user is signed in for it.
        QCOMPARE(_server
                     ->send("POST", objects + annFile(QStringLiteral("anon.txt")), "x", {},
                            {{"Content-Type", "text/plain"}})
                     .status,
                 403);
        // Ann's file is untouched.
        const QString address = sign(*_ann, annFile(QStringLiteral("secret.txt")), 60)
                                    .object()
                                    .value(QStringLiteral("signedURL"))
                                    .toString();
        // Reading the content back shows that Bob's refused upsert and removal did not take effect
        // before they were answered with 403.
        QCOMPARE(open(address).body, QByteArray("ann's"));
    }

    void nodeFilesHoldTenMebibytesAtMost()
    {
        const QByteArray limit(FileStore::maxObjectBytes, 'x');
        // 10 * 1024 * 1024 = 10485760. The number is written out so that a change of the constant
        // is noticed here.
        QCOMPARE(limit.size(), 10485760);
        QCOMPARE(upload(*_ann, annFile(QStringLiteral("limit.bin")), limit).status, 200);
        // One byte above the limit is enough for a 413, while exactly the limit was accepted.
        QCOMPARE(upload(*_ann, annFile(QStringLiteral("over.bin")), limit + "x").status, 413);
        const auto listed = _ann->send(
            "POST", objects + QStringLiteral("list/node-files"),
            json({{QStringLiteral("prefix"), _ann->workspace + QStringLiteral("/node-1")}}));
        // Listed names are relative to the prefix, so the entry reads "limit.bin" without its
        // folders.
        QStringList names;
        for (const QJsonValue &entry : listed.array())
            names.append(entry.toObject().value(QStringLiteral("name")).toString());
        QVERIFY(names.contains(QStringLiteral("limit.bin")));
        QVERIFY(!names.contains(QStringLiteral("over.bin")));
    }

    void pathTricksAreRefused_data()
    {
        QTest::addColumn<QByteArray>("target");
        // "%1" is replaced by Ann's workspace id in the test. On disk, three steps up from the
        // workspace folder lead through node-files and storage to the data folder itself.
        QTest::newRow("parent segment") << QByteArray("%1/../../../escape.txt");
        // %2e and %2E both decode to a dot, so the check must look at the decoded path.
        QTest::newRow("encoded parent") << QByteArray("%1/%2e%2e/%2E%2E/%2e%2e/escape.txt");
        QTest::newRow("leading parent") << QByteArray("../../escape.txt");
        // Joined to the bucket, this gives "node-files//tmp/escape.txt", where the segment after
        // the bucket is empty.
        QTest::newRow("absolute") << QByteArray("/tmp/escape.txt");
        QTest::newRow("dot segment") << QByteArray("%1/./escape.txt");
        QTest::newRow("empty segment") << QByteArray("%1//escape.txt");
        // %5C is a backslash, which separates folders on Windows, so it must not pass as an
        // ordinary character of a name.
        QTest::newRow("backslash") << QByteArray("%1/..%5C..%5Cescape.txt");
        QTest::newRow("control character") << QByteArray("%1/a%0A/escape.txt");
        // %00 decodes to a NUL, at which file functions taking C strings would cut the path short.
        QTest::newRow("nul") << QByteArray("%1/a%00/escape.txt");
    }

    void pathTricksAreRefused()
    {
        QFETCH(QByteArray, target);
        target.replace("%1", _ann->workspace.toLatin1());
        // The raw socket is needed here so that the dots and escapes reach the server as written.
        QCOMPARE(rawUpload("/storage/v1/object/node-files/" + target), 400);
        // The same path is given to the store's own check in decoded form, so that the refusal
        // does not rest on the HTTP layer alone.
        QVERIFY_THROWS_EXCEPTION(ApiError,
                                 FileStore::checkedPath(QUrl::fromPercentEncoding(target)));
        // Nothing named escape.txt anywhere, in the data folder or around it.
        QDirIterator it(QFileInfo(_server->dataDir()).path(), {QStringLiteral("escape.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!it.hasNext());
    }

    void listAndRemoveByPaths()
    {
        const QString folder = _ann->workspace + QStringLiteral("/node-2");
        for (const char *name : {"one.txt", "two.txt"})
            QCOMPARE(upload(*_ann,
                            QStringLiteral("node-files/") + folder + QLatin1Char('/') +
                                QString::fromLatin1(name),
                            "x")
                         .status,
                     200);
        const auto listed = _ann->send("POST", objects + QStringLiteral("list/node-files"),
                                       json({{QStringLiteral("prefix"), folder}}));
        QCOMPARE(listed.array().size(), 2);
        // The uploaded body was "x", hence a size of 1, given as a JSON number.
        QCOMPARE(listed.array()
                     .first()
                     .toObject()
                     .value(QStringLiteral("metadata"))
                     .toObject()
                     .value(QStringLiteral("size")),
                 QJsonValue(1));
        // Listed from one level up, the objects of node-2 show as a single folder entry whose
        // other values are null. The comparison covers the whole object, so a missing or
        // additional key would fail it too.
        const auto top = _ann->send("POST", objects + QStringLiteral("list/node-files"),
                                    json({{QStringLiteral("prefix"), _ann->workspace}}));
        QVERIFY(top.array().contains(QJsonObject{{QStringLiteral("name"), QStringLiteral("node-2")},
                                                 {QStringLiteral("id"), QJsonValue()},
                                                 {QStringLiteral("created_at"), QJsonValue()},
                                                 {QStringLiteral("updated_at"), QJsonValue()},
                                                 {QStringLiteral("last_accessed_at"), QJsonValue()},
                                                 {QStringLiteral("metadata"), QJsonValue()}}));

        // Of the two names only one.txt exists. The unknown one is no error: the answer is still
        // 200 and lists just the object that was really removed.
        const auto removed = _ann->send(
            "DELETE", objects + QStringLiteral("node-files"),
            json({{QStringLiteral("prefixes"), QJsonArray{folder + QStringLiteral("/one.txt"),
                                                          folder + QStringLiteral("/gone.txt")}}}));
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.array().size(), 1);
        // The object must be gone for signing, on disk and in the listing, where two.txt alone is
        // left.
        QCOMPARE(
            sign(*_ann, QStringLiteral("node-files/") + folder + QStringLiteral("/one.txt"), 60)
                .status,
            404);
        QVERIFY(!QFile::exists(_server->dataDir() + QStringLiteral("/storage/node-files/") +
                               folder + QStringLiteral("/one.txt")));
        QCOMPARE(_ann->send("POST", objects + QStringLiteral("list/node-files"),
                            json({{QStringLiteral("prefix"), folder}}))
                     .array()
                     .size(),
                 1);
    }

    // An object is a file: one name cannot be both an object and a folder of objects.
    void objectAndFolderOfOneNameAreRefused_data()
    {
        QTest::addColumn<QString>("first"); // "<ws>" and "<me>" stand for the folder ids
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("secondStatus");
        // The folder's own name is refused, and the upload below it must then succeed, which shows
        // that the refused one left no file in the folder's place.
        QTest::newRow("an object named like the workspace folder")
            << "node-files/<ws>" << 400 << "node-files/<ws>/after.txt" << 200;
        QTest::newRow("an object named like the avatar folder")
            << "avatars/<me>" << 400 << "avatars/<me>/p.png" << 200;
        // With "a" stored as a file, "a/b" would need it to be a folder as well, so the second
        // upload is a conflict.
        QTest::newRow("below an object")
            << "node-files/<ws>/a" << 200 << "node-files/<ws>/a/b" << 409;
        QTest::newRow("named like a folder")
            << "node-files/<ws>/f/b" << 200 << "node-files/<ws>/f" << 409;
        // Upserting may replace an object but not a folder that holds objects, so the answer stays
        // 409.
        QTest::newRow("named like a folder, replacing")
            << "node-files/<ws>/g/b" << 200 << "node-files/<ws>/g" << 409;
    }

    void objectAndFolderOfOneNameAreRefused()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Takes the path by value, because replace() changes the string it is called on.
        const auto named = [this](QString path) {
            return path.replace(QStringLiteral("<ws>"), _ann->workspace)
                .replace(QStringLiteral("<me>"), _ann->id);
        };
        // The row's name decides whether the second upload is an upsert, so renaming a row can
        // change what it tests.
        const bool replacing = QString::fromLatin1(QTest::currentDataTag()).endsWith(u"replacing");
        QTEST(upload(*_ann, named(first), "one").status, "firstStatus");
        const auto answer = upload(*_ann, named(second), "two", replacing);
        QTEST(answer.status, "secondStatus");
        if (answer.status != 200)
            QCOMPARE(answer.object().value(QStringLiteral("statusCode")).toString(),
                     QString::number(answer.status));
        // The first object, where it was stored, still reads as it was written.
        if (QTest::currentDataTag() == QByteArray("below an object") ||
            QTest::currentDataTag() == QByteArray("named like a folder"))
            QCOMPARE(open(sign(*_ann, named(first), 60)
                              .object()
                              .value(QStringLiteral("signedURL"))
                              .toString())
                         .body,
                     QByteArray("one"));
    }

    // A folder goes with its last object, so its name is free for an object again; so is the
    // name of a folder an earlier version left empty on disk.
    void aFolderLeftEmptyDoesNotBlockItsName_data()
    {
        QTest::addColumn<bool>("leftByEarlierVersion");
        QTest::newRow("emptied by deleting its last object") << false;
        QTest::newRow("left empty on disk by an earlier version") << true;
    }

    void aFolderLeftEmptyDoesNotBlockItsName()
    {
        QFETCH(bool, leftByEarlierVersion);
        // Two names are used so that the rows do not meet: both end by storing a file under theirs
        // on the shared server.
        const QString gone = _ann->workspace + (leftByEarlierVersion ? QStringLiteral("/old")
                                                                     : QStringLiteral("/gone"));
        const QString disk = _server->dataDir() + QStringLiteral("/storage/node-files/") + gone;
        if (leftByEarlierVersion) {
            // An empty folder inside an empty folder, with no object made for either. Removing
            // just the outer one would fail, so the inner one has to go first.
            QVERIFY(QDir().mkpath(disk + QStringLiteral("/deeper")));
        } else {
            // A neighbour in the same workspace, which must survive when the emptied folders
            // beside it are removed.
            const QString kept = _ann->workspace + QStringLiteral("/kept/f.txt");
            QCOMPARE(upload(*_ann, QStringLiteral("node-files/") + kept, "k").status, 200);
            // The object lies two levels down, so deleting it must remove both "a" and the folder
            // above it before the name is free.
            QCOMPARE(upload(*_ann,
                            QStringLiteral("node-files/") + gone + QStringLiteral("/a/f.txt"), "x")
                         .status,
                     200);
            QCOMPARE(_ann->send("DELETE", objects + QStringLiteral("node-files"),
                                json({{QStringLiteral("prefixes"),
                                       QJsonArray{gone + QStringLiteral("/a/f.txt")}}}))
                         .status,
                     200);
            QVERIFY(!QFileInfo::exists(disk));
            // Only the emptied folders go: the workspace's and the others' stay.
            QVERIFY(QFileInfo::exists(_server->dataDir() + QStringLiteral("/storage/node-files/") +
                                      _ann->workspace + QStringLiteral("/kept/f.txt")));
        }
        // This succeeds only if no folder is left at the path, as a file cannot take the place of
        // one.
        QCOMPARE(upload(*_ann, QStringLiteral("node-files/") + gone, "now a file").status, 200);
        QCOMPARE(open(sign(*_ann, QStringLiteral("node-files/") + gone, 60)
                          .object()
                          .value(QStringLiteral("signedURL"))
                          .toString())
                     .body,
                 QByteArray("now a file"));
    }

    // A folder on disk that still holds a file is not taken for an empty one.
    void aFolderHoldingAStrayFileIsKept()
    {
        const QString name = _ann->workspace + QStringLiteral("/stray");
        const QString disk = _server->dataDir() + QStringLiteral("/storage/node-files/") + name;
        // The folder and its file are made directly on disk, so the server has no object recorded
        // for them.
        QVERIFY(QDir().mkpath(disk));
        QFile stray(disk + QStringLiteral("/left.bin"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // The exact status is left open; what counts is that the upload fails and the stray file
        // survives it.
        QVERIFY(upload(*_ann, QStringLiteral("node-files/") + name, "x").status != 200);
        QVERIFY(QFile::exists(disk + QStringLiteral("/left.bin")));
    }

    void deletingTheAccountRemovesAnObjectNamedLikeItsAvatarFolder()
    {
        // A server of its own, so that deleting an account does not disturb the users shared by
        // the other tests.
        TestServer server;
        BoardClient cara(server, QStringLiteral("cara@example.com"));
        // As an earlier version let it be stored.
        execInStore(server,
                    QStringLiteral("INSERT INTO storage_objects (id, bucket, name, owner_id, size, "
                                   "mimetype, cache_control, created_at, updated_at) VALUES "
                                   "('old', 'avatars', ?, ?, 3, 'image/png', 'max-age=3600', "
                                   "'2026-01-01T00:00:00.000+00:00', "
                                   "'2026-01-01T00:00:00.000+00:00')"),
                    {cara.id, cara.id});
        // The object's name is the bare user id, so its file sits exactly where the folder of that
        // user's avatars would be. A cleanup that handles just the contents of the folder would
        // miss it.
        const QString file = server.dataDir() + QStringLiteral("/storage/avatars/") + cara.id;
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        // Three bytes, matching the size given in the row above.
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("png") == 3);
        out.close();
        int status = 0;
        cara.rpc(QStringLiteral("delete_user_account"), {}, &status);
        QVERIFY2(status < 300, qPrintable(QString::number(status)));
        QVERIFY(!QFile::exists(file));
        // Its row went with it: the id is free again for a new object.
        execInStore(server,
                    QStringLiteral("INSERT INTO storage_objects (id, bucket, name, owner_id, size, "
                                   "mimetype, cache_control, created_at, updated_at) VALUES "
                                   "('old', 'avatars', 'x/y', 'x', 1, 'image/png', 'max-age=60', "
                                   "'2026-01-01T00:00:00.000+00:00', "
                                   "'2026-01-01T00:00:00.000+00:00')"));
    }

    // A stored file opens on this server's origin: nothing in it may run there.
    void storedFilesAreServedSafely_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("disposition");
        // Types that would run as a page or script must come as a download.
        QTest::newRow("page with a script") << QByteArray("text/html") << QByteArray("attachment");
        QTest::newRow("script") << QByteArray("application/javascript") << QByteArray("attachment");
        // An empty expectation means the answer carries no disposition, so the browser may show
        // the file in place.
        QTest::newRow("picture") << QByteArray("image/png") << QByteArray();
        // An SVG can contain scripts and is still shown in place, so it depends on the sandbox
        // policy checked below, which stops them from running.
        QTest::newRow("drawing") << QByteArray("image/svg+xml") << QByteArray();
        QTest::newRow("document") << QByteArray("application/pdf") << QByteArray();
        // The type must come back exactly as it was sent, while the choice to show it in place
        // must ignore the upper case and the charset parameter.
        QTest::newRow("plain text with a charset")
            << QByteArray("Text/Plain; charset=utf-8") << QByteArray();
    }

    void storedFilesAreServedSafely()
    {
        QFETCH(QByteArray, type);
        // The row's name becomes part of the file name, as in "served-page-with-a-script", so the
        // rows do not overwrite each other.
        const QString name = annFile(
            QStringLiteral("served-%1")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), u'-')));
        // The same script is stored under all the types, so the differences in the answers come
        // from the declared type and not from the content.
        QCOMPARE(_ann->send("POST", objects + name, "<script>alert(document.cookie)</script>",
                            {{"Content-Type", type}})
                     .status,
                 200);
        const auto got =
            open(sign(*_ann, name, 60).object().value(QStringLiteral("signedURL")).toString());
        QCOMPARE(got.status, 200);
        QCOMPARE(got.header("content-type"), type);
        // Without nosniff a browser could guess HTML from the bytes and treat a file declared as
        // plain text as a page.
        QCOMPARE(got.header("x-content-type-options"), QByteArray("nosniff"));
        QCOMPARE(got.header("content-security-policy"), QByteArray("sandbox"));
        QTEST(got.header("content-disposition"), "disposition");
        // The same through the signed-in address.
        QCOMPARE(_ann->send("GET", objects + name).header("content-security-policy"),
                 QByteArray("sandbox"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestServerStorage)
#include "tst_server_storage.moc"
