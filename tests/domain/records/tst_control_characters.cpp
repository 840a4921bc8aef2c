// What outside text loses before it is shown in a row or written to a file.
#include "records/control_characters.h"
#include "test_registry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using control_characters::Breaks;

class TestControlCharacters : public QObject
{
    Q_OBJECT

private slots:
    void cleaned_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oneLine"); // Breaks::Blank
        QTest::addColumn<QString>("lines");   // Breaks::Keep
        QTest::newRow("plain text") << u"Über 🚀"_s << u"Über 🚀"_s << u"Über 🚀"_s;
        QTest::newRow("tab and line breaks") << u"a\tb\r\nc"_s << u"a b  c"_s << u"a\tb\r\nc"_s;
        QTest::newRow("escape sequence, bell, DEL and C1")
            << u"\x1b[31mred\a\x7f\u0085\u009b"_s << u"[31mred"_s << u"[31mred"_s;
        QTest::newRow("line and paragraph separators")
            << u"one\u2028two\u2029three"_s << u"one two three"_s << u"one\ntwo\nthree"_s;
        // Shown as "ednE text" while the override is in.
        QTest::newRow("right-to-left override")
            << u"\u202Etxet Ende"_s << u"txet Ende"_s << u"txet Ende"_s;
        QTest::newRow("embeddings and their end")
            << u"\u202Aa\u202Bb\u202Cc\u202Dd"_s << u"abcd"_s << u"abcd"_s;
        QTest::newRow("isolates") << u"\u2066a\u2069\u2067b\u2069\u2068c\u2069"_s << u"abc"_s
                                  << u"abc"_s;
        // They steer only their neighbours; Hebrew and Arabic text needs them.
        QTest::newRow("direction marks stay")
            << u"\u05E9\u200F1\u200E\u061C"_s << u"\u05E9\u200F1\u200E\u061C"_s
            << u"\u05E9\u200F1\u200E\u061C"_s;
        QTest::newRow("neighbours of the ranges stay")
            << u"\u2027\u202F\u2065\u206A"_s << u"\u2027\u202F\u2065\u206A"_s
            << u"\u2027\u202F\u2065\u206A"_s;
    }

    void cleaned()
    {
        QFETCH(QString, text);
        QFETCH(QString, oneLine);
        QFETCH(QString, lines);
        QCOMPARE(control_characters::cleaned(text, Breaks::Blank), oneLine);
        QCOMPARE(control_characters::cleaned(text, Breaks::Keep), lines);
        // Whatever is left is no control character, but for the breaks a text with lines keeps.
        for (const QChar c : control_characters::cleaned(text, Breaks::Blank))
            QVERIFY(!control_characters::isControl(c.unicode()));
        for (const QChar c : control_characters::cleaned(text, Breaks::Keep))
            QVERIFY(!control_characters::isControl(c.unicode()) || c == u'\t' || c == u'\n' ||
                    c == u'\r');
    }

    void cleanTextIsSharedNotCopied()
    {
        const QString text = QString::fromUtf8("nothing to take out");
        QVERIFY(control_characters::cleaned(text, Breaks::Blank).isSharedWith(text));
    }
};

WEXO_TEST_GUILESS_MAIN(TestControlCharacters)
#include "tst_control_characters.moc"
