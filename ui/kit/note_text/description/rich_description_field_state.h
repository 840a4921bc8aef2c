#pragma once

#include "markdown/markdown_edit.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The text control the description field edits through: the raw Markdown, its selection and the
// focus. A selection start of -1 means none (after the text was replaced from outside).
class DescriptionEditorHost
{
public:
    virtual ~DescriptionEditorHost() = default;

    virtual QString text() const = 0;
    // Replaces the text and leaves no valid selection.
    virtual void setText(const QString &text) = 0;
    virtual int selectionStart() const = 0;
    virtual int selectionEnd() const = 0;
    // Base and extent, already within the text.
    virtual void setSelection(int base, int extent) = 0;
    virtual bool hasFocus() const = 0;
    virtual void requestFocus() = 0;
    virtual void clearFocus() = 0;
};

// The rules of the description field without its widgets: reading or editing, the dialogs that
// keep it editing, leaving 250 ms after the focus went (unless it came back), text from outside,
// applying formatting edits, and the heights of its reading view. Sizes are logical pixels.
class RichDescriptionFieldState
{
public:
    // Runs the callback once after the delay; it may be dropped when the field goes away.
    using SingleShot = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    struct Options
    {
        int minLines = 1;
        std::optional<int> maxLines;
        qreal fontSize = 13; // with the text scale
        bool expands = false;
        bool framed = true;
        bool initiallyEditing = false;
    };

    static constexpr std::chrono::milliseconds focusLossDelay{250};

    // `rebuild` shows the current face; `onChanged` gets every new text.
    RichDescriptionFieldState(DescriptionEditorHost &editor, Options options, SingleShot singleShot,
                              std::function<void()> rebuild,
                              std::function<void(const QString &)> onChanged);

    bool editing() const { return _editing; }
    bool dialogOpen() const { return _dialogOpen; }
    int focusGeneration() const { return _focusGeneration; }
    const Options &options() const { return _options; }

    // Reading view heights: the minimum is 0 unframed; no maximum when expanding or unbounded.
    qreal minimumHeight() const;
    std::optional<qreal> maximumHeight() const;

    // The selection the operations use: the end of the text without one.
    int selStart() const;
    int selEnd() const;

    // A tap on the reading view: edit, and take the focus once shown.
    void startEditing();
    // The toolbar's done button.
    void done();
    void onFocusChanged();
    // The screen's text changed: taken unless the user is typing in the field.
    void setOutsideText(const QString &text);
    // A text typed in the editor.
    void typed();
    void apply(const MarkdownEdit &edit);
    void toggleInline(const QString &marker);
    void toggleUnderline();

    // The link dialog: what it starts from, and its answer (none when cancelled).
    struct LinkRequest
    {
        int lo = 0;
        int hi = 0;
        QString selectedText;
    };
    LinkRequest beginLink();
    void finishLink(const LinkRequest &request, const std::optional<QString> &link);
    // The expanded dialog opens and closes; what is typed there becomes this field's text.
    void setDialogOpen(bool open);
    void expandedChanged(const QString &text);
    // The text scale changed.
    void setFontSize(qreal fontSize) { _options.fontSize = fontSize; }

private:
    DescriptionEditorHost &_editor;
    Options _options;
    SingleShot _singleShot;
    std::function<void()> _rebuild;
    std::function<void(const QString &)> _onChanged;
    QString _outsideText;
    bool _editing;
    bool _dialogOpen = false;
    int _focusGeneration = 0;
    // Timers check it: a field gone makes them harmless.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
