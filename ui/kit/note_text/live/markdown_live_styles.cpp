/*
 * Gives every position of a Markdown line a LiveStyle, in two passes over one array. The line pass
 * decides from the form of the line and overwrites whole stretches; the inline pass then runs a
 * table of rules over the result, changing some fields and leaving others, so effects add up. The
 * state carried between lines is the fence flag, which goes in as fenceOpen and comes back as
 * fenceOpenAfter, so lines have to be styled from the top down. lineRuns takes a shortcut: the
 * line pass alone, on a shortened array.
 */
#include "note_text/live/markdown_live_styles.h"

#include "markdown/inline_spans.h"
#include "markdown/markdown_lines.h"

#include <algorithm>
#include <array>
#include <functional>

namespace markdown_live_styles {

namespace {

using markdown_lines::LineKind;

constexpr qreal kLiveCodeFactor = 0.92;
// Heading sizes relative to the base, one to three hashes; four to six share the last.
constexpr std::array<qreal, 4> kLiveHeadingFactors{1.7, 1.4, 1.2, 1.1};

// Size, italics and monospace stay as they were, so a muted marker keeps the height of the text
// around it.
LiveStyle muted(LiveStyle style)
{
    style.color = LiveColor::Muted;
    style.alpha = mutedAlpha;
    style.weight = 400;
    return style;
}

// Alpha is set along with the colour: a link in quote text goes from 0.85 back to 1.0.
LiveStyle coloured(LiveStyle style, LiveColor color)
{
    style.color = color;
    style.alpha = color == LiveColor::Muted ? mutedAlpha : 1.0;
    return style;
}

void fill(QList<LiveStyle> &styles, qsizetype from, qsizetype to, const LiveStyle &style)
{
    // Stopping at the end of the array matters to lineRuns, whose array can be shorter than the
    // line it passes.
    for (qsizetype p = std::max<qsizetype>(from, 0); p < to && p < styles.size(); ++p)
        styles[p] = style;
}

using inline_spans::Span;
using SpanFinder = std::function<QList<Span>(const QString &)>;

struct InlineRule
{
    QChar marker; // a line without it cannot match
    SpanFinder find;
    std::function<void(LiveStyle &)> change;
};

// Scanned, as a pattern for pairs of markers backtracks over a long run of openers.
SpanFinder pair(const char *opening, const char *closing, bool tight)
{
    return [open = QString::fromLatin1(opening), close = QString::fromLatin1(closing), tight](
               const QString &line) { return inline_spans::delimited(line, open, close, tight); };
}

SpanFinder link(inline_spans::LinkKind kind)
{
    return [kind](const QString &line) { return inline_spans::links(line, kind); };
}

// In the order they restyle; each later one on top of the earlier.
const std::array<InlineRule, 7> &inlineRules()
{
    static const std::array<InlineRule, 7> rules{{
        {u'*', pair("**", "**", true), [](LiveStyle &s) { s.weight = 700; }},
        {u'*', &inline_spans::singleStars, [](LiveStyle &s) { s.italic = true; }},
        {u'~', pair("~~", "~~", true), [](LiveStyle &s) { s.strike = true; }},
        {u'<', pair("<u>", "</u>", false),
         [](LiveStyle &s) {
             s.underline = true;
             s.underlineColor = LiveColor::Text;
         }},
        {u'`', &inline_spans::backticks,
         [](LiveStyle &s) {
             s.monospace = true;
             // Scales the size found here, not the base: in a level one heading at base 15 that is
             // 15 * 1.7 * 0.92, or 23.46.
             s.size *= kLiveCodeFactor;
             s = coloured(s, LiveColor::Marker);
         }},
        {u'!', link(inline_spans::LinkKind::Image),
         [](LiveStyle &s) {
             s = coloured(s, LiveColor::Link);
             s.italic = true;
         }},
        {u'[', link(inline_spans::LinkKind::Link),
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
    for (const Span &span : rule.find(line)) {
        for (qsizetype p = span.start; p < span.end && p < styles.size(); ++p) {
            // For a span 0 to 6 with inner text 2 to 4, positions 2 and 3 change and 0, 1, 4 and 5
            // are muted.
            if (p >= span.innerStart && p < span.innerEnd)
                rule.change(styles[p]);
            else
                styles[p] = muted(styles[p]);
        }
    }
}

} // namespace

StyledLine styleLine(QStringView line, std::optional<qreal> baseFontSize, bool fenceOpen,
                     bool inlineToo)
{
    LiveStyle pass;
    pass.size = baseFontSize.value_or(defaultBaseFontSize);
    StyledLine styled;
    styled.styles.fill(pass, line.size());
    styled.fenceOpenAfter = applyLineStyles(line, pass, fenceOpen, styled.styles);
    if (inlineToo)
        applyInlineStyles(line, styled.styles);
    return styled;
}

StyledRuns lineRuns(QStringView line, std::optional<qreal> baseFontSize, bool fenceOpen)
{
    LiveStyle pass;
    pass.size = baseFontSize.value_or(defaultBaseFontSize);
    // The line pass styles the marker, then the rest of the line alike: the first position
    // after the marker stands for every later one.
    const qsizetype head =
        std::min(line.size(), markdown_lines::readLine(line).contentStart + qsizetype(1));
    // With contentStart 2 and a line of 7, three styles are enough: two for the marker, one for
    // the text. The last run then grows by 7 - 3 = 4, to length 5.
    QList<LiveStyle> styles(head, pass);
    StyledRuns styled;
    styled.fenceOpenAfter = applyLineStyles(line, pass, fenceOpen, styles);
    styled.runs = runsOf(styles);
    if (!styled.runs.isEmpty())
        styled.runs.last().length += int(line.size() - head);
    return styled;
}

bool applyLineStyles(QStringView line, const LiveStyle &passStyle, bool fenceOpen,
                     QList<LiveStyle> &styles)
{
    const qsizetype n = line.size();
    const LiveStyle marker = muted(passStyle);
    const markdown_lines::LineForm form = markdown_lines::readLine(line);
    const qsizetype markerEnd = form.contentStart;

    // Tested before fenceOpen, as a fence line inside an open block is what closes it; the answer
    // flips the flag either way.
    if (form.kind == LineKind::Fence) {
        LiveStyle fenceStyle = marker;
        fenceStyle.monospace = true;
        fill(styles, 0, n, fenceStyle);
        return !fenceOpen;
    }
    // Inside a block, a line that reads as a heading or list item is still code, so its kind is
    // not looked at further.
    if (fenceOpen) {
        LiveStyle code = passStyle;
        code.monospace = true;
        code.size = passStyle.size * kLiveCodeFactor;
        fill(styles, 0, n, code);
        return true;
    }

    switch (form.kind) {
    case LineKind::Heading: {
        LiveStyle heading = passStyle;
        // Levels above 4 use the last factor: level 6 gives index 3, so base 15 becomes 16.5. A
        // level below 1 would index before the array.
        heading.size = passStyle.size * kLiveHeadingFactors[std::min(form.headingLevel, 4) - 1];
        heading.weight = 700;
        fill(styles, 0, markerEnd, muted(heading));
        fill(styles, markerEnd, n, heading);
        break;
    }
    case LineKind::Quote: {
        // Colouring after muting lifts alpha from 0.6 to 1.0, so the marker shows in its full
        // colour.
        fill(styles, 0, markerEnd, coloured(marker, LiveColor::Marker));
        LiveStyle rest = passStyle;
        rest.italic = true;
        rest.alpha = 0.85;
        fill(styles, markerEnd, n, rest);
        break;
    }
    case LineKind::Checklist: {
        LiveStyle box = coloured(marker, form.ticked ? LiveColor::Marker : LiveColor::Muted);
        box.weight = 600;
        fill(styles, 0, markerEnd, box);
        if (form.ticked) {
            LiveStyle done = coloured(passStyle, LiveColor::Muted);
            done.strike = true;
            fill(styles, markerEnd, n, done);
        }
        break;
    }
    case LineKind::Ordered: {
        LiveStyle number = coloured(marker, LiveColor::Marker);
        number.weight = 600;
        fill(styles, 0, markerEnd, number);
        break;
    }
    case LineKind::Bullet: {
        LiveStyle bullet = coloured(marker, LiveColor::Marker);
        bullet.weight = 700;
        fill(styles, 0, markerEnd, bullet);
        break;
    }
    case LineKind::Fence:
    case LineKind::Plain:
        break;
    }
    return false;
}

void applyInlineStyles(QStringView line, QList<LiveStyle> &styles)
{
    QString text;
    for (const InlineRule &rule : inlineRules()) {
        if (!line.contains(rule.marker))
            continue;
        // Copied at the first rule whose marker occurs, then shared by later rules; a line without
        // markers is never copied.
        if (text.isNull())
            text = line.toString();
        restyle(text, rule, styles);
    }
}

QList<LiveRun> runsOf(const QList<LiveStyle> &styles)
{
    QList<LiveRun> runs;
    for (qsizetype p = 0; p < styles.size(); ++p) {
        // A new run starts at length 0 because the increment below counts this position for new
        // and continued runs alike.
        if (runs.isEmpty() || !(runs.last().style == styles[p]))
            runs.append({int(p), 0, styles[p]});
        ++runs.last().length;
    }
    return runs;
}

} // namespace markdown_live_styles
