/*
 * Feeds byte strings to the reader of HTTP request heads and to the decoder of request targets,
 * without a socket or a server. A table pairs heads with the outcome they must have, and each is
 * read twice: whole, and growing byte by byte as it would from a slow connection. A further test
 * checks the values taken from a head and where it ends. The decoder's tests compare the path and
 * the ordered query items, and check that it refuses what is not a path.
 */
#include "front/request_head.h"
#include "front/request_target.h"
#include "test_registry.h"

#include <QTest>

using wexo::server::RequestHead;
using Outcome = RequestHead::Outcome;
namespace request_head = wexo::server::request_head;

// Lets the outcome be a column of a test table, to be stored and fetched as a QVariant.
Q_DECLARE_METATYPE(RequestHead::Outcome)

// The loopback front's reader of request heads: what it takes, and each refusal, with the
// bytes that follow a head left to the body or the next request.
class TestRequestHead : public QObject
{
    Q_OBJECT

private slots:
    void headsAreReadOrRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        // Ends after a header line, without the empty line that closes a head: the rows add
        // further lines and then that ending. It is 48 bytes long, which the limit in the test
        // below counts on.
        const QByteArray get = "GET /rest/v1/nodes?select=id HTTP/1.1\r\nHost: x\r\n";

        QTest::newRow("plain") << get + "\r\n" << Outcome::ok;
        // One empty line ahead of the request line is passed over; the row "empty request line"
        // has two and is refused.
        QTest::newRow("one empty line before") << "\r\n" + get + "\r\n" << Outcome::ok;
        QTest::newRow("HTTP/1.0 without Host")
            << QByteArray("GET / HTTP/1.0\r\n\r\n") << Outcome::ok;
        QTest::newRow("value with tabs and UTF-8") << get + "X-A: \ta\tb \xc3\xa9 \r\nX-B:\r\n\r\n"
                                                   << Outcome::ok;
        QTest::newRow("not yet whole") << get << Outcome::incomplete;
        // A CR in last place may be the first half of a line end, so it cannot be refused as a
        // lone one until the next byte is there.
        QTest::newRow("CR at the end") << get + "\r" << Outcome::incomplete;

        // The request line.
        QTest::newRow("no version") << QByteArray("GET /rest/v1/nodes\r\n\r\n") << Outcome::bad;
        QTest::newRow("two spaces")
            << QByteArray("GET  / HTTP/1.1\r\nHost: x\r\n\r\n") << Outcome::bad;
        QTest::newRow("space after the version")
            << QByteArray("GET / HTTP/1.1 \r\nHost: x\r\n\r\n") << Outcome::bad;
        QTest::newRow("method not a token")
            << QByteArray("G(T / HTTP/1.1\r\nHost: x\r\n\r\n") << Outcome::bad;
        QTest::newRow("absolute target")
            << QByteArray("GET http://x/ HTTP/1.1\r\nHost: x\r\n\r\n") << Outcome::bad;
        QTest::newRow("asterisk target")
            << QByteArray("OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n") << Outcome::bad;
        // Bytes above 0x7f are refused in the target, though the same two are taken in a header
        // value above.
        QTest::newRow("8-bit target")
            << QByteArray("GET /\xc3\xa9 HTTP/1.1\r\nHost: x\r\n\r\n") << Outcome::bad;
        QTest::newRow("lower-case version")
            << QByteArray("GET / http/1.1\r\nHost: x\r\n\r\n") << Outcome::bad;
        // A version that is well formed but not served has an outcome of its own, apart from a
        // malformed one such as "http/1.1".
        QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\nHost: x\r\n\r\n")
                                  << Outcome::badVersion;
        QTest::newRow("HTTP/1.2") << QByteArray("GET / HTTP/1.2\r\nHost: x\r\n\r\n")
                                  << Outcome::badVersion;
        QTest::newRow("empty request line") << QByteArray("\r\n\r\n") << Outcome::bad;

