// Which files may become a profile picture: the first bytes decide, never the name.
#include "rules/avatar_image.h"
#include "test_registry.h"

#include <QTest>

// Feeds the start of a file to detectAvatarType and checks which extension and content type come
// back, with an empty optional for bytes that match no accepted picture. A separate slot checks
// the size limit. Qt Test pairs typeFromTheFirstBytes with its _data slot by name, so the two must
// be renamed together.
class TestAvatarImage : public QObject
{
    Q_OBJECT

private slots:
    void typeFromTheFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("contentType");
        // The length is passed because the bytes hold NULs: without it QByteArray would stop at
        // the first one and keep 8 of the 16.
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "png"
                             << "image/png";
        QTest::newRow("jpeg") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10) << "jpg"
                              << "image/jpeg";
        QTest::newRow("gif 87") << QByteArray("GIF87a\1\0") << "gif"
                                << "image/gif";
        QTest::newRow("gif 89") << QByteArray("GIF89a\1\0") << "gif"
                                << "image/gif";
        QTest::newRow("webp") << QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) << "webp"
                              << "image/webp";
        QTest::newRow("text named like a picture") << QByteArray("just some text") << ""
                                                   << "";
        // RIFF is a container shared by several formats, so the form name in bytes 8 to 11
        // decides: WAVE is refused where WEBP passes.
        QTest::newRow("riff of another form") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << ""
                                              << "";
        QTest::newRow("signature cut short") << QByteArray("\x89PN") << ""
                                             << "";
        QTest::newRow("empty") << QByteArray() << ""
                               << "";
    }
    void typeFromTheFirstBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, extension);
        QFETCH(QString, contentType);
        const std::optional<avatar_image::AvatarImageType> type =
            avatar_image::detectAvatarType(head);
        // An empty extension in the row means that no type may be found.
        QCOMPARE(type.has_value(), !extension.isEmpty());
        if (type) {
            QCOMPARE(type->extension, extension);
            QCOMPARE(type->contentType, contentType);
        }
    }

    void fiveMebibytesAtMost()
    {
        QVERIFY(avatar_image::fitsAvatarLimit(0));
        // The limit itself still fits: 5 * 1024 * 1024 = 5242880 bytes pass and 5242881 do not.
        QVERIFY(avatar_image::fitsAvatarLimit(5 * 1024 * 1024));
        QVERIFY(!avatar_image::fitsAvatarLimit(5 * 1024 * 1024 + 1));
        QVERIFY(!avatar_image::fitsAvatarLimit(-1));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAvatarImage)
#include "tst_avatar_image.moc"
