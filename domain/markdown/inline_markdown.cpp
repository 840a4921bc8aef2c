/*
 * Reads description Markdown in two stages. parseFormattedText splits the text, has markdown_lines
 * classify each line and hands the content behind the marker to parseInlineFormatting, which marks
 * positions with styles, a hidden flag and a link index, then walks them and gathers equal visible
 * ones into spans. The scanners work on the raw line and the marks only add up, so no pass depends
 * on another. The public apply functions do this marking on arrays owned by the caller.
 * plainTextPreview builds on the parsed lines; normalizeLinkUrl stands apart.
 */
#include "markdown/inline_markdown.h"

#include "markdown/ecma_pattern.h"
#include "markdown/inline_spans.h"
#include "markdown/markdown_lines.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace inline_markdown {

namespace {

using markdown_lines::LineKind;

// The values are bit numbers in the style byte of parseInlineFormatting, and StyleCount is the
// hidden bit behind them. The byte has room for seven styles at most.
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
    // The last argument of delimited refuses blanks just inside the markers: "** a**" is not bold,
    // while "<u> a</u>" is underlined.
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

// Only the text is lowered, so prefix must be given in lower case. "H" (72) becomes 72 + 32 = 104,
// "h". A letter outside A to Z stays as it is and fails, such as U+017F, which Unicode case
// folding would turn into "s".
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
    // Splitting an empty text would still give one empty line, hence the early return.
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
            // No marker to cut: the whole line is content, leading blanks included. A fence line
            // is shown as text, since descriptions have no code blocks.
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
            // Must hold the first character of every form scanned below; a line with only an
            // unlisted marker would come back as one plain span.
            return c == u'[' || c == u'!' || c == u'*' || c == u'_' || c == u'<' || c == u'~' ||
                   c == u'`';
        })) {
        FormattedSpan plain;
        plain.text = line;
        spans.append(std::move(plain));
        return spans;
    }
    // The same marks as the public marking steps make, kept small: a byte of style flags and
    // the hidden flag per position, and the index of its link target. A line of 200,000
    // markers otherwise fills seven arrays of that length, one of them of strings.
    const qsizetype n = line.size();
    constexpr quint8 kHidden = 1U << StyleCount;
    std::vector<quint8> marks(size_t(n), 0);
    std::vector<qint32> linkOf(size_t(n), -1);
    QStringList targets;
    const auto hideRange = [&](qsizetype from, qsizetype to) {
        for (qsizetype p = std::max<qsizetype>(from, 0); p < std::min(to, n); ++p)
            marks[size_t(p)] |= kHidden;
    };

    if (line.contains(u'[')) {
        for (const inline_spans::Span &link :
             inline_spans::links(line, inline_spans::LinkKind::Link)) {
            // For "[x](u)" the span has start 0, innerStart 1, innerEnd 2 and end 6: positions 0
            // and 2 to 5 are hidden and "x" remains.
            hideRange(link.start, link.innerStart);
            hideRange(link.innerEnd, link.end);
            const QString target =
                line.mid(link.targetStart, link.targetEnd - link.targetStart).trimmed();
            // With a blank target the syntax is hidden all the same and the text stays, without a
            // link.
            if (target.isEmpty())
                continue;
            const auto index = qint32(targets.size());
            targets.append(target);
            for (qsizetype p = link.innerStart; p < std::min(link.innerEnd, n); ++p)
                linkOf[size_t(p)] = index;
        }
    }
    if (line.contains(u'!')) {
        for (const inline_spans::Span &image :
             inline_spans::links(line, inline_spans::LinkKind::Image)) {
            // The alt text stays visible and can still be styled; only "![" and the part from "]"
            // on disappear.
            hideRange(image.start, image.innerStart);
            hideRange(image.innerEnd, image.end);
        }
    }
    for (const InlineFormat &format : inlineFormats()) {
        if (!line.contains(format.marker))
            continue;
        // Styles combine by bits: in "~~**a**~~" the "a" gets 1 for bold and 8 for strikethrough,
        // 9 in all. Code does not shield its content, so "`**a**`" gives a bold code "a".
        const auto flag = quint8(1U << format.style);
        for (const inline_spans::Span &span : format.find(line)) {
            hideRange(span.start, span.innerStart);
            hideRange(span.innerEnd, span.end);
            for (qsizetype p = span.innerStart; p < std::min(span.innerEnd, n); ++p)
                marks[size_t(p)] |= flag;
        }
    }

    // Targets compare as text: two links to one address next to each other make one run.
    const auto sameTarget = [&](qint32 a, qint32 b) {
        // An index of -1 means no link, so two unlinked positions match and a linked one never
        // matches an unlinked one.
        return a == b || (a >= 0 && b >= 0 && targets[a] == targets[b]);
    };
    const auto sameRun = [&](qsizetype a, qsizetype b) {
        return (marks[size_t(a)] & ~kHidden) == (marks[size_t(b)] & ~kHidden) &&
               sameTarget(linkOf[size_t(a)], linkOf[size_t(b)]);
    };
    const auto spanAt = [&](qsizetype p) {
        const quint8 m = marks[size_t(p)];
        FormattedSpan span;
        span.bold = m & (1U << Bold);
        span.italic = m & (1U << Italic);
        span.underline = m & (1U << Underline);
        span.strikethrough = m & (1U << Strikethrough);
        span.code = m & (1U << Code);
        if (const qint32 link = linkOf[size_t(p)]; link >= 0)
            span.linkUrl = targets[link];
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
    // For "`a``b`" the letters at 1 and 4 are code and the rest is hidden: position 2 ends the
    // piece "a", position 4 opens a new piece in the same run, and one span "ab" results.
    for (qsizetype p = 0; p < n; ++p) {
        if (marks[size_t(p)] & kHidden) {
            endPiece(p);
            continue;
        }
        if (runStart >= 0 && !sameRun(runStart, p)) {
            // The open piece must go into runText before endRun takes it; position p then starts
            // the next run.
            endPiece(p);
            endRun();
        }
        if (runStart < 0)
            runStart = p;
        if (pieceStart < 0)
            pieceStart = p;
    }
    endPiece(n);
    // A line of hidden positions only, such as "[](u)", never opens a run and gives no spans.
    if (runStart >= 0)
        endRun();
    return spans;
}

// Mirrors the link pass of parseInlineFormatting with one target string per position; a change to
// how links are read has to be made in both.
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

// Lengths count code units: "**b**" matched with lengths 2 and 2 hides positions 0, 1, 3 and 4 and
// flags position 2. Matching runs on the matchable copy, which has the same length, so its
// positions hold for line too.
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
        // Headings and quotes lose their marker without a substitute and read as plain lines.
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
