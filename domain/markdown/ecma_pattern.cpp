#include "markdown/ecma_pattern.h"

namespace ecma_pattern {

namespace {

// ECMAScript's WhiteSpace and LineTerminator code points, as the body of a character class.
constexpr char16_t kBlanks[] = u"\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}"
                               u"\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";
// The same without the line ends, for "\h" (a blank within a line).
constexpr char16_t kLineBlanks[] = u"\\t\\x{0B}\\f \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{202F}"
                                   u"\\x{205F}\\x{3000}\\x{FEFF}";
constexpr char16_t kNotLineEnd[] = u"[^\\n\\r\\x{2028}\\x{2029}]";

} // namespace

QRegularExpression compile(const QString &pattern, Lines lines)
{
    const QString blanks = QString::fromUtf16(kBlanks);
    const QString lineBlanks = QString::fromUtf16(kLineBlanks);
    const QString notLineEnd = QString::fromUtf16(kNotLineEnd);
    // Multiline "^" and "$": no character but a line end before, or after, the position.
    const bool multiline = lines == Lines::Multiline;
    const QString lineStart = multiline ? "(?<!" + notLineEnd + ')' : QStringLiteral("\\A");
    const QString lineEnd = multiline ? "(?!" + notLineEnd + ')' : QStringLiteral("\\z");
    QString out;
    out.reserve(pattern.size() * 2);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar e = pattern.at(++i);
            if (e == u's')
                out += inClass ? blanks : u'[' + blanks + u']';
            else if (e == u'h')
                out += inClass ? lineBlanks : u'[' + lineBlanks + u']';
            else if (e == u'S' && !inClass)
                out += QStringLiteral("[^") + blanks + u']';
            else
                out.append(c).append(e);
        } else if (inClass) {
            out += c;
            // A "]" right after "[" or "[^" is not taken as the end: none of the patterns has one.
            if (c == u']')
                inClass = false;
        } else if (c == u'[') {
            inClass = true;
            out += c;
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'^')
                out += pattern.at(++i);
        } else if (c == u'.') {
            out += notLineEnd;
        } else if (c == u'^') {
            out += lineStart;
        } else if (c == u'$') {
            out += lineEnd;
        } else {
            out += c;
        }
    }
    return QRegularExpression(out);
}

QString matchable(const QString &text)
{
    QString copy;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        const bool paired =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (paired) {
            ++i;
            continue;
        }
        if (copy.isNull())
            copy = text;
        copy[i] = QChar::ReplacementCharacter;
    }
    return copy.isNull() ? text : copy;
}

} // namespace ecma_pattern
