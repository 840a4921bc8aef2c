/*
 * Edits a note held in a QTextDocument through _cursor, which stands for the caret or selection.
 * Headings and block kinds go through _formatLines, which reshapes whole lines; inline styles are
 * char formats merged over a range, or into the typing format when nothing is selected. typeText
 * and splitLine add shortcuts on top and wrap their steps in an edit block, so one undo takes them
 * back together. Changes to the text come round through contentsChange, which refits line heights
 * and emits changed().
 */
#include "note_text/note_body/note_rich_text_controller.h"

#include "note_text/note_body/note_text_document.h"
#include "note_text/note_body/note_typing_shortcuts.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace {

using namespace note_attribute;
using note_text_document::LineShape;

// Deeper than this a list line reads as code-like text in most viewers.
constexpr int kMaxIndent = 6;

bool isLineAttribute(const NoteAttribute &attribute)
{
    return attribute.key == kHeading || attribute.key == kBlock;
}

// The char format that sets (or, without a value, clears) one inline style.
QTextCharFormat mergeFormatOf(const NoteAttribute &attribute)
{
    QTextCharFormat format;
    // Off is written out as a value too: merging overwrites only the properties present, so a
    // missing one would leave the old style standing.
    const bool on = attribute.value.isValid() && attribute.value.toBool();
    if (attribute.key == kBold) {
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (attribute.key == kItalic) {
        format.setFontItalic(on);
    } else if (attribute.key == kStrikethrough) {
        format.setFontStrikeOut(on);
    } else if (attribute.key == kCode) {
        format.setProperty(note_text_document::kCodeProperty, on);
    } else if (attribute.key == kLink) {
        const QString address = attribute.value.toString();
        format.setAnchor(!address.isEmpty());
        format.setAnchorHref(address);
    }
    return format;
}

// Typing after styled text started by a shortcut, or after a link, goes on plain.
QTextCharFormat withoutStyle(QTextCharFormat format, const NoteAttribute &attribute)
{
    format.merge(mergeFormatOf(NoteAttribute{attribute.key, {}}));
    return format;
}

NoteAttributes common(const NoteAttributes &a, const NoteAttributes &b)
{
    NoteAttributes both;
    for (const NoteAttribute &attribute : a) {
        if (b.contains(attribute))
            both.append(attribute);
    }
    return both;
}

} // namespace

NoteRichTextController::NoteRichTextController(const NoteDocument &note, QObject *parent)
    : QObject(parent)
    , _document(new QTextDocument(this))
{
    // Filled before the connection below is made, so loading the note does not emit changed().
    note_text_document::fill(*_document, note);
    _cursor = QTextCursor(_document);
    connect(_document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        _fitLineHeights(position, position + added);
        emit changed();
    });
}

void NoteRichTextController::setCursor(const QTextCursor &cursor)
{
    if (cursor.document() == _document && _operations == 0)
        _cursor = cursor;
}

void NoteRichTextController::setSelection(int base, int extent)
{
    const Operation operation(*this);
    // length() counts the closing paragraph separator, so the last caret position is one less; an
    // empty note has length 1 and takes only 0.
    const int last = length() - 1;
    _cursor.setPosition(std::clamp(base, 0, last));
    _cursor.setPosition(std::clamp(extent, 0, last), QTextCursor::KeepAnchor);
    emit cursorChanged();
}

NoteAttributes NoteRichTextController::selectionStyle() const
{
    const QTextBlock first = _document->findBlock(selectionStart());
    NoteAttributes style =
        note_text_document::attributesOf(note_text_document::shapeOfBlock(first));
    if (!_cursor.hasSelection()) {
        style += note_text_document::inlineAttributesOf(_cursor.charFormat());
        return style;
    }
    // Unset until a fragment is met, which differs from fragments with nothing in common: a plain
    // list would start afresh there and report a later fragment's styles.
    std::optional<NoteAttributes> inlineStyle;
    const int start = selectionStart();
    const int end = selectionEnd();
    for (QTextBlock block = first; block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments that merely touch an edge do not count: for a selection 3 to 8, one ending
            // at 3 or starting at 8 is skipped.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const NoteAttributes here =
                note_text_document::inlineAttributesOf(fragment.charFormat());
            inlineStyle = inlineStyle ? common(*inlineStyle, here) : here;
        }
    }
    if (inlineStyle)
        style += *inlineStyle;
    return style;
}

