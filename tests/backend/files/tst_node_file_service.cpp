// The board's file storage against the project's own server, through a relay that counts the
// requests the client really sends.
#include "backend_fixture.h"
#include "client/data_api_error.h"
#include "client/query_builder.h"
#include "files/node_file_service.h"
#include "test_registry.h"
#include "time/scoped_clock.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

using test_support::awaitTask;
using test_support::failureOf;
using test_support::ok;

namespace {

// Counts are taken by the start of the request line. The sign prefix ends with a slash, so it
// matches whatever object path follows. The delete prefix ends with a space straight after the
// bucket name, so it matches a delete sent to the bucket itself, not one with an object path in
// its address.
const QByteArray kSign("POST /storage/v1/object/sign/node-files/");
const QByteArray kDelete("DELETE /storage/v1/object/node-files ");

// What a plain download brought back. The status stays 0 when no HTTP answer arrived, because
// toInt() of an unset attribute gives 0.
struct Download
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Loads an address with a network manager of its own, so the request carries nothing of the
// client's session. The address is taken by value and so lives in the coroutine's frame across the
// wait.
QCoro::Task<Download> fetch(QUrl url)
{
    QNetworkAccessManager nam;
    // Declared after the manager and so destroyed before it. The other way round, the manager
    // would delete the reply as its child and the pointer would delete it again.
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
    co_await reply.get();
    Download download;
    download.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    download.contentType = reply->rawHeader("Content-Type");
    download.body = reply->readAll();
    co_return download;
}

// 22:13:20 UTC on 14 November 2023: epoch milliseconds 1700000000000, "loyw3v28" in base 36.
QDateTime uploadInstant()
{
    return QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), QTimeZone::utc());
}

} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one fixture and one
// workspace. secondUploadOfTheSamePathIsRefused needs the object its predecessor stored. The later
// uploads use other instants and node names, so their paths do not collide.
class TestNodeFileService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> _fx;
    QString _workspace;

    NodeFileService &files() { return _fx->backend->files(); }
    // The count keeps growing over the whole run, so a test notes it first and compares the
    // difference.
    int sent(const QByteArray &prefix) const { return _fx->proxy->count(prefix); }

    // An object of its own for each test: the clock's instant makes its stamp.
    QString uploadAt(const QDateTime &at, const QString &nodeId)
    {
        // This clock ends with the function. A caller that needs the same instant afterwards has
        // to set a clock again, as the tests below do.
        ScopedClock clock(at, QTimeZone::utc());
        const PickedAttachment attachment{QStringLiteral("photo.png"), {}, QByteArray("png!")};
        return ok(awaitTask(files().upload(attachment, nodeId, _workspace)));
    }

private slots:
    void initTestCase();
    void uploadStoresUnderItsOwnPath();
    void secondUploadOfTheSamePathIsRefused();
    void givenContentTypeIsTrimmed();
    void signedAddressIsReusedForItsWindow();
    void concurrentRequestsShareOne();
    void blankPathSendsNothing();
    void failedSigningIsNotCached();
    void removeDeletesAndForgets();
    void removeOfNothingSendsNothing();
};

