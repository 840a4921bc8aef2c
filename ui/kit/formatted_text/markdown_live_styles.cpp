/*
 * Gives each character of a Markdown line being edited a style, keeping the markers visible but
 * muted. styleLine starts the list from a base style, then a line pass overwrites whole stretches
 * for fences, headings, quotes and lists, and an inline pass changes single fields on top of that,
 * so the order of the two passes matters. The only state carried between lines is whether a code
 * fence is open: the caller passes it in and gets the new value back. runsOf then merges equal
 * neighbours into runs.
 */
#include "formatted_text/markdown_live_styles.h"

#include "markdown/ecma_pattern.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>

namespace markdown_live_styles {

namespace {

using ecma_pattern::compile;

// Multiplies the size a character already has, so inline code in a heading stays in proportion:
// base 10, one hash gives 17, code in it 15.64.
constexpr qreal kLiveCodeFactor = 0.92;
// Heading sizes relative to the base, one to three hashes; four to six share the last.
constexpr std::array<qreal, 4> kLiveHeadingFactors{1.7, 1.4, 1.2, 1.1};

struct LinePatterns
{
    QRegularExpression fence = compile(QStringLiteral("^\\s*```"));
    QRegularExpression heading = compile(QStringLiteral("^(#{1,6})(\\s+)"));
    QRegularExpression quote = compile(QStringLiteral("^(\\s*)(>\\s?)"));
    QRegularExpression checkBox = compile(QStringLiteral("^(\\s*)([-*]\\s+)(\\[[ xX]\\])(\\s+)"));
    QRegularExpression ordered = compile(QStringLiteral("^(\\s*)(\\d+\\.\\s+)"));
    QRegularExpression bullet = compile(QStringLiteral("^(\\s*)([-*+]\\s+)"));
};

// Compiled once on the first call and shared from then on, since styling runs line by line.
const LinePatterns &linePatterns()
{
    static const LinePatterns patterns;
    return patterns;
}

// Size, slant and font family stay as they were, so a muted marker keeps the size of the text it
// belongs to.
LiveStyle muted(LiveStyle style)
{
    style.color = LiveColor::Muted;
    style.alpha = mutedAlpha;
    style.weight = 400;
    return style;
}

// Sets the opacity along with the colour: a style that was muted becomes fully opaque again unless
// the new colour is Muted too.
LiveStyle coloured(LiveStyle style, LiveColor color)
{
    style.color = color;
    style.alpha = color == LiveColor::Muted ? mutedAlpha : 1.0;
    return style;
}

// Covers from up to but not including to, cut to the list at both ends; an empty or reversed range
// changes nothing.
void fill(QList<LiveStyle> &styles, qsizetype from, qsizetype to, const LiveStyle &style)
{
    for (qsizetype p = std::max<qsizetype>(from, 0); p < to && p < styles.size(); ++p)
        styles[p] = style;
}

// The first capture group of the pattern is the inner text, and markerLength is the length of what
// stands before it: 2 for two asterisks, 3 for the opening u tag. A new rule must keep the two in
// step. The change edits the style in place, so fields it leaves alone survive from earlier
// passes.
struct InlineRule
{
    QChar marker; // a line without it cannot match
    QRegularExpression pattern;
    qsizetype markerLength;
    std::function<void(LiveStyle &)> change;
};

// In the order they restyle; each later one on top of the earlier.
const std::array<InlineRule, 7> &inlineRules()
{
    // The lookarounds keep similar rules apart: the single-asterisk rule refuses an asterisk next
    // to another, so bold text is not also taken as italic, and the link rule refuses a bracket
    // after an exclamation mark, which belongs to an image.
    static const std::array<InlineRule, 7> rules{{
        {u'*', compile(QStringLiteral("\\*\\*(?=\\S)(.+?)(?<=\\S)\\*\\*")), 2,
         [](LiveStyle &s) { s.weight = 700; }},
        {u'*', compile(QStringLiteral("(?<!\\*)\\*(?!\\*|\\s)([^*\\n]+?)(?<!\\s)\\*(?!\\*)")), 1,
         [](LiveStyle &s) { s.italic = true; }},
        {u'~', compile(QStringLiteral("~~(?=\\S)(.+?)(?<=\\S)~~")), 2,
         [](LiveStyle &s) { s.strike = true; }},
        {u'<', compile(QStringLiteral("<u>(.+?)<\\/u>")), 3,
         [](LiveStyle &s) {
             s.underline = true;
             s.underlineColor = LiveColor::Text;
         }},
        {u'`', compile(QStringLiteral("`([^`\\n]+)`")), 1,
         [](LiveStyle &s) {
             s.monospace = true;
             s.size *= kLiveCodeFactor;
             s = coloured(s, LiveColor::Marker);
         }},
        {u'!', compile(QStringLiteral("!\\[([^\\]\\n]*)\\]\\(([^)\\n]*)\\)")), 2,
         [](LiveStyle &s) {
             s = coloured(s, LiveColor::Link);
             s.italic = true;
         }},
        {u'[', compile(QStringLiteral("(?<!!)\\[([^\\]\\n]*)\\]\\(([^)\\n]*)\\)")), 1,
         [](LiveStyle &s) {
             s = coloured(s, LiveColor::Link);
             s.underline = true;
             s.underlineColor = LiveColor::Link;
         }},
    }};
    return rules;
}

// Every match of the rule: its inner text changed, the rest of the match muted.
void restyle(const QString &line, const InlineRule &rule, QList<LiveStyle> &styles)
{
    auto matches = rule.pattern.globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        // In "a **bc** d" the match starts at 2, so the inner text runs from 4 to 6: b and c turn
        // bold, while positions 2, 3, 6 and 7 are muted. For a link the muted tail includes the
        // address.
        const qsizetype innerStart = m.capturedStart() + rule.markerLength;
        const qsizetype innerEnd = innerStart + m.capturedLength(1);
        for (qsizetype p = m.capturedStart(); p < m.capturedEnd() && p < styles.size(); ++p) {
            if (p >= innerStart && p < innerEnd)
                rule.change(styles[p]);
            else
                styles[p] = muted(styles[p]);
        }
    }
}

} // namespace