        // Line ends and control characters.
        QTest::newRow("bare LF") << QByteArray("GET / HTTP/1.1\nHost: x\n\n") << Outcome::bad;
        // Nothing that follows could mend a bare LF, so the answer is a refusal and not a wait for
        // more bytes.
        QTest::newRow("bare LF, head not yet whole")
            << QByteArray("GET / HTTP/1.1\nHost") << Outcome::bad;
        QTest::newRow("lone CR") << get + "X-A: a\rb\r\n\r\n" << Outcome::bad;
        QTest::newRow("NUL in the target")
            << QByteArray("GET /a\0b HTTP/1.1\r\nHost: x\r\n\r\n", 31) << Outcome::bad;
        // The length is given because a QByteArray made from a bare literal stops at the first
        // NUL. Here it is 5 for "X-A: ", 3 for a, NUL and b, and 4 for the two line ends: 12.
        QTest::newRow("NUL in a value")
            << get + QByteArray("X-A: a\0b\r\n\r\n", 12) << Outcome::bad;
        QTest::newRow("NUL in a name") << get + QByteArray("X-\0A: b\r\n\r\n", 11) << Outcome::bad;
        QTest::newRow("0x01 in a value") << get + "X-A: a\x01\r\n\r\n" << Outcome::bad;
        QTest::newRow("DEL in a value") << get + "X-A: a\x7f\r\n\r\n" << Outcome::bad;
        // A line that begins with a blank would continue the value before it; such folding is
        // refused, not joined.
        QTest::newRow("folded line") << get + "X-A: a\r\n b\r\n\r\n" << Outcome::bad;
        QTest::newRow("folded by a tab") << get + "X-A: a\r\n\tb\r\n\r\n" << Outcome::bad;
        QTest::newRow("no colon") << get + "no colon here\r\n\r\n" << Outcome::bad;
        QTest::newRow("space before the colon") << get + "X-A : a\r\n\r\n" << Outcome::bad;
        QTest::newRow("empty name") << get + ": a\r\n\r\n" << Outcome::bad;

        // Framing.
        QTest::newRow("no Host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << Outcome::bad;
        QTest::newRow("two Hosts") << get + "Host: y\r\n\r\n" << Outcome::bad;
        // Leading zeros are allowed. The outcome concerns the head alone: it is ok although none
        // of the body is there.
        QTest::newRow("length") << get + "Content-Length: 0012\r\n\r\n" << Outcome::ok;
        // Two lengths are refused even when they agree.
        QTest::newRow("two lengths") << get + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n"
                                     << Outcome::bad;
        QTest::newRow("signed length") << get + "Content-Length: +2\r\n\r\n" << Outcome::bad;
        QTest::newRow("negative length") << get + "Content-Length: -2\r\n\r\n" << Outcome::bad;
        QTest::newRow("space in the length") << get + "Content-Length: 1 2\r\n\r\n" << Outcome::bad;
        QTest::newRow("empty length") << get + "Content-Length:\r\n\r\n" << Outcome::bad;
        QTest::newRow("list of lengths") << get + "Content-Length: 2, 2\r\n\r\n" << Outcome::bad;
        // This is 2^63, one more than a signed 64-bit number holds.
        QTest::newRow("overflowing length") << get + "Content-Length: 9223372036854775808\r\n\r\n"
                                            << Outcome::bad;
        // Chunks alone are merely not implemented, as the next row shows; together with a length
        // they leave the end of the body in doubt, and the head is bad.
        QTest::newRow("length and chunks")
            << get + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n"
            << Outcome::bad;
        QTest::newRow("chunks") << get + "Transfer-Encoding: chunked\r\n\r\n"
                                << Outcome::notImplemented;

        // Size: 64 bytes at most here.
        QTest::newRow("head over the limit") << get + "X-Big: " + QByteArray(64, 'a') + "\r\n\r\n"
                                             << Outcome::tooLarge;
        // Refused without waiting for its end, so that an endless head cannot keep the reader
        // collecting bytes.
        QTest::newRow("unfinished head over the limit")
            << get + "X-Big: " + QByteArray(64, 'a') << Outcome::tooLarge;
    }

