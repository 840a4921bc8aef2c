#include "rules/note_markdown_codec.h"

#include <QRegularExpression>

namespace note_markdown_codec {

QStringList noteImagePathsIn(const QString &body)
{
    // The note format was defined on ECMAScript regular expressions: a line ends at "\n", "\r",
    // U+2028 or U+2029 (so "\r\n" bodies work too), and white space is ECMAScript's set, which
    // differs from PCRE's (U+FEFF in, U+0085 out). Both are spelt out here.
    static const QRegularExpression imageLine(
        QStringLiteral(R"((?:\A|(?<=[\n\r\x{2028}\x{2029}])))"
                       R"([ \t]*!\[([^\]\n]*)\]\()"
                       R"(([^)\t\n\x{0B}\f\r \x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029})"
                       R"(\x{202F}\x{205F}\x{3000}\x{FEFF}]+))"
                       R"(\)[ \t]*(?=[\n\r\x{2028}\x{2029}]|\z))"));
    static const QString scheme = QStringLiteral("wexo-file://");

    QStringList paths;
    auto matches = imageLine.globalMatch(body);
    while (matches.hasNext()) {
        const QStringView source = matches.next().capturedView(2);
        if (!source.startsWith(scheme))
            continue;
        const QString path = source.mid(scheme.size()).trimmed().toString();
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

} // namespace note_markdown_codec
