#include "test_registry.h"
#include "urls/url_opener.h"

#include <QTest>

class TestUrlOpener : public QObject
{
    Q_OBJECT

private slots:
    void onlyWebAndMailAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://login.microsoftonline.com/x?y=1" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("mailto") << "mailto:someone@example.org" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("own scheme") << "wexo://google?status=ok" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("https without host") << "https:///path" << false;
        QTest::newRow("empty mailto") << "mailto:" << false;
        QTest::newRow("relative") << "docs/readme.md" << false;
    }

    void onlyWebAndMailAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(UrlOpener::isAllowed(QUrl(url)), allowed);
    }
};

WEXO_TEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_url_opener.moc"