bool NoteRichTextController::holds(const NoteAttributes &style, const NoteAttribute &attribute)
{
    return style.contains(attribute);
}

void NoteRichTextController::formatSelection(const NoteAttribute &attribute)
{
    const Operation operation(*this);
    if (isLineAttribute(attribute)) {
        _formatLines(attribute);
    } else if (_cursor.hasSelection()) {
        _formatRange(_cursor, attribute);
    } else {
        QTextCharFormat typing = _cursor.charFormat();
        typing.merge(mergeFormatOf(attribute));
        _cursor.setCharFormat(typing);
        emit cursorChanged();
    }
}

void NoteRichTextController::formatText(int start, int length, const NoteAttribute &attribute)
{
    const Operation operation(*this);
    const int last = this->length() - 1;
    QTextCursor range(_document);
    range.setPosition(std::clamp(start, 0, last));
    range.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
    if (isLineAttribute(attribute)) {
        // _formatLines works on the lines of _cursor, so the range takes its place for the call.
        // The kept cursor belongs to the document and moves with its edits.
        const QTextCursor kept = std::exchange(_cursor, range);
        _formatLines(attribute);
        _cursor = kept;
    } else {
        _formatRange(range, attribute);
    }
}

void NoteRichTextController::replaceText(int start, int length, const QString &text,
                                         std::optional<std::pair<int, int>> selection)
{
    const Operation operation(*this);
    const int last = this->length() - 1;
    QTextCursor range(_document);
    range.setPosition(std::clamp(start, 0, last));
    range.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
    range.insertText(text);
    if (selection) {
        // The length is read again, since the insertion moved the end: with length 10, 2
        // characters replaced by 5 give 13, so the limit goes from 9 to 12.
        _cursor.setPosition(std::clamp(selection->first, 0, this->length() - 1));
        _cursor.setPosition(std::clamp(selection->second, 0, this->length() - 1),
                            QTextCursor::KeepAnchor);
    }
    emit cursorChanged();
}

int NoteRichTextController::length() const
{
    return _document->characterCount();
}

