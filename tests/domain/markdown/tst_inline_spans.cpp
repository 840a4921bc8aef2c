/*
 * Checks the span finders against regular expressions on complete sets of short texts. A table row
 * gives a pattern, the number of the finder that has to agree with it, an alphabet and a greatest
 * length; the test builds the texts, runs both on them and compares the positions found. Link
 * addresses take no part in that comparison, so a separate test pins them with fixed offsets.
 */
#include "markdown/ecma_pattern.h"
#include "markdown/inline_spans.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

using inline_spans::LinkKind;
using inline_spans::Span;

namespace {

using Finder = std::function<QList<Span>(const QString &)>;

// Every text of up to `length` characters over `alphabet`.
void eachText(const QString &alphabet, int length,
              const std::function<void(const QString &)> &visit)
{
    // The whole recursion shares one string: a character is appended, the longer texts are
    // visited, and chop(1) restores the string for the next character. The visitor runs before the
    // length check, so the empty text counts too. Five characters up to length 8 make 1 + 5 + ...
    // + 5^8 = 488281 texts, so raising a length is costly.
    QString text;
    const std::function<void()> grow = [&] {
        visit(text);
        if (text.size() == length)
            return;
        for (const QChar c : alphabet) {
            text.append(c);
            grow();
            text.chop(1);
        }
    };
    grow();
}

// Leaves out the target offsets, so two lists that differ only there print alike.
QString shown(const QList<Span> &spans)
{
    QStringList parts;
    for (const Span &s : spans)
        parts.append(QStringLiteral("%1-%2 [%3-%4]")
                         .arg(s.start)
                         .arg(s.end)
                         .arg(s.innerStart)
                         .arg(s.innerEnd));
    return parts.join(u", ");
}

} // namespace

// The scanners find exactly what a global match of the backtracking pattern they replace finds,
// checked on every short text over the characters that matter to each.
class TestInlineSpans : public QObject
{
    Q_OBJECT

private slots:
    void sameMatchesAsThePattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("finder");
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<int>("length");
        // The shortest match, [](), takes four characters, so length 6 leaves room for neighbours
        // such as the ! that the lookbehind refuses.
        QTest::newRow("links") << QStringLiteral("(?<!!)\\[([^\\]\\n]*)\\]\\(([^)\\n]*)\\)") << 0
                               << QStringLiteral("[]()!a\n") << 6;
        QTest::newRow("images") << QStringLiteral("!\\[([^\\]\\n]*)\\]\\(([^)\\n]*)\\)") << 1
                                << QStringLiteral("[]()!a\n") << 6;
        QTest::newRow("links across lines")
            << QStringLiteral("\\[([^\\]]*)\\]\\([^)]*\\)") << 2 << QStringLiteral("[]()!\n") << 7;
        QTest::newRow("bold") << QStringLiteral("\\*\\*(?=\\S)(.+?)(?<=\\S)\\*\\*") << 3
                              << QStringLiteral("*a \n\r") << 8;
        QTest::newRow("struck") << QStringLiteral("~~(?=\\S)(.+?)(?<=\\S)~~") << 4
                                << QStringLiteral("~a\u3000\u2028") << 8;
        QTest::newRow("underlined")
            << QStringLiteral("<u>(.+?)<\\/u>") << 5 << QStringLiteral("<u>/a\n") << 7;
    }

    void sameMatchesAsThePattern()
    {
        QFETCH(QString, pattern);
        QFETCH(int, finder);
        QFETCH(QString, alphabet);
        QFETCH(int, length);
        // The finder column is an index into this list, so reordering the entries means
        // renumbering the rows.
        const QList<Finder> finders{
            [](const QString &t) { return inline_spans::links(t, LinkKind::Link); },
            [](const QString &t) { return inline_spans::links(t, LinkKind::Image); },
            [](const QString &t) { return inline_spans::links(t, LinkKind::Any, true); },
            [](const QString &t) { return inline_spans::delimited(t, u"**", u"**", true); },
            [](const QString &t) { return inline_spans::delimited(t, u"~~", u"~~", true); },
            [](const QString &t) { return inline_spans::delimited(t, u"<u>", u"</u>", false); },
            [](const QString &t) { return inline_spans::singleStars(t); },
            [](const QString &t) { return inline_spans::backticks(t); },
        };
        const QRegularExpression regex = ecma_pattern::compile(pattern);
        // An invalid expression matches nothing, and the finders would then be measured against
        // empty lists.
        QVERIFY(regex.isValid());
        int texts = 0;
        eachText(alphabet, length, [&](const QString &text) {
            ++texts;
            // Matches come left to right without overlap, so a finder has to resume at the same
            // place to agree.
            QList<Span> expected;
            auto it = regex.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                expected.append(Span{m.capturedStart(), m.capturedEnd(), m.capturedStart(1),
                                     m.capturedEnd(1), 0, 0});
            }
            QList<Span> found = finders.at(finder)(text);
            for (Span &s : found)
                s.targetStart = s.targetEnd = 0;
            if (shown(found) != shown(expected))
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                     .arg(QString(text).replace(u'\n', QStringLiteral("\\n")),
                                          shown(found), shown(expected))));
        });
        // The smallest row, four characters up to length 8, gives 87381 texts, so a count this low
        // means the enumeration broke off.
        QVERIFY(texts > 1000);
    }

    void linkTargets()
    {
        // The [ stands at 4, so the address runs from 8 up to, but not including, the ) at 11. The
        // image is not counted as a link.
        const QList<Span> spans =
            inline_spans::links(QStringLiteral("see [a](x y) and ![b](p.png)"), LinkKind::Link);
        QCOMPARE(spans.size(), 1);
        QCOMPARE(spans[0].targetStart, 8);
        QCOMPARE(spans[0].targetEnd, 11);
    }
};

WEXO_TEST_GUILESS_MAIN(TestInlineSpans)
#include "tst_inline_spans.moc"
