/*
 * Checks which image paths are found in the text of a note. A path counts when its image stands
 * alone on a line, uses the wexo-file scheme and has a path after it; the scheme is not part of
 * the result. The table covers line ends, blanks and malformed images, and a timed test guards the
 * cost on long input.
 */
#include "rules/note_markdown_codec.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QTest>

class TestNoteMarkdownCodec : public QObject
{
    Q_OBJECT

private slots:
    void imagePaths_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("plain text") << "Just words\nand more" << QStringList();
        QTest::newRow("one image")
            << "Intro\n![photo](wexo-file://u1/n1/a.png)\nOutro" << QStringList{"u1/n1/a.png"};
        // Blanks and tabs around the image are allowed, and the alt text may be empty.
        QTest::newRow("indented and trailing blanks")
            << " \t![a](wexo-file://p/1.png)  \n\t![](wexo-file://p/2.png)\t"
            << QStringList{"p/1.png", "p/2.png"};
        QTest::newRow("crlf line ends")
            << "Intro\r\n![a](wexo-file://p/1.png)\r\n![b](wexo-file://p/2.png)\r\nEnd"
            << QStringList{"p/1.png", "p/2.png"};
        // Here a blank stands between the image and the "\r\n"; neither may get in the way of the
        // match.
        QTest::newRow("crlf with trailing blanks") << "![a](wexo-file://p/1.png) \r\n"
                                                   << QStringList{"p/1.png"};
        QTest::newRow("inside a sentence") << "See ![a](wexo-file://p/1.png) here" << QStringList();
        QTest::newRow("text after image") << "![a](wexo-file://p/1.png) caption" << QStringList();
        // The scheme with no path behind it gives no entry, rather than an empty one.
        QTest::newRow("scheme only") << "![a](wexo-file://)" << QStringList();
        QTest::newRow("capital scheme") << "![a](WEXO-FILE://p/1.png)" << QStringList();
        QTest::newRow("web image") << "![a](https://example.org/a.png)" << QStringList();
        // Duplicates are kept, so a caller must not take the list for a set.
        QTest::newRow("same path twice") << "![a](wexo-file://p/1.png)\n![b](wexo-file://p/1.png)"
                                         << QStringList{"p/1.png", "p/1.png"};
        QTest::newRow("alt text with bracket") << "![a]b](wexo-file://p/1.png)" << QStringList();
        QTest::newRow("blank in source") << "![a](wexo-file://p/1 2.png)" << QStringList();
        // Lines end at every line terminator, not only at "\n".
        QTest::newRow("lone carriage returns")
            << "Intro\r![a](wexo-file://p/1.png)\r![b](wexo-file://p/2.png)"
            << QStringList{"p/1.png", "p/2.png"};
        QTest::newRow("line and paragraph separators")
            << u"Intro\u2028![a](wexo-file://p/1.png)\u2029End"_qs << QStringList{"p/1.png"};
        // U+FEFF counts as a blank here, so it breaks the path just as the space in the row above
        // does.
        QTest::newRow("byte order mark in source")
            << u"![a](wexo-file://p/1\uFEFF.png)"_qs << QStringList();
        // Paths come back in the order of the lines: "z" before "a" shows that they are not
        // sorted.
        QTest::newRow("order of lines")
            << "![z](wexo-file://z)\nx\n![a](wexo-file://a)" << QStringList{"z", "a"};
        QTest::newRow("alt text across a carriage return")
            << "![a\rb](wexo-file://p/1.png)" << QStringList();
        QTest::newRow("alt text across a line separator")
            << u"![a\u2028b](wexo-file://p/1.png)"_qs << QStringList();
        QTest::newRow("lone surrogate elsewhere")
            << QString::fromUtf16(u"Intro \xD800\n![a](wexo-file://p/1.png)")
            << QStringList{"p/1.png"};
        // Broken UTF-16 in the alt text must not cost the image its path.
        QTest::newRow("lone surrogate in alt text")
            << QString::fromUtf16(u"![\xDC00](wexo-file://p/1.png)") << QStringList{"p/1.png"};
    }
    void imagePaths()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, paths);
        QCOMPARE(note_markdown_codec::noteImagePathsIn(body), paths);
    }

    // Unclosed images on many short lines once took time growing with the square of the length.
    void manyUnclosedImagesStayFast_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("carriage return") << "\r";
        QTest::newRow("line separator") << u"\u2028"_qs;
        QTest::newRow("paragraph separator") << u"\u2029"_qs;
    }
    void manyUnclosedImagesStayFast()
    {
        QFETCH(QString, lineEnd);
        // Gives 64001 lines that each open an image, with no "](" anywhere. A search that ran on
        // from each opening to the end would need around 64001 * 64001 / 2 steps, about two
        // billion.
        const QString body = "![a" + (lineEnd + "![a").repeated(64000) + ")";
        // Started after the text is built, so building it does not count towards the limit.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(note_markdown_codec::noteImagePathsIn(body), QStringList());
        // This is wall-clock time, so a heavily loaded machine adds to it. The measured
        // milliseconds are printed on failure.
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    }
};

WEXO_TEST_GUILESS_MAIN(TestNoteMarkdownCodec)
#include "tst_note_markdown_codec.moc"
