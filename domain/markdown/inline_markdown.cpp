#include "markdown/inline_markdown.h"

#include "markdown/ecma_pattern.h"
#include "markdown/inline_spans.h"
#include "markdown/markdown_lines.h"

#include <algorithm>
#include <array>
#include <utility>

namespace inline_markdown {

namespace {

using markdown_lines::LineKind;

enum Style { Bold, Italic, Underline, Strikethrough, Code, StyleCount };

using SpanFinder = QList<inline_spans::Span> (*)(QStringView line);

// A marked run, found by a scanner: a backtracking pattern for the pairs takes quadratic time
// over a long run of openers.
struct InlineFormat
{
    QChar marker; // a line without it cannot match: most lines skip most scans
    SpanFinder find;
    Style style;
};

// In the order they mark; each runs over the raw line.
const std::array<InlineFormat, 6> &inlineFormats()
{
    static const std::array<InlineFormat, 6> formats{{
        {u'*', [](QStringView l) { return inline_spans::delimited(l, u"**", u"**", true); }, Bold},
        {u'_', [](QStringView l) { return inline_spans::delimited(l, u"__", u"__", true); }, Bold},
        {u'*', &inline_spans::singleStars, Italic},
        {u'<', [](QStringView l) { return inline_spans::delimited(l, u"<u>", u"</u>", false); },
         Underline},
        {u'~', [](QStringView l) { return inline_spans::delimited(l, u"~~", u"~~", true); },
         Strikethrough},
        {u'`', &inline_spans::backticks, Code},
    }};
    return formats;
}

void hide(QList<bool> &hidden, qsizetype from, qsizetype to)
{
    for (qsizetype p = std::max<qsizetype>(from, 0); p < to && p < hidden.size(); ++p)
        hidden[p] = true;
}

// Markers hidden, the text between them styled.
void markSpan(const inline_spans::Span &span, QList<bool> &styleFlags, QList<bool> &hidden)
{
    hide(hidden, span.start, span.innerStart);
    hide(hidden, span.innerEnd, span.end);
    for (qsizetype p = span.innerStart; p < span.innerEnd && p < styleFlags.size(); ++p)
        styleFlags[p] = true;
}

bool startsWithAscii(const QString &text, QLatin1StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if (lower != prefix.at(i).unicode())
            return false;
    }
    return true;
}

} // namespace

QList<FormattedLine> parseFormattedText(const QString &text)
{
    QList<FormattedLine> lines;
    if (text.isEmpty())
        return lines;
    const QStringList split = text.split(u'\n');
    // Grown as it goes, a list of lines this size is moved over and over.
    lines.reserve(split.size());
    for (const QString &line : split) {
        if (line.isEmpty()) {
            lines.append(FormattedLine{});
            continue;
        }
        if (markdown_lines::pictureLine(line))
            continue;
        FormattedLine parsed;
        const markdown_lines::LineForm form = markdown_lines::readLine(line);
        qsizetype contentStart = form.contentStart;
        switch (form.kind) {
        case LineKind::Heading:
            parsed.headingLevel = form.headingLevel;
            break;
        case LineKind::Quote:
            parsed.isQuote = true;
            break;
        case LineKind::Ordered:
            parsed.orderedNumber = line.mid(form.indent, form.numberLength);
            break;
        case LineKind::Checklist:
            // Descriptions draw no check boxes: the bullet keeps its box as text.
            parsed.isBullet = true;
            contentStart = form.boxStart;
            break;
        case LineKind::Bullet:
            parsed.isBullet = true;
            break;
        case LineKind::Fence:
        case LineKind::Plain:
            contentStart = 0;
            break;
        }
        parsed.spans = parseInlineFormatting(line.mid(contentStart));
        lines.append(std::move(parsed));
    }
    return lines;
}