    void headsAreReadOrRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        // The 48 bytes of the common beginning and 64 more, 112 in all. The two large rows have 48
        // + 7 for "X-Big: " + 64 = 119 bytes before any line end, and so pass it.
        constexpr qsizetype limit = 64 + 48;
        qsizetype scanned = 0;
        const RequestHead head = request_head::read(bytes, limit, &scanned);
        QCOMPARE(head.outcome, outcome);
        // A refusal comes with a text that says why; a head that is ok or not yet whole has none.
        QCOMPARE(head.problem.isEmpty(), outcome == Outcome::ok || outcome == Outcome::incomplete);
        // The same bytes arriving one at a time are read the same, refused no later than the
        // byte that settles it.
        RequestHead piecewise;
        // The count is carried from call to call while one head grows, and must go back to 0
        // before another reading starts from the first byte.
        scanned = 0;
        qsizetype fed = 0;
        // Relies on a new RequestHead being incomplete, or the loop would not run at all. It stops
        // at the first settled outcome, so a refusal that comes too early with another outcome
        // shows as well.
        while (fed < bytes.size() && piecewise.outcome == Outcome::incomplete)
            piecewise = request_head::read(QByteArrayView(bytes).first(++fed), limit, &scanned);
        QCOMPARE(piecewise.outcome, outcome);
        if (outcome == Outcome::ok) {
            // Nothing follows the head in these rows, so its size is that of the whole input. An
            // empty line passed over at the start counts too: 2 + 48 + 2 = 52 bytes.
            QCOMPARE(head.size, bytes.size());
            QCOMPARE(piecewise.size, bytes.size());
        }
    }

    void whatAHeadSays()
    {
        qsizetype scanned = 0;
        const QByteArray bytes = "POST /rest/v1/nodes?a=%20b HTTP/1.1\r\nHost: x\r\n"
                                 "Content-Type:  application/json \t\r\nCONTENT-LENGTH: 7\r\n"
                                 "Expect: 100-Continue\r\nConnection: keep-alive, Close\r\n\r\n"
                                 "{\"a\":1}GET / HTTP/1.1\r\n";
        const RequestHead head = request_head::read(bytes, 1024, &scanned);
        QCOMPARE(head.outcome, Outcome::ok);
        QCOMPARE(head.method, QByteArray("POST"));
        // The target is kept as it was sent, its %20 not decoded; that is left to request_target.
        QCOMPARE(head.target, QByteArray("/rest/v1/nodes?a=%20b"));
        QCOMPARE(head.minorVersion, 1);
        QCOMPARE(head.contentLength, 7);
        // The expectation and the word Close, here the second item of a list, are recognised
        // whatever their case.
        QVERIFY(head.expectsContinue);
        QVERIFY(head.close);
        // The body and the next request stay unread.
        QCOMPARE(bytes.mid(head.size), QByteArray("{\"a\":1}GET / HTTP/1.1\r\n"));
        // Names are put in lower case; values keep theirs and lose the blanks and tabs around
        // them. The order is that of arrival.
        const QList<QPair<QByteArray, QByteArray>> fields{{"host", "x"},
                                                          {"content-type", "application/json"},
                                                          {"content-length", "7"},
                                                          {"expect", "100-Continue"},
                                                          {"connection", "keep-alive, Close"}};
        QCOMPARE(head.fields, fields);

        // HTTP/1.0 ends its connection after the answer and never waits for "100 Continue".
        scanned = 0;
        const RequestHead old = request_head::read(
            "POST / HTTP/1.0\r\nContent-Length: 1\r\nExpect: 100-continue\r\n\r\n", 1024, &scanned);
        QCOMPARE(old.outcome, Outcome::ok);
        QVERIFY(old.close);
        QVERIFY(!old.expectsContinue);
        QCOMPARE(old.minorVersion, 0);
    }

    // What both fronts make of a target: '+' is a blank in the query (as URLSearchParams writes
    // one), an escaped '+' stays a plus, and the path keeps its '+'.
    void targetsAreDecodedAsThePlatformDoes_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query"); // key=value, in order
        QTest::newRow("plus as a blank")
            << QByteArray("/rest/v1/workspaces?name=eq.Two+words") << "/rest/v1/workspaces"
            << QStringList{"name=eq.Two words"};
        // Escapes must not be decoded before '+' is turned into a blank: "C%2B%2B" would then lose
        // its pluses as well.
        QTest::newRow("escaped plus and blank")
            << QByteArray("/rest/v1/nodes?title=eq.C%2B%2B%20now&select=id") << "/rest/v1/nodes"
            << QStringList{"title=eq.C++ now", "select=id"};
        QTest::newRow("plus in the path stays") << QByteArray("/storage/v1/object/a+b.png")
                                                << "/storage/v1/object/a+b.png" << QStringList{};
        // A key without '=' gets an empty value, the empty item between the two '&' is dropped,
        // and keys are decoded like values.
        QTest::newRow("key without value, empty items, UTF-8")
            << QByteArray("/x?flag&&na%C3%AFve+key=caf%C3%A9") << "/x"
            << QStringList{QStringLiteral("flag="), QStringLiteral("naïve key=café")};
        QTest::newRow("blank in a key and an or-list")
            << QByteArray("/rest/v1/nodes?or=(title.eq.Two+words,title.eq.x)") << "/rest/v1/nodes"
            << QStringList{"or=(title.eq.Two words,title.eq.x)"};
    }

    void targetsAreDecodedAsThePlatformDoes()
    {
        QFETCH(QByteArray, target);
        wexo::server::ApiRequest request;
        QVERIFY(wexo::server::request_target::decode(target, request));
        QTEST(request.path, "path");
        QStringList query;
        // Joined into one string for each item, so that the comparison covers keys, values and
        // their order at once.
        for (const auto &[key, value] : request.query)
            query.append(key + u'=' + value);
        QTEST(query, "query");
    }

    void targetsThatAreNoPathAreRefused()
    {
        wexo::server::ApiRequest request;
        // The reader of heads refuses both of these forms too; the decoder does not count on that.
        QVERIFY(!wexo::server::request_target::decode("*", request));
        QVERIFY(!wexo::server::request_target::decode("http://host/x", request));
    }
};

WEXO_TEST_GUILESS_MAIN(TestRequestHead)
#include "tst_request_head.moc"
