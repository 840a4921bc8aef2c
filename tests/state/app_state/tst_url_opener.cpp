/*
 * Checks which addresses may be handed to the desktop, and whether the caller learns truthfully
 * that a page was opened. The first table goes straight to UrlOpener::isAllowed(). The second
 * writes a small shell script as the desktop's handler, gives it to a DesktopUrlOpener and waits
 * for the callback, so no real browser is needed.
 */
#include "app_state/desktop_url_opener.h"
#include "test_registry.h"
#include "urls/url_opener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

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
        // QUrl puts the scheme in lower case when it parses, so this equals the plain https case.
        QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("own scheme") << "wexo://google?status=ok" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        // An accepted scheme is not enough: the host between the slashes is empty here.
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

    // The desktop's handler is started either way; only how it ends tells whether a browser
    // took the page (xdg-open ends with 3 when it finds none, or none that runs as root).
    void handlerTellsWhetherThePageOpened_data()
    {
        QTest::addColumn<QString>("handler"); // a shell script's body; empty: no such program
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("handed to a browser") << "exit 0"
                                             << "https://example.org/docs" << true;
        QTest::newRow("no browser found") << "exit 3"
                                          << "https://example.org/docs" << false;
        // The script outlives the 300 ms given to the opener below; a handler still running by
        // then counts as having opened the page.
        QTest::newRow("a browser in the handler's foreground")
            << "sleep 2"
            << "https://example.org/docs" << true;
        QTest::newRow("handler cannot start") << ""
                                              << "https://example.org/docs" << false;
        // The script would report success, so false can only come from the address being refused.
        QTest::newRow("refused address, handler not asked") << "exit 0"
                                                            << "file:///etc/passwd" << false;
    }

    void handlerTellsWhetherThePageOpened()
    {
        QFETCH(QString, handler);
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("open-handler"));
        // For an empty body no file is written, so the path names a program that does not exist.
        if (!handler.isEmpty()) {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n" + handler.toUtf8() + "\n");
            // Closed before it is run: the text must be on disk, and Linux refuses to execute a
            // file that is still open for writing.
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        DesktopUrlOpener opener(program, 300);
        // Empty until the callback runs, which keeps "not told yet" apart from "told false".
        std::optional<bool> told;
        opener.openExternalThen(QUrl(url), [&](bool result) {
            QVERIFY(!told); // told once
            told = result;
        });
        // Runs the event loop until told holds a value; the value itself is compared on the next
        // line.
        QTRY_VERIFY(told);
        QCOMPARE(*told, opened);
    }
};

WEXO_TEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_url_opener.moc"
