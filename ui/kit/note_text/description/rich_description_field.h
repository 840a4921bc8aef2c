#pragma once

#include "note_text/reading/note_text_look.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DescriptionEditorField;
class DescriptionFormatToolbar;
class DescriptionReadingView;
class FormattedTextImages;
class Prompter;
class MarkdownLiveController;
class RichDescriptionFieldState;
class UrlOpener;
struct KitLook;

// The one control that edits a node's description (Markdown). At rest it shows the text
// formatted; a click switches to a toolbar over the live-styled editor, which ends with "done" or
// 250 ms after the focus left. Every new text goes to onChanged at once (screens debounce); the
// field writes nothing itself. Font sizes are logical pixels before the application's text scale.
class RichDescriptionField : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString text;
        std::function<void(const QString &)> onChanged;
        QString placeholder;
        int minLines = 1;
        std::optional<int> maxLines;
        qreal fontSize = 13;
        bool expands = false; // fill the height the parent gives
        bool allowExpand = false;
        bool initiallyEditing = false;
        bool framed = true;
        UrlOpener *urlOpener = nullptr; // opens the links of the read-only text; not owned
        // A note's body: read as the note editor writes it, with its pictures from `images`
        // (not owned), and nothing offered that the note's own dialect cannot keep (underline).
        bool noteBody = false;
        FormattedTextImages *images = nullptr;
    };

    explicit RichDescriptionField(Inputs inputs, QWidget *parent = nullptr);
    ~RichDescriptionField() override;

    // The screen's text changed; ignored while the user types in the field.
    void setText(const QString &text);
    // The text as the editor holds it.
    QString currentText() const;
    // Asks for links; not owned. Without one, the program's shared prompter.
    void setPrompter(Prompter *prompter);

    bool isEditing() const;
    const RichDescriptionFieldState &state() const { return *_state; }
    DescriptionReadingView *readingView() const { return _readingView; }
    DescriptionEditorField *editor() const { return _editorField; }
    DescriptionFormatToolbar *toolbar() const { return _toolbar; }
    // The larger view while it is open.
    QDialog *expandedDialog() const { return _expanded; }

private:
    void _rebuild();
    void _followLook(const KitLook &kit);
    void _applyLook();
    QCoro::Task<> _insertLink();
    void _openExpanded();

    Inputs _inputs;
    NoteTextLook _look;
    std::unique_ptr<MarkdownLiveController> _textController;
    DescriptionEditorField *_editorField;
    DescriptionReadingView *_readingView;
    DescriptionFormatToolbar *_toolbar;
    std::unique_ptr<RichDescriptionFieldState> _state;
    Prompter *_prompter = nullptr;
    QPointer<QDialog> _expanded;
};