void TestNodeFileService::initTestCase()
{
    // An exception during set-up becomes a failed initTestCase, after which Qt Test skips the test
    // functions instead of running them without a fixture.
    try {
        _fx = std::make_unique<BackendFixture>(true, true);
        ok(awaitTask(_fx->service().signUp(BackendFixture::uniqueEmail("files"),
                                           QStringLiteral("files-pass-1"), QStringLiteral("en"))));
        // The answer is the workspace id, the first folder of each path the tests build or expect.
        _workspace =
            awaitTask(QueryBuilder::rpc("ensure_personal_workspace").execute(_fx->client()))
                .value()
                .toString();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    // toString() turns an answer that is not text into an empty string, so that case is caught
    // here and not later as an odd path.
    QVERIFY(!_workspace.isEmpty());
}

void TestNodeFileService::uploadStoresUnderItsOwnPath()
{
    ScopedClock clock(uploadInstant(), QTimeZone::utc());
    const QByteArray bytes("%PDF-1.4 quarterly report");
    const PickedAttachment attachment{QStringLiteral("Report.pdf"), {}, bytes};
    const QString path =
        ok(awaitTask(files().upload(attachment, QStringLiteral("node-1"), _workspace)));
    // The parts are workspace, node, the file name in lower case, the stamp from the clock and the
    // extension: "Report.pdf" at the fixed instant becomes "report-loyw3v28.pdf".
    QCOMPARE(path, _workspace + QStringLiteral("/node-1/report-loyw3v28.pdf"));

    const std::optional<QString> url = awaitTask(files().signedUrl(path));
    QVERIFY(url);
    const Download download = awaitTask(fetch(QUrl(*url)));
    QCOMPARE(download.status, 200);
    QCOMPARE(download.body, bytes);
    // The attachment named no content type, yet the stored file has one that fits a PDF.
    QCOMPARE(download.contentType, QByteArray("application/pdf"));
}

void TestNodeFileService::secondUploadOfTheSamePathIsRefused()
{
    // Same instant, same name, same node: the same path as the test before.
    ScopedClock clock(uploadInstant(), QTimeZone::utc());
    // The bytes differ from the first upload's, so an overwrite would show in the download below.
    const PickedAttachment attachment{QStringLiteral("Report.pdf"), {}, QByteArray("other")};
    QVERIFY(failureOf(awaitTask(files().upload(attachment, QStringLiteral("node-1"), _workspace)))
                .status >= 400);

    // A refused upload returns no path, so it is spelled out here.
    const QString path = _workspace + QStringLiteral("/node-1/report-loyw3v28.pdf");
    const std::optional<QString> url = awaitTask(files().signedUrl(path));
    QVERIFY(url);
    QCOMPARE(awaitTask(fetch(QUrl(*url))).body, QByteArray("%PDF-1.4 quarterly report"));
}

void TestNodeFileService::givenContentTypeIsTrimmed()
{
    // A minute later gives a stamp different from that of the two uploads above.
    ScopedClock clock(uploadInstant().addSecs(60), QTimeZone::utc());
    // The type does not fit the .csv name. Getting it back shows that a given type wins over the
    // name, and that the blanks around it are gone.
    const PickedAttachment attachment{QStringLiteral("data.csv"), QStringLiteral("  text/x-log "),
                                      QByteArray("a,b")};
    const QString path =
        ok(awaitTask(files().upload(attachment, QStringLiteral("node-2"), _workspace)));
    const std::optional<QString> url = awaitTask(files().signedUrl(path));
    QVERIFY(url);
    QCOMPARE(awaitTask(fetch(QUrl(*url))).contentType, QByteArray("text/x-log"));
}

// The clock moves in three steps: 3299 s and 3300 s after signing, the kept address is still
// handed out; at 3301 s it is dropped and the next call signs again. So the window is 3300
// seconds, its end included.
void TestNodeFileService::signedAddressIsReusedForItsWindow()
{
    const QDateTime start = uploadInstant().addDays(1);
    const QString path = uploadAt(start, QStringLiteral("node-reuse"));
    ScopedClock clock(start, QTimeZone::utc());
    // Uploading alone leaves no signed address behind.
    QVERIFY(!files().cachedSignedUrl(path));

    const int before = sent(kSign);
    const std::optional<QString> first = awaitTask(files().signedUrl(path));
    QVERIFY(first);
    QCOMPARE(sent(kSign), before + 1);
    QCOMPARE(files().cachedSignedUrl(path), first);
    // Blanks around a path are dropped before the lookup, so both spellings share one entry.
    QCOMPARE(files().cachedSignedUrl(QStringLiteral("  ") + path), first);

    // advance() takes milliseconds, hence the factor of 1000.
    clock.advance(3299 * 1000);
    QCOMPARE(files().cachedSignedUrl(path), first);
    QCOMPARE(awaitTask(files().signedUrl(path)), first);
    clock.advance(1000); // the very instant the window closes still counts
    QCOMPARE(files().cachedSignedUrl(path), first);
    QCOMPARE(sent(kSign), before + 1);

    clock.advance(1000);
    QVERIFY(!files().cachedSignedUrl(path));
    // The new address is not compared with the first one. The count below is what shows that a
    // second request went out.
    QVERIFY(awaitTask(files().signedUrl(path)));
    QCOMPARE(sent(kSign), before + 2);
}

void TestNodeFileService::concurrentRequestsShareOne()
{
    const QDateTime start = uploadInstant().addDays(2);
    const QString path = uploadAt(start, QStringLiteral("node-shared"));
    ScopedClock clock(start, QTimeZone::utc());
    const int before = sent(kSign);

    // Both start before either answer arrives.
    QCoro::Task<std::optional<QString>> first = files().signedUrl(path);
    // A task starts running when it is called, so both calls are under way here. The trailing
    // blank makes the second path a different string for the same object, and it still has to join
    // the running request.
    QCoro::Task<std::optional<QString>> second = files().signedUrl(path + QStringLiteral(" "));
    const std::optional<QString> a = awaitTask(std::move(first));
    const std::optional<QString> b = awaitTask(std::move(second));
    QVERIFY(a);
    QCOMPARE(b, a);
    // Two separate requests would give before + 2 here, even if both answers happened to be equal.
    QCOMPARE(sent(kSign), before + 1);
}

void TestNodeFileService::blankPathSendsNothing()
{
    // Blanks only and a null string both count as no path: the call gives no address, and the
    // count must stand still.
    const int before = sent(kSign);
    QVERIFY(!awaitTask(files().signedUrl(QStringLiteral("   "))));
    QVERIFY(!awaitTask(files().signedUrl({})));
    QCOMPARE(sent(kSign), before);
}

void TestNodeFileService::failedSigningIsNotCached()
{
    // No test uploads this object, so the server has nothing to sign.
    const QString missing = _workspace + QStringLiteral("/node-x/missing-0.png");
    const int before = sent(kSign);
    const QRegularExpression line(QStringLiteral("^Error creating signed url for node file: "));
    // Each ignoreMessage() covers one message and fails the test if that message does not come. It
    // is therefore set before each of the two calls, and both must log.
    QTest::ignoreMessage(QtDebugMsg, line);
    QVERIFY(!awaitTask(files().signedUrl(missing)));
    QTest::ignoreMessage(QtDebugMsg, line);
    QVERIFY(!awaitTask(files().signedUrl(missing)));
    // Had the first failure been kept as an answer, the second call would have sent nothing and
    // the count would be before + 1.
    QCOMPARE(sent(kSign), before + 2);
    QVERIFY(!files().cachedSignedUrl(missing));
}

void TestNodeFileService::removeDeletesAndForgets()
{
    const QDateTime start = uploadInstant().addDays(3);
    const QString path = uploadAt(start, QStringLiteral("node-gone"));
    ScopedClock clock(start, QTimeZone::utc());
    // Signing first puts the address in the cache, so there is something for remove() to forget.
    const std::optional<QString> url = awaitTask(files().signedUrl(path));
    QVERIFY(url);

    const int before = sent(kDelete);
    // The blank entry beside the real path must neither stop the removal nor cause a request of
    // its own.
    awaitTask(files().remove({path, QStringLiteral("  ")}));
    QCOMPARE(sent(kDelete), before + 1);
    QVERIFY(!files().cachedSignedUrl(path));
    // This address was signed before the removal and still leads nowhere now.
    QCOMPARE(awaitTask(fetch(QUrl(*url))).status, 404);
}

void TestNodeFileService::removeOfNothingSendsNothing()
{
    // An empty list and a list of nothing but blank entries come to the same: there is no path
    // left to delete, so no request goes out.
    const int before = sent(kDelete);
    awaitTask(files().remove({}));
    awaitTask(files().remove({QStringLiteral(" "), QString()}));
    QCOMPARE(sent(kDelete), before);
}

WEXO_TEST_GUILESS_MAIN(TestNodeFileService)
#include "tst_node_file_service.moc"
