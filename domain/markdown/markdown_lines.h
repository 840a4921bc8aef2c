#pragma once

#include <QStringView>

#include <optional>

// The one line grammar of the small Markdown: what kind of line a line is and where its marker
// ends. The reading view, the live styles of the description editor and the note codec all ask
// it, so a line reads as the same thing wherever it is shown, typed or stored. Each reader
// decides what it makes of a kind it does not draw (the reading view draws a check box as the
// bullet it also is, and a fence as text). Scanned by hand: linear, and no pattern to backtrack.
namespace markdown_lines {

enum class LineKind {
    Plain,
    Fence,     // blanks and "```", anything after: opens or closes a code block
    Heading,   // at most three blanks, one to six "#", at least one blank
    Quote,     // blanks, ">", blanks
    Checklist, // blanks, "-", blanks, "[ ]", "[x]" or "[X]", blanks or the line's end
    Ordered,   // blanks, digits, "." or ")", at least one blank
    Bullet,    // blanks, "-", "*" or "+", at least one blank
};

struct LineForm
{
    LineKind kind = LineKind::Plain;
    // Blanks (white space other than line ends) before the marker; list items nest by them.
    qsizetype indent = 0;
    // Where the line's content begins, after the marker and its blanks; 0 for a plain line.
    qsizetype contentStart = 0;
    int headingLevel = 0;
    // A check box: where it begins (after the bullet and its blanks), and whether it is ticked.
    qsizetype boxStart = 0;
    bool ticked = false;
    // An ordered item's digits as written: from `indent` for this many positions.
    qsizetype numberLength = 0;
};

LineForm readLine(QStringView line);

// A line that is one picture and nothing else: blanks or tabs, "![", an alt text without "]",
// "](", a source of one or more characters without ")" or white space, ")", blanks or tabs.
struct PictureLine
{
    QStringView alt;
    QStringView source;
};
std::optional<PictureLine> pictureLine(QStringView line);

// White space as the stored format counts it (ECMAScript's set: U+FEFF in, U+0085 out).
bool isWhiteSpace(char16_t c);

} // namespace markdown_lines
