#include "markdown/markdown_editing.h"

#include "markdown/ecma_pattern.h"
#include "markdown/inline_spans.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace markdown_editing {

namespace {

struct Range
{
    int lo;
    int hi;
};

Range selectionIn(const QString &text, int start, int end)
{
    const int length = int(text.size());
    start = start < 0 ? length : std::min(start, length);
    end = end < 0 ? start : std::min(end, length);
    return {std::min(start, end), std::max(start, end)};
}

struct Replacement
{
    QRegularExpression pattern;
    QString with;
};

// In the order they apply, after fenced code and links and before the inline markers; the
// line-anchored steps see "^" at the start of every line. Their leading blanks stop at the line's
// end: blanks across lines before a marker would be tried again from every line start, which is
// quadratic in a run of empty lines, and every blank becomes one space at the end anyway.
const QList<Replacement> &plainTextSteps()
{
    using ecma_pattern::compile;
    using ecma_pattern::Lines;
    static const QList<Replacement> steps{
        {compile(QStringLiteral("^\\s{0,3}#{1,6}\\s+"), Lines::Multiline), {}},
        {compile(QStringLiteral("^\\s{0,3}>\\s?"), Lines::Multiline), {}},
        {compile(QStringLiteral("^\\h*[-*]\\s+\\[[ xX]\\]\\s+"), Lines::Multiline), {}},
        {compile(QStringLiteral("^\\h*[-*+]\\s+"), Lines::Multiline), {}},
        {compile(QStringLiteral("^\\h*\\d+\\.\\s+"), Lines::Multiline), {}},
        {compile(QStringLiteral("^\\h*\\|.*\\|\\s*$"), Lines::Multiline), {}},
    };
    return steps;
}

// After the inline markers.
const QList<Replacement> &plainTextSpacing()
{
    using ecma_pattern::compile;
    static const QList<Replacement> steps{
        // A star opening emphasis, or closing it after a word; "2 * 3" keeps its star.
        {compile(QStringLiteral("(?<![\\w*])\\*(?![\\s*])|(?<![\\s*])\\*(?![\\w*])")), {}},
        {compile(QStringLiteral("\\s+")), QStringLiteral(" ")},
    };
    return steps;
}

// Drops every marker from the left, never overlapping, as a global replace of their alternation
// would, in one pass: a pattern's replace builds a match for each of 100,000 markers.
void dropMarkers(QString &text, std::initializer_list<QStringView> markers)
{
    if (std::none_of(markers.begin(), markers.end(),
                     [&](QStringView m) { return text.contains(m); }))
        return;
    const auto opens = [&](QChar c) {
        return std::any_of(markers.begin(), markers.end(),
                           [c](QStringView m) { return m.front() == c; });
    };
    const qsizetype n = text.size();
    QChar *data = text.data();
    qsizetype kept = 0;
    for (qsizetype at = 0; at < n;) {
        if (opens(data[at])) {
            const QStringView rest(data + at, n - at);
            const auto marker = std::find_if(markers.begin(), markers.end(),
                                             [&](QStringView m) { return rest.startsWith(m); });
            if (marker != markers.end()) {
                at += marker->size();
                continue;
            }
        }
        data[kept++] = data[at++];
    }
    text.truncate(kept);
}

// Images, then links, give way to their labels; a label and a target may span lines here.
QString withLinkLabels(const QString &text, inline_spans::LinkKind kind)
{
    const QList<inline_spans::Span> spans = inline_spans::links(text, kind, true);
    if (spans.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (const inline_spans::Span &span : spans) {
        out += QStringView(text).sliced(from, span.start - from);
        out += QStringView(text).sliced(span.innerStart, span.innerEnd - span.innerStart);
        from = span.end;
    }
    out += QStringView(text).sliced(from);
    return out;
}

// Adds or removes the pair around the selection: a caret gets the empty pair with the caret
// inside; a selection that holds the pair, or sits right inside it, loses it; anything else is
// wrapped. The same words stay selected.
MarkdownEdit toggleWrap(const QString &text, int selectionStart, int selectionEnd,
                        const QString &open, const QString &close)
{
    const auto [lo, hi] = selectionIn(text, selectionStart, selectionEnd);
    const int k = int(open.size());
    const int c = int(close.size());
    if (lo == hi)
        return {text.left(lo) + open + close + text.mid(lo), lo + k, lo + k};

    const QString selected = text.mid(lo, hi - lo);
    if (selected.size() >= k + c && selected.startsWith(open) && selected.endsWith(close)) {
        const QString inner = selected.mid(k, selected.size() - k - c);
        return {text.left(lo) + inner + text.mid(hi), lo, lo + int(inner.size())};
    }
    if (lo >= k && hi + c <= text.size() && QStringView(text).mid(lo - k, k) == open &&
        QStringView(text).mid(hi, c) == close) {
        return {text.left(lo - k) + selected + text.mid(hi + c), lo - k, hi - k};
    }
    return {text.left(lo) + open + selected + close + text.mid(hi), lo + k, hi + k};
}

} // namespace

MarkdownEdit insertSnippet(const QString &text, int selectionStart, int selectionEnd,
                           const QString &snippet)
{
    const auto [lo, hi] = selectionIn(text, selectionStart, selectionEnd);
    const int caret = lo + int(snippet.size());
    return {text.left(lo) + snippet + text.mid(hi), caret, caret};
}

MarkdownEdit toggleInlineFormat(const QString &text, int selectionStart, int selectionEnd,
                                const QString &marker)
{
    return toggleWrap(text, selectionStart, selectionEnd, marker, marker);
}

MarkdownEdit toggleUnderline(const QString &text, int selectionStart, int selectionEnd)
{
    return toggleWrap(text, selectionStart, selectionEnd, QStringLiteral("<u>"),
                      QStringLiteral("</u>"));
}

QString markdownToPlainText(const QString &text, bool underscoreItalics)
{
    // A lone surrogate would stop every pattern; it shows as U+FFFD here, as it would on screen.
    QString plain = ecma_pattern::matchable(text);
    // Fenced code, across lines, shortest span ("[\s\S]" reads the same in PCRE).
    static const QRegularExpression fence(QStringLiteral("```[\\s\\S]*?```"));
    plain.replace(fence, QStringLiteral(" "));
    plain = withLinkLabels(plain, inline_spans::LinkKind::Image);
    plain = withLinkLabels(plain, inline_spans::LinkKind::Any);
    for (const Replacement &step : plainTextSteps())
        plain.replace(step.pattern, step.with);
    dropMarkers(plain, {u"<u>", u"</u>"});
    dropMarkers(plain, {u"**", u"__", u"~~", u"`"});
    for (const Replacement &step : plainTextSpacing())
        plain.replace(step.pattern, step.with);
    if (underscoreItalics) {
        // An underscore opening emphasis, or closing it after a word; "snake_case" keeps its own.
        static const QRegularExpression marker =
            ecma_pattern::compile(QStringLiteral("(?<!\\w)_(?![\\s_])|(?<![\\s_])_(?!\\w)"));
        plain.remove(marker);
    }
    // White space is single blanks by now; ECMAScript's trim would take just those.
    if (plain.startsWith(u' '))
        plain.remove(0, 1);
    if (plain.endsWith(u' '))
        plain.chop(1);
    return plain;
}

int countMarkdownWords(const QString &text)
{
    return int(markdownToPlainText(text).split(u' ', Qt::SkipEmptyParts).size());
}

} // namespace markdown_editing
