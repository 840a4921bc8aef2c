#pragma once

#include <QList>
#include <QStringView>

// Finds the inline constructs of a line by scanning, in time linear in the line's length: a
// backtracking pattern for the same constructs takes quadratic time on a long run of openers
// ("[[[[…", "****…"), and a peer may store such a body. The matches are those a global match of
// the equivalent ECMAScript pattern gives: from the left, never overlapping. Positions are UTF-16
// code units of the line.
namespace inline_spans {

struct Span
{
    qsizetype start = 0; // the whole construct, markers included
    qsizetype end = 0;
    qsizetype innerStart = 0; // the marked text, or a link's label
    qsizetype innerEnd = 0;
    qsizetype targetStart = 0; // a link's target, between its parentheses
    qsizetype targetEnd = 0;
};

enum class LinkKind {
    Link,  // "[label](target)" not right after "!"
    Image, // "![label](target)"
    Any,   // "[label](target)" wherever it stands
};

// `[^\]\n]*` label and `[^)\n]*` target; with `acrossLines` both may hold line ends.
QList<Span> links(QStringView line, LinkKind kind, bool acrossLines = false);

// `open(.+?)close`: the shortest text after each opener, at least one character, without a line
// end (LF, CR, U+2028, U+2029). With `tight` it neither begins nor ends in a blank, as
// `open(?=\S)(.+?)(?<=\S)close`.
QList<Span> delimited(QStringView line, QStringView open, QStringView close, bool tight);

// `(?<!\*)\*(?!\*|\s)([^*\n]+?)(?<!\s)\*(?!\*)`: one star on each side of text that neither
// begins nor ends in a blank and holds no star or line feed.
QList<Span> singleStars(QStringView line);

// `` `([^`\n]+)` ``: code between single backticks, within a line.
QList<Span> backticks(QStringView line);

// ECMAScript's "\s" and the characters "." does not take.
bool isBlank(char16_t c);
bool isLineEnd(char16_t c);

} // namespace inline_spans
