/*
 * Checks the PKCE helpers: the challenge derived from a known verifier, the method name, and the
 * form and freshness of generated verifiers.
 */
#include "client/pkce.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTest>

class TestPkce : public QObject
{
    Q_OBJECT

private slots:
    void challengeOfTheStandardExample()
    {
        // The worked example of RFC 7636, appendix B.
        QCOMPARE(pkce::challengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        QCOMPARE(QString::fromLatin1(pkce::challengeMethod), QStringLiteral("s256"));
    }

    void verifiersAreLongRandomAndUrlSafe()
    {
        const QString first = pkce::generateVerifier();
        const QString second = pkce::generateVerifier();
        // 112 hex digits encode 56 bytes; RFC 7636 allows 43 to 128 characters.
        QVERIFY(QRegularExpression("^[0-9a-f]{112}$").match(first).hasMatch());
        QVERIFY(first != second);
    }
};

WEXO_TEST_GUILESS_MAIN(TestPkce)
#include "tst_pkce.moc"
