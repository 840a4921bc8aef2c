#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"
#include "notes_studio/notes_studio_rules.h"

#include <functional>

class BoardStore;
class NotesFolderActionButton;
class QMimeData;

// One entry of the notes studio's folder column: icon, label, the count chip and, for a folder
// (not all notes), rename and (not "General Notes") delete. It takes a dragged note that belongs
// to another folder and moves it there. The drag carries the note's id; the note is read from
// the board at the drop.
class NotesFolderItem : public KitWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        notes_studio_rules::FolderKey folderKey; // none: all notes
        QString label;
        int count = 0;
        Icon icon = Icon::Folder;
        bool selected = false;
        std::function<void()> onTap;
        std::function<void()> onRename;
        std::function<void()> onDelete;
    };

    NotesFolderItem(BoardStore &board, Inputs inputs, QWidget *parent = nullptr);

    // The same entry with new values (count, selection, label); the buttons stay.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return _inputs; }

    // An acceptable note is held over the entry.
    bool isDropHovered() const { return _dropHovered; }
    NotesFolderActionButton *renameButton() const { return _rename; }
    NotesFolderActionButton *deleteButton() const { return _delete; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    NodePtr _droppable(const QMimeData *data) const;
    void _placeButtons();

    BoardStore &_board;
    Inputs _inputs;
    NotesFolderActionButton *_rename = nullptr;
    NotesFolderActionButton *_delete = nullptr;
    bool _dropHovered = false;
};

// A small icon button of a folder entry: the icon in its colour, a tint under the pointer.
class NotesFolderActionButton : public KitWidget
{
    Q_OBJECT

public:
    NotesFolderActionButton(Icon icon, QString tooltipKey, std::function<void()> onPressed,
                            QWidget *parent = nullptr);

    // The icon's colour and the hover tint's.
    void setColours(const QColor &icon, const QColor &hover);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;
    void hoverChanged() override { update(); }

private:
    Icon _icon;
    QString _tooltipKey;
    std::function<void()> _onPressed;
    QColor _iconColour;
    QColor _hoverColour;
};