QString NoteRichTextController::plainText() const
{
    QString text = _document->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

NoteDocument NoteRichTextController::noteDocument() const
{
    return note_text_document::noteDocumentOf(*_document);
}

// Tries a line marker, an inline marker and a typed address, in that order. True means the text
// has been dealt with; false means nothing was changed or inserted.
bool NoteRichTextController::typeText(const QString &text)
{
    const Operation operation(*this);
    if (text.size() != 1 || _cursor.hasSelection())
        return false;
    const QChar typed = text.front();
    const QTextBlock block = _cursor.block();
    const LineShape shape = note_text_document::shapeOfBlock(block);
    const int blockStart = block.position();
    const QString beforeCaret = block.text().left(_cursor.position() - blockStart);
    if (shape.kind == kCodeBlock ||
        _cursor.charFormat().boolProperty(note_text_document::kCodeProperty))
        return false;
    if (const auto line = note_typing_shortcuts::lineShortcutFor(beforeCaret, typed)) {
        _cursor.beginEditBlock();
        // A separate cursor removes the marker, so _cursor stays at the caret, on the line
        // _formatLines reshapes next. The typed character itself is not inserted.
        QTextCursor marker(_document);
        marker.setPosition(blockStart);
        marker.setPosition(blockStart + int(line->markerLength), QTextCursor::KeepAnchor);
        marker.removeSelectedText();
        _formatLines(line->attribute);
        _cursor.endEditBlock();
        emit cursorChanged();
        return true;
    }
    if (const auto styled = note_typing_shortcuts::inlineShortcutFor(beforeCaret, typed)) {
        const int openAt = blockStart + int(styled->openAt);
        const int marker = int(styled->markerLength);
        const int caret = _cursor.position();
        _cursor.beginEditBlock();
        // For "**bold*" and a typed "*": openAt 0, marker 2, caret 7. The closing star at 6 goes
        // first, as removing the opening stars would shift it; then 0 to 2 goes, leaving "bold" at
        // 0 to 4 and the caret at 4.
        QTextCursor edit(_document);
        // The closing marker's characters typed so far, then the opening marker.
        edit.setPosition(caret - (marker - 1));
        edit.setPosition(caret, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.setPosition(openAt);
        edit.setPosition(openAt + marker, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        edit.setPosition(openAt);
        edit.setPosition(openAt + int(styled->textLength), QTextCursor::KeepAnchor);
        _formatRange(edit, styled->style);
        _cursor.setPosition(openAt + int(styled->textLength));
        // Has to follow setPosition, which resets the cursor's typing format and would bring the
        // style back.
        _cursor.setCharFormat(withoutStyle(_cursor.charFormat(), styled->style));
        _cursor.endEditBlock();
        emit cursorChanged();
        return true;
    }
    if (typed == u' ' && note_typing_shortcuts::typedLinkBefore(beforeCaret)) {
        _cursor.beginEditBlock();
        _linkTypedAddress();
        // The caret now stands after a link, so the space has the link taken off its format; the
        // empty address here only carries the key.
        _cursor.insertText(text, withoutStyle(_cursor.charFormat(), link(QString())));
        _cursor.endEditBlock();
        emit cursorChanged();
        return true;
    }
    return false;
}

void NoteRichTextController::splitLine()
{
    const Operation operation(*this);
    _cursor.beginEditBlock();
    // Comes before the removal because it does nothing while text is selected; afterwards it would
    // look at the text left of the removed part.
    _linkTypedAddress();
    _cursor.removeSelectedText();
    const QTextBlock block = _cursor.block();
    const LineShape shape = note_text_document::shapeOfBlock(block);
    const bool atEnd = _cursor.position() == block.position() + block.length() - 1;
    const bool lastCodeLine =
        shape.kind == kCodeBlock &&
        note_text_document::shapeOfBlock(block.next()).kind != QString(kCodeBlock);
    const QTextCharFormat typing = withoutStyle(_cursor.charFormat(), link(QString()));
    // An empty line gives up its kind instead of splitting. A code line does so just at the end of
    // the code, so blank lines can be added within it.
    if (block.text().isEmpty() && !shape.kind.isEmpty() &&
        (shape.kind != kCodeBlock || lastCodeLine)) {
        _formatLines(NoteAttribute{QString(kBlock), {}});
    } else if (shape.heading > 0 && atEnd) {
        // A return at the end of a heading starts body text, still quoted if the heading was.
        // Within a heading the last branch copies the format, so both halves stay headings.
        LineShape next;
        next.kind = shape.kind == kQuote ? QString(kQuote) : QString();
        _cursor.insertBlock(note_text_document::blockFormatFor(next), typing);
    } else if (shape.kind == kChecklist) {
        QTextBlockFormat next = block.blockFormat();
        next.setMarker(QTextBlockFormat::MarkerType::Unchecked);
        _cursor.insertBlock(next, typing);
    } else {
        _cursor.insertBlock(block.blockFormat(), typing);
    }
    _cursor.endEditBlock();
    emit cursorChanged();
}

bool NoteRichTextController::indentLines(int delta)
{
    const Operation operation(*this);
    // The caret's line decides; other selected lines that are not list items keep their shape. At
    // a limit, indent 6 with delta 1 stays 6 and the answer is still true.
    if (!note_text_document::shapeOfBlock(_cursor.block()).isList())
        return false;
    QTextCursor edit(_document);
    note_text_document::reshapeLines(
        edit, _document->findBlock(selectionStart()), _document->findBlock(selectionEnd()),
        [delta](const LineShape &shape) {
            LineShape next = shape;
            if (next.isList())
                next.indent = std::clamp(shape.indent + delta, 0, kMaxIndent);
            return next;
        });
    emit cursorChanged();
    return true;
}

void NoteRichTextController::toggleTicked(const QTextBlock &block)
{
    const Operation operation(*this);
    if (note_text_document::shapeOfBlock(block).kind != kChecklist)
        return;
    QTextCursor edit(_document);
    note_text_document::reshapeLines(edit, block, block, [](const LineShape &shape) {
        LineShape next = shape;
        next.ticked = !shape.ticked;
        return next;
    });
}

void NoteRichTextController::insertNote(const NoteDocument &note)
{
    const Operation operation(*this);
    _cursor.beginEditBlock();
    _cursor.removeSelectedText();
    note_text_document::insert(_cursor, note);
    _cursor.endEditBlock();
    emit cursorChanged();
}

void NoteRichTextController::insertImage(int offset, const QString &source, const QString &alt)
{
    QTextCursor edit(_document);
    edit.setPosition(std::clamp(offset, 0, length() - 1));
    // Inside "ab|cd" the first insertBlock gives "ab" and "cd", the second an empty line between,
    // and the cursor steps back onto it. On an empty line neither runs; at the end of a line only
    // the first.
    edit.beginEditBlock();
    // Text before the offset keeps its line, text after it gets a line of its own.
    if (!edit.atBlockStart())
        edit.insertBlock();
    if (!edit.atBlockEnd()) {
        edit.insertBlock();
        edit.movePosition(QTextCursor::PreviousBlock);
    }
    // The line may have inherited a list or quote format from the one it was split from; it leaves
    // the list, then the image format replaces the rest.
    if (QTextList *list = edit.currentList())
        list->remove(edit.block());
    edit.setBlockFormat(note_text_document::imageBlockFormat());
    edit.setBlockCharFormat(QTextCharFormat());
    edit.insertText(QString(QChar::ObjectReplacementCharacter),
                    note_text_document::imageFormat(source, alt));
    edit.endEditBlock();
}

void NoteRichTextController::_formatLines(const NoteAttribute &attribute)
{
    const bool on = attribute.value.isValid();
    QTextCursor edit(_document);
    note_text_document::reshapeLines(
        edit, _document->findBlock(selectionStart()), _document->findBlock(selectionEnd()),
        [&attribute, on](const LineShape &shape) {
            LineShape next = shape;
            if (attribute.key == kHeading) {
                // Clearing a heading leaves the kind alone; setting one turns a list item into a
                // plain line, without indent or tick.
                next.heading = on ? std::max(1, attribute.value.toInt()) : 0;
                // A heading stays a heading inside a quote only.
                if (on && next.kind != kQuote)
                    next = LineShape{next.heading, {}, false, 0};
                return next;
            }
            next.kind = on ? attribute.value.toString() : QString();
            // Drops what the new kind cannot hold: a ticked checklist line at indent 2 keeps the 2
            // as another kind of list, but goes to 0 as a quote; both lose the tick.
            if (!next.isList())
                next.indent = 0;
            if (next.kind != kChecklist)
                next.ticked = false;
            if (next.isList() || next.kind == kCodeBlock)
                next.heading = 0;
            return next;
        });
    emit cursorChanged();
}

void NoteRichTextController::_fitLineHeights(int from, int to)
{
    // Fitting a line changes the document again; that change fits nothing more.
    if (_fitting)
        return;
    const QScopedValueRollback fitting(_fitting, true);
    // The block holding `to` is included, so a pure removal, where from equals to, still refits
    // the line it leaves.
    for (QTextBlock block = _document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next())
        note_text_document::fitLineHeight(block);
}

void NoteRichTextController::_formatRange(QTextCursor range, const NoteAttribute &attribute)
{
    range.mergeCharFormat(mergeFormatOf(attribute));
}

void NoteRichTextController::_linkTypedAddress()
{
    if (_cursor.hasSelection())
        return;
    const QTextBlock block = _cursor.block();
    const QString beforeCaret = block.text().left(_cursor.position() - block.position());
    // Offsets within the line become document positions: a line at 20 with an address at 4, length
    // 15, formats 24 to 39. formatText uses its own range, so the caret does not move.
    if (const auto typed = note_typing_shortcuts::typedLinkBefore(beforeCaret))
        formatText(block.position() + int(typed->start), int(typed->length), link(typed->address));
}
