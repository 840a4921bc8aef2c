// Reading a form upload: the stored file must be exactly the file part, and anything that is not
// a complete form is refused rather than stored.
#include "storage/multipart_form.h"
#include "test_registry.h"

#include <QTest>

using namespace wexo::server;

namespace {

// Builds one part for the boundary "b0", from its opening delimiter to the line break after the
// data. Parts can therefore be joined directly, and the caller adds the closing "--b0--" itself,
// or leaves it out to make a broken form.
QByteArray part(const QByteArray &disposition, const QByteArray &data, const QByteArray &type = {})
{
    QByteArray out = "--b0\r\nContent-Disposition: form-data; " + disposition + "\r\n";
    if (!type.isEmpty())
        out += "Content-Type: " + type + "\r\n";
    return out + "\r\n" + data + "\r\n";
}

} // namespace

class TestMultipartForm : public QObject
{
    Q_OBJECT

private slots:
    void boundary_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("boundary");
        QTest::newRow("plain") << QByteArray("multipart/form-data; boundary=abc")
                               << QByteArray("abc");
        // Inside quotes the semicolon and the space belong to the boundary, so the header cannot
        // simply be split at semicolons. The media type is matched without regard to case.
        QTest::newRow("quoted, upper case type")
            << QByteArray("Multipart/Form-Data; charset=x; boundary=\"a;b c\"")
            << QByteArray("a;b c");
        QTest::newRow("other type") << QByteArray("application/json") << QByteArray();
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << QByteArray();
        // A boundary may have at most 70 characters; 71 is the first length to refuse.
        QTest::newRow("too long") << QByteArray("multipart/form-data; boundary=" +
                                                QByteArray(71, 'x'))
                                  << QByteArray();
    }
    void boundary()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, boundary);
        // A refusal is nullopt, which value_or turns into the empty array that the refusing rows
        // expect.
        QCOMPARE(MultipartForm::boundaryOf(contentType).value_or(QByteArray()), boundary);
    }

    void fileAndFields()
    {
        // The length is given because the data starts with a NUL, which would end a plain C string
        // at once. The line break followed by "--b" begins like the delimiter "--b0" and must
        // still be kept as data.
        const QByteArray file("\x00\x01\r\n--b\r\n\xff", 9);
        const QByteArray body = part("name=\"cacheControl\"", "3600") +
                                part("name=\"\"; filename=\"blob\"", file, "image/png") +
                                "--b0--\r\n";
        const auto form = MultipartForm::parse(body, "b0");
        QVERIFY(form);
        QVERIFY(form->file());
        QCOMPARE(form->file()->data, file);
        QCOMPARE(form->file()->contentType, QByteArray("image/png"));
        QCOMPARE(form->field(QStringLiteral("cacheControl")), QString("3600"));
        // A field that was not sent is nullopt, which keeps it apart from one sent with an empty
        // value.
        QCOMPARE(form->field(QStringLiteral("x-upsert")), std::nullopt);
    }

    void unnamedPartIsTheFileWithoutAFileName()
    {
        // An empty name is enough to mark the file. The closing delimiter has no line break after
        // it here, unlike in the test above, and both forms must parse.
        const auto form = MultipartForm::parse(part("name=\"\"", "abc") + "--b0--", "b0");
        QVERIFY(form && form->file());
        QCOMPARE(form->file()->data, QByteArray("abc"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no closing delimiter") << part("name=\"\"", "abc");
        // The part ends in "abc" and a line break, so dropping three bytes leaves "ab" with no
        // delimiter after it.
        QTest::newRow("cut inside the data") << part("name=\"\"", "abc").chopped(3);
        // A file name does not stand in for the name: a part without one makes the whole form
        // invalid.
        QTest::newRow("no name") << part("filename=\"a\"", "abc") + "--b0--";
        QTest::newRow("not form-data")
            << QByteArray("--b0\r\nContent-Disposition: attachment; name=\"\"\r\n\r\nx\r\n--b0--");
        QTest::newRow("header without colon")
            << QByteArray("--b0\r\nContent-Disposition form-data\r\n\r\nx\r\n--b0--");
        QTest::newRow("unclosed quote") << part("name=\"abc", "x") + "--b0--";
        // The form is complete for the boundary "zz", but refusals() parses with "b0", so no
        // delimiter matches.
        QTest::newRow("other boundary") << part("name=\"\"", "abc").replace("b0", "zz") + "--zz--";
    }
    void refusals()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!MultipartForm::parse(body, "b0"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestMultipartForm)
#include "tst_multipart_form.moc"
