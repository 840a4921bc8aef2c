#pragma once

#include "markdown/note_document.h"

#include <QString>
#include <QStringView>

#include <optional>

// What a keystroke turns into while writing a note: markers typed at a line's start give the
// line a heading or a block kind, markers typed around text give it a style, and a web address
// ended by a blank or a line end becomes a link. Positions are UTF-16 offsets within the line.
namespace note_typing_shortcuts {

// "#", "##", "###", "-", "*", "1.", "[]" or ">" followed by a blank, or "```": the marker
// (everything before the caret) goes and the line takes the attribute.
struct LineShortcut
{
    qsizetype markerLength = 0;
    NoteAttribute attribute;
};
std::optional<LineShortcut> lineShortcutFor(QStringView beforeCaret, QChar typed);

// "**x**", "*x*", "`x`" or "~~x~~" completed by the typed character: the opening marker starts at
// `openAt`, the text follows it for `textLength` characters, and the closing marker's first
// characters stand right before the caret (the typed one is not inserted).
struct InlineShortcut
{
    qsizetype openAt = 0;
    qsizetype markerLength = 0;
    qsizetype textLength = 0;
    NoteAttribute style;
};
std::optional<InlineShortcut> inlineShortcutFor(QStringView beforeCaret, QChar typed);

// The web address that ends right before the caret ("http://", "https://" or "www."), without
// trailing punctuation; a "www." address links to https.
struct TypedLink
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString address;
};
std::optional<TypedLink> typedLinkBefore(QStringView beforeCaret);

} // namespace note_typing_shortcuts
