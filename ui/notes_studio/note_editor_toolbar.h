#pragma once

#include "markdown/note_document.h"
#include "note_text/reading/note_text_look.h"

#include <QWidget>

#include <functional>

class UiBusySpinner;
class NoteToolbarButton;
class NoteToolbarDivider;
class QHBoxLayout;
class QMenu;
class QScrollArea;

// The row over the note's writing area, scrolling sideways when narrow: bold, italic,
// strikethrough, code | headings, quote | bullets, numbers, checklist | link and, for a note with
// an id, the image button (a spinner stands in its place while an image uploads).
class NoteEditorToolbar : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void(const NoteAttribute &attribute)> onToggle;
        std::function<void(int level)> onHeading;
        std::function<void()> onLink;
        std::function<void()> onImage; // none: no image button
    };

    explicit NoteEditorToolbar(Inputs inputs, QWidget *parent = nullptr);

    void setLook(const NoteTextLook &look);
    void setUploading(bool uploading);

    // The button with the tooltip key, or null.
    NoteToolbarButton *button(const QString &tooltipKey) const;
    QMenu *headingsMenu() const { return _headings; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Inputs _inputs;
    NoteTextLook _look;
    QScrollArea *_scroll;
    QList<NoteToolbarButton *> _buttons;
    QList<NoteToolbarDivider *> _dividers;
    QMenu *_headings;
    UiBusySpinner *_spinner = nullptr;
};
