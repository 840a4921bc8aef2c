#include "broken_mail_fixtures.h"
#include "imap/mime_message.h"
#include "mail_fixtures.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QTest>

using wexo::server::MimeMessage;

// What the inbox is told of a mail: a mail that cannot be read as written is marked, one that
// reads well is not, and no control character passes into a text.
class TestMimeMessage : public QObject
{
    Q_OBJECT

private slots:
    void marksWhatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<bool>("failed");
        using namespace mail_fixtures;
        using namespace broken_mail_fixtures;
        QTest::newRow("quoted-printable Latin-1") << quotedLatin1 << false << false;
        QTest::newRow("base64 UTF-8") << base64Utf8 << false << false;
        QTest::newRow("HTML only") << htmlOnly << false << false;
        QTest::newRow("alternative") << alternative << false << false;
        QTest::newRow("attachment") << attachment << false << false;
        QTest::newRow("bare") << bare << false << false;
        QTest::newRow("only the start fetched")
            << attachment.left(attachment.size() / 2) << true << false;
        QTest::newRow("cut without being asked")
            << alternative.left(alternative.size() - 12) << false << true;
        QTest::newRow("multipart without boundary") << multipartWithoutBoundary << false << true;
        QTest::newRow("unknown charset") << unknownCharset << false << true;
        QTest::newRow("invalid UTF-8") << badUtf8 << false << true;
        QTest::newRow("broken encoded word") << brokenEncodedWord << false << true;
        QTest::newRow("not a message") << QByteArray() << false << true;
        QTest::newRow("controls in the subject") << controlsInSubject << false << false;
    }

    void marksWhatCannotBeRead()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, truncated);
        const MimeMessage message = MimeMessage::read(raw, truncated);
        QTEST(message.decodeFailed, "failed");
        for (const QString &text :
             {message.subject, message.senderName, message.senderEmail, message.snippet}) {
            for (const QChar c : text)
                QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F),
                         qPrintable(text));
        }
        for (const QChar c : message.bodyText)
            QVERIFY(c == u'\n' || c == u'\t' || c.unicode() >= 0x20);
    }

    void controlCharactersLeaveTheTexts()
    {
        const MimeMessage message =
            MimeMessage::read(broken_mail_fixtures::controlsInSubject, false);
        QCOMPARE(message.subject, QStringLiteral("Pay [31mnow[0m please"));
        QCOMPARE(message.bodyText, QStringLiteral("Line one]0;title\n\tLine two"));
    }

    // However a line ends in the mail, the body has a line feed there; lone CRs in a row are
    // empty lines, as they were for the sender.
    void lineEndsBecomeLineFeeds_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QByteArray("plain") << QByteArray("one\r\ntwo")
                               << QStringLiteral("one\ntwo");
        QTest::newRow("lone CR") << QByteArray("plain") << QByteArray("one\rtwo\r\rthree")
                                 << QStringLiteral("one\ntwo\n\nthree");
        QTest::newRow("CR CR LF") << QByteArray("plain")
                                  << QByteArray("one\r\r\ntwo\r\r\n\r\nthree")
                                  << QStringLiteral("one\ntwo\n\nthree");
        QTest::newRow("CR as an HTML entity")
            << QByteArray("html") << QByteArray("<p>one&#13;two</p>") << QStringLiteral("one\ntwo");
    }

    void lineEndsBecomeLineFeeds()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        const QByteArray raw = "From: eve@example.org\r\nMIME-Version: 1.0\r\nContent-Type: text/" +
                               type + "; charset=UTF-8\r\n\r\n" + body + "\r\n";
        const MimeMessage message = MimeMessage::read(raw, false);
        QTEST(message.bodyText, "text");
        QVERIFY(!message.decodeFailed);
    }

    // HTML is read as a browser reads it.
    void htmlIsReadAsABrowserReadsIt_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("named references") << QByteArray("Don&rsquo;t, caf&eacute;, &Omega;&trade;")
                                          << QStringLiteral("Don’t, café, Ω™");
        QTest::newRow("numeric references")
            << QByteArray("&#8364; &#x20AC; &#X1F600;") << QStringLiteral("€ € \U0001F600");
        QTest::newRow("attribute holding '>'")
            << QByteArray("<a title=\"a>b\" href=\"x\">link</a>") << QStringLiteral("link");
        QTest::newRow("comment, script, style and head dropped")
            << QByteArray("<head><title>t</title></head>a<!-- <p>hidden</p> -->b"
                          "<script>if (a < b) x();</script><style>p{}</style>c")
            << QStringLiteral("abc");
        QTest::newRow("blocks and line breaks")
            << QByteArray("<div>one</div><div>two<br>three</div><ul><li>x</li></ul>")
            << QStringLiteral("one\n\ntwo\nthree\n\nx");
        QTest::newRow("unclosed paragraphs")
            << QByteArray("<p>first<p>second") << QStringLiteral("first\n\nsecond");
        QTest::newRow("a meta charset does not re-read the text")
            << QByteArray("<meta charset=\"iso-8859-1\"><p>Grüße</p>") << QStringLiteral("Grüße");
        QTest::newRow("an ampersand that is no reference")
            << QByteArray("Q&A &unknown; a&b") << QStringLiteral("Q&A &unknown; a&b");
    }

    void htmlIsReadAsABrowserReadsIt()
    {
        QFETCH(QByteArray, html);
        const QByteArray raw = "From: eve@example.org\r\nMIME-Version: 1.0\r\n"
                               "Content-Type: text/html; charset=UTF-8\r\n\r\n" +
                               html + "\r\n";
        QTEST(MimeMessage::read(raw, false).bodyText, "text");
    }

    // An entity is looked for only as far as one may reach: a run of "&" reads at once.
    void htmlOfManyAmpersandsReadsAtOnce()
    {
        const QByteArray raw = "From: eve@example.org\r\nMIME-Version: 1.0\r\n"
                               "Content-Type: text/html; charset=UTF-8\r\n\r\n<p>" +
                               QByteArray(200'000, '&') + "</p>\r\n";
        QElapsedTimer timer;
        timer.start();
        const MimeMessage message = MimeMessage::read(raw, false);
        QCOMPARE(message.bodyText.size(), MimeMessage::maxBodyLength);
        QVERIFY2(timer.elapsed() < 2'000, qPrintable(QString::number(timer.elapsed())));
    }
};

WEXO_TEST_GUILESS_MAIN(TestMimeMessage)
#include "tst_mime_message.moc"
