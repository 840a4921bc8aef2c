#pragma once

#include "markdown/note_document.h"

#include <QObject>
#include <QTextCursor>

#include <optional>

class QTextBlock;
class QTextDocument;

// A note being written: its QTextDocument (Qt's undo, selection and change signals), the
// selection the view shows, and the operations the editor formats with. Attributes are those of
// the note's document (note_attribute); the removal form of one is its key without a value.
// Offsets are UTF-16 positions in the document's plain text.
class NoteRichTextController : public QObject
{
    Q_OBJECT

public:
    explicit NoteRichTextController(const NoteDocument &note, QObject *parent = nullptr);

    QTextDocument *document() const { return _document; }

    const QTextCursor &cursor() const { return _cursor; }
    // The view's caret and selection; the view shows whatever the controller sets.
    void setCursor(const QTextCursor &cursor);
    int selectionStart() const { return _cursor.selectionStart(); }
    int selectionEnd() const { return _cursor.selectionEnd(); }
    int baseOffset() const { return _cursor.anchor(); }
    void setSelection(int base, int extent);

    // The first selected line's attributes, then the inline styles the whole selection holds
    // (at a caret: those the next typed text takes).
    NoteAttributes selectionStyle() const;
    // Whether a style holds the attribute with the same value.
    static bool holds(const NoteAttributes &style, const NoteAttribute &attribute);

    void formatSelection(const NoteAttribute &attribute);
    void formatText(int start, int length, const NoteAttribute &attribute);
    // Replaces the range (clamped to the document) by plain text and places the caret.
    void replaceText(int start, int length, const QString &text,
                     std::optional<std::pair<int, int>> selection = std::nullopt);
    int length() const;
    QString plainText() const;
    NoteDocument noteDocument() const;

    // Typing: a typed text that a shortcut takes is handled here (true); otherwise the view
    // inserts it as it is.
    bool typeText(const QString &text);
    // Enter: a new line after the caret's; an empty list, quote or code line leaves its block.
    void splitLine();
    // Tab and Shift+Tab on list lines: false when the caret's line is not in a list.
    bool indentLines(int delta);
    void toggleTicked(const QTextBlock &block);
    // Pasted content at the selection, as one step.
    void insertNote(const NoteDocument &note);
    // An image line at the offset (clamped to the document), as one step: the line there is
    // split so that the image stands on a plain line of its own. The selection stays.
    void insertImage(int offset, const QString &source, const QString &alt);

signals:
    // Text or formats changed (not the caret).
    void changed();
    // The controller moved the caret or changed the typing format.
    void cursorChanged();

private:
    void _formatLines(const NoteAttribute &attribute);
    void _formatRange(QTextCursor range, const NoteAttribute &attribute);
    // A line's height follows whether it holds a picture, as the note reads back.
    void _fitLineHeights(int from, int to);
    void _linkTypedAddress();

    // While an operation of the controller runs, the view's caret follows the edit and is not
    // taken back as the selection.
    class Operation
    {
    public:
        explicit Operation(NoteRichTextController &controller)
            : _controller(controller)
        {
            ++_controller._operations;
        }
        ~Operation() { --_controller._operations; }
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        NoteRichTextController &_controller;
    };

    QTextDocument *_document;
    QTextCursor _cursor;
    int _operations = 0;
    bool _fitting = false;
};
