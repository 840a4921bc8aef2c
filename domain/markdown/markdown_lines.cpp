/*
 * Classifies one line of the small Markdown by its first character that is no blank, and reports
 * where its content starts. readLine skips the leading blanks, then tries fence, heading, quote,
 * bullet or check box, and ordered item in turn; a marker that lacks what must follow it leaves
 * the line plain. pictureLine is a separate test that readLine does not consult. Nothing is kept
 * between calls, and the views pictureLine returns point into the caller's text, so they must not
 * outlive it.
 */
#include "markdown/markdown_lines.h"

namespace markdown_lines {

namespace {

constexpr qsizetype kMostHeadingBlanks = 3;
constexpr qsizetype kMostHeadingLevel = 6;

// White space within a line, as the readers' patterns took "\\s": a CR or U+2028 is no blank.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return isWhiteSpace(u) && u != u'\n' && u != u'\r' && u != 0x2028 && u != 0x2029;
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipBlanks(QStringView line, qsizetype at)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    return at;
}

// The bound on `at + 2` comes first, so a box cut off by the line's end, as in "- [x", is refused
// without reading past it. What follows the "]" is left to the caller.
bool isBox(QStringView line, qsizetype at)
{
    return at + 2 < line.size() && line[at] == u'[' && line[at + 2] == u']' &&
           (line[at + 1] == u' ' || line[at + 1] == u'x' || line[at + 1] == u'X');
}

} // namespace

bool isWhiteSpace(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == 0x0B || c == u'\f' || c == u'\r' || c == u' ' ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

LineForm readLine(QStringView line)
{
    LineForm form;
    const qsizetype n = line.size();
    const qsizetype at = skipBlanks(line, 0);
    // A line of blanks alone stays plain with indent 0: its blanks are not counted.
    if (at >= n)
        return form;
    const QChar first = line[at];
    // Fills only the fields common to all kinds; heading level, box and number length must be set
    // before it is called, since it returns the form.
    const auto formed = [&](LineKind kind, qsizetype contentStart) {
        form.kind = kind;
        form.indent = at;
        form.contentStart = contentStart;
        return form;
    };

    if (line.sliced(at).startsWith(u"```"))
        return formed(LineKind::Fence, n);
    if (first == u'#' && at <= kMostHeadingBlanks) {
        qsizetype end = at;
        while (end < n && line[end] == u'#')
            ++end;
        // "## Title" ends its marker at 2 and its content starts at 3; "#tag" and seven "#" stay
        // plain.
        if (end - at <= kMostHeadingLevel && end < n && isBlank(line[end])) {
            form.headingLevel = int(end - at);
            return formed(LineKind::Heading, skipBlanks(line, end));
        }
        return form;
    }
    if (first == u'>')
        return formed(LineKind::Quote, skipBlanks(line, at + 1));
    if (first == u'-' || first == u'*' || first == u'+') {
        // The blank is what keeps "**bold**" or "-5" from reading as an item.
        if (at + 1 >= n || !isBlank(line[at + 1]))
            return form;
        const qsizetype afterBullet = skipBlanks(line, at + 1);
        // Only a dash takes a box: the note's bullets are written with "*", and an item whose
        // text begins with brackets must read back as that item.
        if (first == u'-' && isBox(line, afterBullet) &&
            (afterBullet + 3 == n || isBlank(line[afterBullet + 3]))) {
            // For "  - [x] milk" the indent is 2, the box starts at 4 and the content at 8.
            form.boxStart = afterBullet;
            form.ticked = line[afterBullet + 1] != u' ';
            return formed(LineKind::Checklist, skipBlanks(line, afterBullet + 3));
        }
        return formed(LineKind::Bullet, afterBullet);
    }
    if (isDigit(first)) {
        qsizetype end = at;
        while (end < n && isDigit(line[end]))
            ++end;
        // "12. x" gives number length 2 and content start 4, while "3.14" has no blank after its
        // dot and stays plain.
        if (end + 1 < n && (line[end] == u'.' || line[end] == u')') && isBlank(line[end + 1])) {
            form.numberLength = end - at;
            return formed(LineKind::Ordered, skipBlanks(line, end + 1));
        }
    }
    return form;
}

std::optional<PictureLine> pictureLine(QStringView line)
{
    qsizetype at = 0;
    while (at < line.size() && isSpaceOrTab(line[at]))
        ++at;
    if (!line.sliced(at).startsWith(u"!["))
        return std::nullopt;
    const qsizetype altEnd = line.indexOf(u']', at + 2);
    if (altEnd < 0 || altEnd + 1 >= line.size() || line[altEnd + 1] != u'(')
        return std::nullopt;
    const qsizetype sourceStart = altEnd + 2;
    const qsizetype sourceEnd = line.indexOf(u')', sourceStart);
    // Covers both a missing ")", where indexOf gives -1, and an empty source, where both positions
    // are equal.
    if (sourceEnd <= sourceStart)
        return std::nullopt;
    const QStringView source = line.sliced(sourceStart, sourceEnd - sourceStart);
    for (const QChar c : source) {
        if (isWhiteSpace(c.unicode()))
            return std::nullopt;
    }
    // A CR of a "\r\n" body ends the line as well.
    for (const QChar c : line.sliced(sourceEnd + 1)) {
        if (!isSpaceOrTab(c) && c != u'\r')
            return std::nullopt;
    }
    return PictureLine{line.sliced(at + 2, altEnd - at - 2), source};
}

} // namespace markdown_lines