QList<FormattedSpan> parseInlineFormatting(const QString &line)
{
    QList<FormattedSpan> spans;
    if (line.isEmpty())
        return spans;
    // Most lines of a description carry no inline markup at all.
    if (std::none_of(line.begin(), line.end(), [](QChar c) {
            return c == u'[' || c == u'!' || c == u'*' || c == u'_' || c == u'<' || c == u'~' ||
                   c == u'`';
        })) {
        FormattedSpan plain;
        plain.text = line;
        spans.append(std::move(plain));
        return spans;
    }
    const qsizetype n = line.size();
    std::array<QList<bool>, StyleCount> styles;
    for (QList<bool> &flags : styles)
        flags.resize(n, false);
    QList<bool> hidden(n, false);
    QList<std::optional<QString>> linkTargets(n);

    if (line.contains(u'['))
        applyInlineLinks(line, linkTargets, hidden);
    if (line.contains(u'!'))
        applyInlineImages(line, hidden);
    for (const InlineFormat &format : inlineFormats()) {
        if (!line.contains(format.marker))
            continue;
        for (const inline_spans::Span &span : format.find(line))
            markSpan(span, styles[format.style], hidden);
    }

    const auto sameRun = [&](qsizetype a, qsizetype b) {
        for (const QList<bool> &flags : styles) {
            if (flags[a] != flags[b])
                return false;
        }
        return linkTargets[a] == linkTargets[b];
    };
    const auto spanAt = [&](qsizetype p) {
        FormattedSpan span;
        span.bold = styles[Bold][p];
        span.italic = styles[Italic][p];
        span.underline = styles[Underline][p];
        span.strikethrough = styles[Strikethrough][p];
        span.code = styles[Code][p];
        span.linkUrl = linkTargets[p];
        return span;
    };

    // Hidden markers do not end a run; only a change of style or link target does. A run's text
    // is gathered in pieces of consecutive visible positions.
    qsizetype runStart = -1;
    qsizetype pieceStart = -1;
    QString runText;
    const auto endPiece = [&](qsizetype end) {
        if (pieceStart >= 0)
            runText.append(QStringView(line).mid(pieceStart, end - pieceStart));
        pieceStart = -1;
    };
    const auto endRun = [&] {
        FormattedSpan span = spanAt(runStart);
        span.text = std::exchange(runText, {});
        spans.append(std::move(span));
        runStart = -1;
    };
    for (qsizetype p = 0; p < n; ++p) {
        if (hidden[p]) {
            endPiece(p);
            continue;
        }
        if (runStart >= 0 && !sameRun(runStart, p)) {
            endPiece(p);
            endRun();
        }
        if (runStart < 0)
            runStart = p;
        if (pieceStart < 0)
            pieceStart = p;
    }
    endPiece(n);
    if (runStart >= 0)
        endRun();
    return spans;
}

void applyInlineLinks(const QString &line, QList<std::optional<QString>> &linkTargets,
                      QList<bool> &hidden)
{
    for (const inline_spans::Span &link : inline_spans::links(line, inline_spans::LinkKind::Link)) {
        hide(hidden, link.start, link.innerStart);
        hide(hidden, link.innerEnd, link.end);
        const QString target =
            line.mid(link.targetStart, link.targetEnd - link.targetStart).trimmed();
        if (target.isEmpty())
            continue;
        for (qsizetype p = link.innerStart; p < link.innerEnd && p < linkTargets.size(); ++p)
            linkTargets[p] = target;
    }
}

void applyInlineImages(const QString &line, QList<bool> &hidden)
{
    for (const inline_spans::Span &image :
         inline_spans::links(line, inline_spans::LinkKind::Image)) {
        hide(hidden, image.start, image.innerStart);
        hide(hidden, image.innerEnd, image.end);
    }
}

void applyInlineFormat(const QString &line, const QRegularExpression &pattern,
                       qsizetype openingLength, qsizetype closingLength, QList<bool> &styleFlags,
                       QList<bool> &hidden)
{
    auto it = pattern.globalMatch(ecma_pattern::matchable(line));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype end = std::min(m.capturedEnd(), line.size());
        hide(hidden, start, start + openingLength);
        hide(hidden, end - closingLength, end);
        for (qsizetype p = start + openingLength; p < end - closingLength && p < styleFlags.size();
             ++p)
            styleFlags[p] = true;
    }
}

QString normalizeLinkUrl(const QString &target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Only these schemes pass as typed, compared in ASCII so that no look-alike letter slips by.
    for (const QLatin1StringView scheme :
         {QLatin1StringView("http://"), QLatin1StringView("https://"),
          QLatin1StringView("mailto:")}) {
        if (startsWithAscii(trimmed, scheme))
            return trimmed;
    }
    if (trimmed.contains(u'@') && !trimmed.contains(u'/'))
        return QStringLiteral("mailto:") + trimmed;
    return QStringLiteral("https://") + trimmed;
}

QString plainTextPreview(const QString &text)
{
    QStringList out;
    for (const FormattedLine &line : parseFormattedText(text)) {
        QString joined;
        for (const FormattedSpan &span : line.spans)
            joined += span.text;
        joined = joined.trimmed();
        if (joined.isEmpty())
            continue;
        if (line.isBullet)
            out.append(QStringLiteral("• ") + joined);
        else if (line.orderedNumber)
            out.append(*line.orderedNumber + QStringLiteral(". ") + joined);
        else
            out.append(joined);
    }
    return out.join(u'\n');
}

} // namespace inline_markdown
