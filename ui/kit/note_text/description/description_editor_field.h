#pragma once

#include "note_text/description/rich_description_field_state.h"

#include <QColor>
#include <QTextOption>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class MarkdownLiveController;
class QTextEdit;

// The description's text control: raw Markdown in a plain-text editor on the live controller's
// document, inside a filled, rounded frame whose border turns to the accent while focused. The
// editor takes the document only when it first shows, and the controller styles it only while
// it shows: a field that is only read never lays out or styles its raw text. While
// it has the focus, Ctrl+B, Ctrl+I, Ctrl+U and Ctrl+K (or the same with Meta, and nothing else
// held) are its own, ahead of any page or window shortcut, and fire on key repeat too. Grown
// with its text inside a scrolled page, it scrolls the page to keep the caret's line in sight.
class DescriptionEditorField : public QWidget, public DescriptionEditorHost
{
    Q_OBJECT

public:
    struct Look
    {
        QColor text;
        QColor muted;
        QColor border;
        QColor fill;
        QColor accent;
    };

    explicit DescriptionEditorField(MarkdownLiveController &controller, QWidget *parent = nullptr);

    std::function<void()> onBold;
    std::function<void()> onItalic;
    std::function<void()> onUnderline;
    std::function<void()> onLink;
    // Typing changed the text (not setText()).
    std::function<void()> onChanged;
    std::function<void()> onFocusChanged;
    // A paste that holds only a picture, which a description cannot keep.
    std::function<void()> onPictureRefused;

    // Lines: none when expanding, which fills the parent's height. Sizes with the text scale.
    void setLines(bool expands, int minLines, std::optional<int> maxLines, qreal fontSize);
    void setPlaceholder(const QString &placeholder);
    void setLook(const Look &look);
    // The editor; it holds the document once it has shown.
    QTextEdit *textEdit() const { return _edit; }

    QString text() const override;
    void setText(const QString &text) override;
    int selectionStart() const override;
    int selectionEnd() const override;
    void setSelection(int base, int extent) override;
    bool hasFocus() const override;
    void requestFocus() override;
    void clearFocus() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Hands the document to the editor, once.
    void _load();
    int _heightOfLines(int lines) const;
    void _applyLineHeights();
    void _followCaretSoon();
    void _followCaret();
    // Breaks anywhere while the text holds a word too long to break at its boundaries.
    void _followWrap(const QString &text);
    void _setWrap(QTextOption::WrapMode mode);
    void _applyFont();
    void _keepLongLayouts(int from, int to);

    MarkdownLiveController &_controller;
    QTextEdit *_edit;
    Look _look;
    bool _expands = false;
    int _minLines = 1;
    std::optional<int> _maxLines;
    qreal _fontSize = 13;
    int _leastHeight = 0; // the minimum lines'
    // After setText() the caret is nowhere until the user or a formatting action places it.
    bool _selectionValid = false;
    // Asked for before the field took its text: set once it has.
    std::optional<std::pair<int, int>> _pendingSelection;
    bool _settingText = false;
    bool _loaded = false;
    bool _caretFollowPending = false;
    bool _unshaped = false;
    QString _lastText;
};
