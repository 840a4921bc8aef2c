#pragma once

#include "markdown/note_document.h"

#include <QString>
#include <QStringList>

// A note's body as stored: a small Markdown with pictures, on lines of their own or (stored files
// only) inside a line of text. The editor works on a NoteDocument; these turn one into the other.
// Nothing is escaped, so previews, word counts and exports read the same text.
namespace note_markdown_codec {

// The stored text of a document; "" when it holds nothing but white space. Never fails: a line or
// inline attribute the text has no form for is left out (with a debug line).
QString noteMarkdownFromDocument(const NoteDocument &document);

// The document of a stored body (or of any plain text, such as a mail). Never fails.
NoteDocument noteDocumentFromMarkdown(const QString &markdown);

// Storage paths of the images kept in the file bucket ("wexo-file://<path>"), whether they stand
// on lines of their own or inside a line of text (not after a fence's backticks), in order; a path
// used twice is listed twice. Lines end at "\n", "\r", U+2028 and U+2029.
QStringList noteImagePathsIn(const QString &body);

} // namespace note_markdown_codec