// The list must be filled to the line's length first, because both passes only change entries that
// exist.
StyledLine styleLine(QStringView line, std::optional<qreal> baseFontSize, bool fenceOpen)
{
    LiveStyle pass;
    pass.size = baseFontSize.value_or(defaultBaseFontSize);
    StyledLine styled;
    styled.styles.fill(pass, line.size());
    styled.fenceOpenAfter = applyLineStyles(line, pass, fenceOpen, styled.styles);
    applyInlineStyles(line, styled.styles);
    return styled;
}

// Returns whether a fence is open after this line. A plain line leaves the styles untouched, so
// the caller must have filled them with the pass style.
bool applyLineStyles(QStringView line, const LiveStyle &passStyle, bool fenceOpen,
                     QList<LiveStyle> &styles)
{
    const LinePatterns &patterns = linePatterns();
    const QString text = ecma_pattern::matchable(line.toString());
    const qsizetype n = text.size();
    const LiveStyle marker = muted(passStyle);

    // The plain search spares most lines the pattern; the pattern then demands that only white
    // space comes before the backticks.
    if (text.contains(QLatin1String("```")) && patterns.fence.match(text).hasMatch()) {
        LiveStyle fenceStyle = marker;
        fenceStyle.monospace = true;
        fill(styles, 0, n, fenceStyle);
        // Opening and closing fences look the same, so each one flips the state.
        return !fenceOpen;
    }
    // Tested after the fence, or a block could never close, and before the other patterns, so that
    // a hash at the start of a code line does not make a heading.
    if (fenceOpen) {
        LiveStyle code = passStyle;
        code.monospace = true;
        code.size = passStyle.size * kLiveCodeFactor;
        fill(styles, 0, n, code);
        return true;
    }

    // At most one branch applies to a line, and the order counts: "- [ ] milk" also fits the
    // bullet pattern, so the check box has to be tried first.
    if (const auto m = patterns.heading.match(text); m.hasMatch()) {
        LiveStyle heading = passStyle;
        // Five hashes are cut to 4 and give index 3, so a base size of 10 becomes 11; two hashes
        // give index 1 and 14.
        heading.size =
            passStyle.size * kLiveHeadingFactors[std::min<qsizetype>(m.capturedLength(1), 4) - 1];
        heading.weight = 700;
        fill(styles, 0, m.capturedEnd(), muted(heading));
        fill(styles, m.capturedEnd(), n, heading);
    } else if (const auto m = patterns.quote.match(text); m.hasMatch()) {
        fill(styles, 0, m.capturedEnd(), coloured(marker, LiveColor::Marker));
        LiveStyle rest = passStyle;
        rest.italic = true;
        rest.alpha = 0.85;
        fill(styles, m.capturedEnd(), n, rest);
    } else if (const auto m = patterns.checkBox.match(text); m.hasMatch()) {
        // The third group is the box itself; ignoring case lets [X] count as ticked.
        const bool ticked = m.captured(3).compare(QLatin1String("[x]"), Qt::CaseInsensitive) == 0;
        LiveStyle box = coloured(marker, ticked ? LiveColor::Marker : LiveColor::Muted);
        box.weight = 600;
        fill(styles, 0, m.capturedEnd(), box);
        if (ticked) {
            LiveStyle done = coloured(passStyle, LiveColor::Muted);
            done.strike = true;
            fill(styles, m.capturedEnd(), n, done);
        }
    } else if (const auto m = patterns.ordered.match(text); m.hasMatch()) {
        LiveStyle number = coloured(marker, LiveColor::Marker);
        number.weight = 600;
        fill(styles, 0, m.capturedEnd(), number);
    } else if (const auto m = patterns.bullet.match(text); m.hasMatch()) {
        LiveStyle bullet = coloured(marker, LiveColor::Marker);
        bullet.weight = 700;
        fill(styles, 0, m.capturedEnd(), bullet);
    }
    // An open fence has already returned above, so the state here can only be closed.
    return false;
}

void applyInlineStyles(QStringView line, QList<LiveStyle> &styles)
{
    QString text;
    for (const InlineRule &rule : inlineRules()) {
        if (!line.contains(rule.marker))
            continue;
        // The string is made for the first rule whose marker occurs and then reused; a line
        // without markers needs no copy.
        if (text.isNull())
            text = ecma_pattern::matchable(line.toString());
        restyle(text, rule, styles);
    }
}

// The runs cover the list in order without gaps, and an empty list gives none. Styles A A B B B
// become a run at 0 of length 2 and a run at 2 of length 3.
QList<LiveRun> runsOf(const QList<LiveStyle> &styles)
{
    QList<LiveRun> runs;
    for (qsizetype p = 0; p < styles.size(); ++p) {
        // A new run starts with length 0 because the increment below counts its first character as
        // well.
        if (runs.isEmpty() || !(runs.last().style == styles[p]))
            runs.append({int(p), 0, styles[p]});
        ++runs.last().length;
    }
    return runs;
}

} // namespace markdown_live_styles
