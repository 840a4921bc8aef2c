#include "rules/note_markdown_codec.h"

namespace note_markdown_codec {

namespace {

// The note format was defined on ECMAScript regular expressions: a line ends at "\n", "\r",
// U+2028 or U+2029 (so "\r\n" bodies work too), and white space is ECMAScript's set, which
// differs from Unicode's (U+FEFF in, U+0085 out).
bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

bool isWhiteSpace(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == 0x0B || c == u'\f' || c == u'\r' || c == u' ' ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The source of a line that is one image and nothing else: blanks, "![", an alternative text
// without "]", "](", a source without ")" and white space, ")", blanks. Scanned by hand in one
// pass so that the time stays linear and text with a lone surrogate is read like any other.
QStringView imageSourceOf(QStringView line)
{
    qsizetype at = 0;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (!line.sliced(at).startsWith(u"!["))
        return {};
    const qsizetype altEnd = line.indexOf(u']', at + 2);
    if (altEnd < 0 || altEnd + 1 >= line.size() || line[altEnd + 1] != u'(')
        return {};
    const qsizetype sourceStart = altEnd + 2;
    const qsizetype sourceEnd = line.indexOf(u')', sourceStart);
    if (sourceEnd <= sourceStart)
        return {};
    const QStringView source = line.sliced(sourceStart, sourceEnd - sourceStart);
    for (const QChar c : source) {
        if (isWhiteSpace(c.unicode()))
            return {};
    }
    for (const QChar c : line.sliced(sourceEnd + 1)) {
        if (!isBlank(c))
            return {};
    }
    return source;
}

} // namespace

QStringList noteImagePathsIn(const QString &body)
{
    static const QString scheme = QStringLiteral("wexo-file://");

    QStringList paths;
    qsizetype lineStart = 0;
    while (lineStart <= body.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < body.size() && !isLineEnd(body[lineEnd].unicode()))
            ++lineEnd;
        const QStringView source =
            imageSourceOf(QStringView(body).sliced(lineStart, lineEnd - lineStart));
        if (source.startsWith(scheme)) {
            const QString path = source.sliced(scheme.size()).trimmed().toString();
            if (!path.isEmpty())
                paths.append(path);
        }
        lineStart = lineEnd + 1;
    }
    return paths;
}

} // namespace note_markdown_codec
