#pragma once

#include "markdown/note_document.h"

#include <QTextFormat>

#include <functional>

class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// The one place a note meets a QTextDocument. A line's heading level and the quote and code kinds
// live in its block format, bullets and numbers in QTextLists (checklists as lists whose blocks
// carry Qt's check markers, the indent level as the list's indent less one), inline styles in
// char formats, and images as text objects carrying source and alt. What the dialect cannot
// store (colours, fonts, underline, tables, outside images) is never read out of a document.
namespace note_text_document {

// Inline code: a char property of its own, so that a monospace font alone is not code.
inline constexpr int kCodeProperty = QTextFormat::UserProperty + 0x4E01;
// The image object and its data.
inline constexpr int kImageObject = QTextFormat::UserObject + 0x4E;
inline constexpr int kImageSourceProperty = QTextFormat::UserProperty + 0x4E02;
inline constexpr int kImageAltProperty = QTextFormat::UserProperty + 0x4E03;

// A line's shape as the editor keeps it: heading level (0: none), block kind ("" or one of the
// note's kinds), ticked (checklist lines), indent level (list lines).
struct LineShape
{
    int heading = 0;
    QString kind;
    bool ticked = false;
    int indent = 0;

    bool isList() const;
    bool operator==(const LineShape &) const = default;
};

LineShape shapeOf(const NoteAttributes &lineAttributes);
NoteAttributes attributesOf(const LineShape &shape);

// The block format of a line without its list: the shape's properties and its spacing.
QTextBlockFormat blockFormatFor(const LineShape &shape);
// The char format of inline attributes (bold, italic, strikethrough, code, link).
QTextCharFormat charFormatFor(const NoteAttributes &inlineAttributes);
QTextCharFormat imageFormat(const QString &source, const QString &alt);
// The line of a picture: a plain line of single height.
QTextBlockFormat imageBlockFormat();
// Gives a line the height its content wants, as a note read again gives it: single height for a
// line that holds a picture (a proportional one would stretch the picture's line), the shape's
// own otherwise. Joins the last undo step; false when the line had that height already.
bool fitLineHeight(const QTextBlock &block);

// Gives the lines from `first` to `last` the shapes `change` makes of their own, as one step:
// the lists of the lines around them are laid out again, so levels and kinds stay in order.
void reshapeLines(QTextCursor &cursor, const QTextBlock &first, const QTextBlock &last,
                  const std::function<LineShape(const LineShape &)> &change);

// Replaces the document's content by the note; the undo history is left empty.
void fill(QTextDocument &document, const NoteDocument &note);
// Inserts the note at the cursor as one step (the first line joins the cursor's line).
void insert(QTextCursor &cursor, const NoteDocument &note);

// How a document is read: its own documents know their code by the editor's property; a
// document from outside (pasted HTML) shows code and quotes the way Qt's HTML reader marks them.
enum class Origin { Own, Foreign };

NoteDocument noteDocumentOf(const QTextDocument &document, Origin origin = Origin::Own);
// The selection of the cursor, read alone.
NoteDocument noteDocumentOf(const QTextCursor &selection);

// The shape a block has now.
LineShape shapeOfBlock(const QTextBlock &block, Origin origin = Origin::Own);
// The inline attributes of a char format.
NoteAttributes inlineAttributesOf(const QTextCharFormat &format, Origin origin = Origin::Own);

} // namespace note_text_document
