#pragma once

#include "framing/floating_window_frame.h"
#include "notes_studio/note_window_controller.h"
#include "records/node.h"

#include <functional>
#include <memory>

class BoardStore;
class NotesStore;
class FormattedNoteEditor;
class IconView;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The floating window one note is written in: title, folder, the task it belongs to and the
// note editor, on a card the header drags and three grips resize. It saves 400 ms after typing
// stops, at once for a folder or parent, and once more however it closes; it follows the
// board, so the parent box shows the node as it is now.
class FormattedNoteModal : public FloatingWindowFrame
{
    Q_OBJECT

public:
    // 1040 × 760 at first, at least 480 × 400, at most the main window less 32 once it is wider
    // than 500 (higher than 420), else 1040 (760).
    static Options frameOptions();

    // `onSave` gets the edited note at every save; `onClose` closes the window after the last
    // save (the stack's close of this window when unset). `singleShot` runs the autosave timer
    // (a real timer when unset).
    FormattedNoteModal(BoardStore &board, NotesStore &notes, Node note,
                       std::function<void(const Node &note)> onSave, std::function<void()> onClose,
                       NoteWindowController::SingleShot singleShot = {}, QWidget *parent = nullptr);
    ~FormattedNoteModal() override;

    // Opens the window over the windows open in the anchor's main window; however the stack
    // closes it (Escape among them), the latest text is saved first.
    static bool open(QWidget *anchor, FormattedNoteModal *modal,
                     std::function<void()> onClosed = {});

    // The owner's newer note; one of another id saves what is pending under the old id and
    // loads the new note with an editor of its own.
    void setNote(const Node &note);

    NoteWindowController &controller() const { return *_controller; }
    QWidget *header() const { return _header; }
    QLineEdit *titleField() const { return _title; }
    FormattedNoteEditor *editor() const { return _editor; }
    QWidget *folderBox() const { return _folderBox; }
    QWidget *parentBox() const { return _parentBox; }
    // The parent box's detach button while a parent node shows.
    QWidget *detachButton() const;
    QWidget *saveCloseButton() const { return _saveClose; }
    QWidget *closeButton() const { return _close; }
    QString statusText() const;
    QString folderText() const;
    // The parent box's caption and text as shown ("PARENT TASK" and "Standalone note" without
    // a parent node).
    QString parentCaption() const;
    QString parentText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Saves at once, then closes.
    void _closeWindow();
    void _openFolderPicker();
    void _openParentPicker();

    void _buildEditor();
    void _selectDefaultTitle();
    void _followBoard();
    void _refresh();
    // The final save of this window, once.
    void _saveOnce();
    bool _german() const;

    BoardStore &_board;
    NotesStore &_notes;
    std::function<void()> _onClose;
    std::unique_ptr<NoteWindowController> _controller;
    bool _finalSaved = false;
    QWidget *_header = nullptr;
    IconView *_noteIcon = nullptr;
    QLabel *_heading = nullptr;
    IconView *_statusIcon = nullptr;
    QLabel *_status = nullptr;
    QWidget *_saveClose = nullptr;
    QWidget *_close = nullptr;
    QLineEdit *_title = nullptr;
    QWidget *_folderBox = nullptr;
    QWidget *_parentBox = nullptr;
    QVBoxLayout *_column = nullptr;
    FormattedNoteEditor *_editor = nullptr;
};
