/*
 * Checks how a stored password is read back: key and vector are derived from the owner id and the
 * salt, the Base64 text is decoded, and AES-CBC yields the password. Only decryption is asked of
 * the service; the encrypted inputs come from helpers in test_support. Successful reads compare
 * the whole password, while failures look for a fragment of the error message, so that a row also
 * proves which step refused the value.
 */
#include "calendar_mail/calendar_security_service.h"
#include "legacy_cipher.h"
#include "test_registry.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

const QString salt = QStringLiteral("0123456789abcdefghijklmnopqrstu"); // 31 characters
const QString owner = QStringLiteral("6f1c1b2e-9d1a-4a8e-b1c4-2f0e5d7a9b10");

} // namespace

class TestCalendarSecurityService : public QObject
{
    Q_OBJECT

private slots:
    void keyAndVectorJoinTheirPartsInOppositeOrder()
    {
        const QByteArray key = CalendarSecurityService::_deriveKey(owner, salt);
        const QByteArray iv = CalendarSecurityService::_deriveIV(owner, salt);
        QCOMPARE(key.size(), 32);
        QCOMPARE(iv.size(), 16);
        // The colon and the order belong to the stored format: SHA-256 over owner:salt gives the
        // 32 key bytes, MD5 over salt:owner the 16 bytes of one AES block. Changing either makes
        // existing values unreadable.
        QCOMPARE(key, QCryptographicHash::hash((owner + ":" + salt).toUtf8(),
                                               QCryptographicHash::Sha256));
        QCOMPARE(iv,
                 QCryptographicHash::hash((salt + ":" + owner).toUtf8(), QCryptographicHash::Md5));
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << "hunter2";
        QTest::newRow("non-ascii") << QStringLiteral("Grüße, Señor ✓ 密码");
        // Sixteen ASCII characters fill an AES block exactly, so PKCS#7 padding adds a second
        // block of 16 bytes that reading has to strip.
        QTest::newRow("one full block") << "0123456789abcdef";
    }

    void roundTrips()
    {
        QFETCH(QString, password);
        const Result<QString> read = CalendarSecurityService::decryptPassword(
            test_support::legacyValue(password, owner, salt), owner, salt);
        QVERIFY(read);
        QCOMPARE(read.value(), password);
    }

    void emptyIsEmpty()
    {
        const Result<QString> read = CalendarSecurityService::decryptPassword({}, owner, salt);
        QVERIFY(read && read.value().isEmpty());
    }

    void malformedUtf8BecomesReplacementCharacters()
    {
        // 0xFF never occurs in UTF-8. The explicit length keeps exactly these three bytes.
        const QByteArray bytes("ok\xff", 3);
        const QString stored = QString::fromLatin1(
            test_support::aesCbc(bytes, CalendarSecurityService::_deriveKey(owner, salt),
                                 CalendarSecurityService::_deriveIV(owner, salt))
                .toBase64());
        const Result<QString> read = CalendarSecurityService::decryptPassword(stored, owner, salt);
        QVERIFY(read);
        QCOMPARE(read.value(), QStringLiteral("ok\uFFFD"));
    }

    void damagedValuesFail_data()
    {
        const QString good = test_support::legacyValue("secret-password", owner, salt);
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readOwner");
        QTest::addColumn<QString>("readSalt");
        QTest::addColumn<QString>("why");

        // One changed character gives another key and vector. A wrong key passes a padding check
        // by chance about once in 256 times, so other constants could change this row's outcome.
        QTest::newRow("wrong salt")
            << good << owner << QString(salt).replace(0, 1, "X") << "padding";
        QTest::newRow("wrong owner") << good << "someone-else" << salt << "padding";
        QTest::newRow("invalid base64") << "not*base64!" << owner << salt << "Base64";
        // AAAA alone is valid Base64, so only the last character can cause the refusal.
        QTest::newRow("non-latin text") << QStringLiteral("AAAA密") << owner << salt << "Base64";
        QTest::newRow("length no multiple of 16")
            << QString::fromLatin1(QByteArray(20, 'a').toBase64()) << owner << salt << "16";
        // The last argument, false, leaves out the padding. The decrypted block then ends in 0x11,
        // which is 17 and more than the 16 a padding byte may be.
        const QByteArray unpadded = test_support::aesCbc(
            QByteArray(16, '\x11'), CalendarSecurityService::_deriveKey(owner, salt),
            CalendarSecurityService::_deriveIV(owner, salt), false);
        QTest::newRow("bad padding")
            << QString::fromLatin1(unpadded.toBase64()) << owner << salt << "padding";
    }

    void damagedValuesFail()
    {
        QFETCH(QString, stored);
        QFETCH(QString, readOwner);
        QFETCH(QString, readSalt);
        QFETCH(QString, why);
        const Result<QString> read =
            CalendarSecurityService::decryptPassword(stored, readOwner, readSalt);
        QVERIFY(!read);
        QVERIFY2(read.error().message.contains(why), qPrintable(read.error().message));
        // The salt goes into the key, so the error text must not carry it.
        QVERIFY(!read.error().text.contains(readSalt));
    }
};

WEXO_TEST_GUILESS_MAIN(TestCalendarSecurityService)
#include "tst_calendar_security_service.moc"
