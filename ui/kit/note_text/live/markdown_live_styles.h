#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The rules of the live-styled description editor: raw Markdown stays in the text and editable,
// its markers are drawn muted and the text they mark styled. Pure and QtCore only; positions are
// UTF-16 code units of the line. No inline pattern crosses a line break, so styling line by line,
// carrying only whether a code fence is open, gives the same result as styling the whole text.
namespace markdown_live_styles {

// The colours a style refers to; the editor turns them into the theme's.
enum class LiveColor {
    Text,   // on-surface
    Muted,  // on-surface-variant, drawn at alpha 0.6
    Marker, // the note kind's colour
    Link,   // the primary accent
};

struct LiveStyle
{
    qreal size = 15; // logical pixels, before the application's text scale
    int weight = 400;
    bool italic = false;
    bool underline = false;
    LiveColor underlineColor = LiveColor::Text;
    bool strike = false; // meant in the muted colour
    bool monospace = false;
    LiveColor color = LiveColor::Text;
    qreal alpha = 1.0;

    bool operator==(const LiveStyle &) const = default;
};

// One run of equal style, from `start` for `length` positions of the line.
struct LiveRun
{
    int start = 0;
    int length = 0;
    LiveStyle style;

    bool operator==(const LiveRun &) const = default;
};

struct StyledLine
{
    QList<LiveStyle> styles; // one per position of the line
    bool fenceOpenAfter = false;
};

constexpr qreal defaultBaseFontSize = 15;
constexpr qreal mutedAlpha = 0.6;

// The style of every position of one line (without its "\n") at the base font size (15 when
// none), inside a code block when `fenceOpen`; and whether a block is open after the line.
// Without `inlineToo` only the line's own marker is styled.
StyledLine styleLine(QStringView line, std::optional<qreal> baseFontSize, bool fenceOpen,
                     bool inlineToo = true);

// Neighbours of equal style merged, in order; none for an empty line.
QList<LiveRun> runsOf(const QList<LiveStyle> &styles);

struct StyledRuns
{
    QList<LiveRun> runs;
    bool fenceOpenAfter = false;
};

// runsOf(styleLine(line, baseFontSize, fenceOpen, false).styles) without a style for each
// position: for a line of 200,000 characters those would be megabytes at every key.
StyledRuns lineRuns(QStringView line, std::optional<qreal> baseFontSize, bool fenceOpen);

// The two passes of styleLine, over an array already filled with the pass style. The line pass
// answers whether a code block is open after the line.
bool applyLineStyles(QStringView line, const LiveStyle &passStyle, bool fenceOpen,
                     QList<LiveStyle> &styles);
void applyInlineStyles(QStringView line, QList<LiveStyle> &styles);

} // namespace markdown_live_styles
