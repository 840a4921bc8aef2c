#pragma once

#include "markdown/formatted_line.h"
#include "markdown/formatted_span.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

// The read side of the small Markdown of descriptions, notes and announcements: a line is a
// heading, quote, ordered item, bullet or plain text; inside it runs are bold, italic, underlined,
// struck, inline code or links. Pure functions; positions are UTF-16 code units (QString indices).
namespace inline_markdown {

// Every line of `text` (split at "\n"; a CR stays in its line). Image-only lines give nothing,
// empty lines an entry without spans; an empty text gives no lines.
QList<FormattedLine> parseFormattedText(const QString &text);

// The styled runs of one line's content, markers hidden.
QList<FormattedSpan> parseInlineFormatting(const QString &line);

// The marking steps of parseInlineFormatting. Each writes into arrays with one entry per position
// of `line`; a position once hidden stays hidden.
void applyInlineLinks(const QString &line, QList<std::optional<QString>> &linkTargets,
                      QList<bool> &hidden);
void applyInlineImages(const QString &line, QList<bool> &hidden);
void applyInlineFormat(const QString &line, const QRegularExpression &pattern,
                       qsizetype openingLength, qsizetype closingLength, QList<bool> &styleFlags,
                       QList<bool> &hidden);

// The target to open for a link as typed: "http://", "https://" and "mailto:" in any case are
// kept, an address with "@" and no "/" becomes "mailto:", anything else "https://"; blank gives "".
QString normalizeLinkUrl(const QString &target);

// The text as plain lines for a tile: markers gone, bullets "• ", ordered items "n. ", empty lines
// left out, joined with "\n". No length limit.
QString plainTextPreview(const QString &text);

} // namespace inline_markdown
