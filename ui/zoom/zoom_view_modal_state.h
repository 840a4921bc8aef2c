#pragma once

#include "board/nodes/node_list.h"
#include "records/node.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BoardStore;
class ShellHost;

// The zoom window's view state and what its actions do to it, without widgets: the stack of
// levels (root first), the stored size and offset, the layout choice, the panel over the body
// (a node's details or the creation form) and the group cards made here that may still have no
// member. Every change of data goes out through the window's inputs or the board; onChanged
// tells the window to show the new view state. Lives as long as the window; UI thread only.
class ZoomViewModalState
{
public:
    struct Inputs
    {
        std::function<void(const Node &node)> onUpdate;
        std::function<void(const Node &node)> onAdd;
        std::function<void(const QString &id)> onDelete;
        std::function<void()> onClose;
        // Opens a note in the note window.
        std::function<void(const Node &note)> onOpenNote;
    };

    // Reads the board and its groups, and the shell's loading flag; both outlive the view state.
    ZoomViewModalState(BoardStore &board, const ShellHost &shell, Node node, Inputs inputs);

    // --- What is shown ----------------------------------------------------------------------
    // The stack with each level as the board holds it now; a level gone from the board keeps
    // the copy stored when it was entered.
    QList<Node> zoomStack() const;
    Node currentParent() const;
    int depth() const { return int(_stack.size()) - 1; }
    const QList<Node> &stack() const { return _stack; }
    // The current level is gone from the board outside a load: nothing can be made under it.
    bool currentLevelMissing() const;
    bool canCreate() const { return !currentLevelMissing(); }
    // Files dropped on the window become children of the current level.
    bool takesFiles() const;
    // The description card shows except at a link level.
    bool showsDescription() const;

    QSizeF storedSize() const { return {_width, _height}; }
    const QPointF &offset() const { return _offset; }
    bool grouped() const { return _grouped; }
    // The node in the detail panel, as the board holds it now: a save of the note window or an
    // edit elsewhere shows there at once.
    std::optional<Node> selected() const;
    bool creating() const { return _creating; }
    const std::optional<QString> &creatingFacet() const { return _creatingFacet; }
    const QStringList &pendingGroupIds() const { return _pendingGroupIds; }
    bool overlayOpen() const { return _selected || _creating; }
    // The details toggle is lit: the panel shows the current level.
    bool detailsOfCurrentShown() const;

    // --- Levels -----------------------------------------------------------------------------
    // A new root restarts the stack; the same root changes nothing.
    void setNode(const Node &node);
    void pushZoom(const Node &node);
    void popZoomTo(int index);

    // --- Size, place and layout -------------------------------------------------------------
    void moveBy(const QPointF &delta);
    // The grips: each side kept within the bounds of the last shown screen.
    void resizeBy(qreal dx, qreal dy);
    // The screen the window was last shown on; the grips clamp to its bounds.
    void setScreen(const QSizeF &screen) { _screen = screen; }
    QSizeF shownSize() const;
    void setGrouped(bool grouped);

    // --- Panels -----------------------------------------------------------------------------
    void startEditing(const Node &node);
    void startCreating();
    void startCreatingLink();
    void finishCreatingNode(const Node &node);
    void cancelCreating();
    void toggleDetails();
    // The panel's own close, a tap on the darkened body, Escape.
    void closePanel();

    // The detail panel's inputs; its edits go to the board itself.
    void detailDeleted(const QString &id);
    void detailZoom(const Node &node);
    void detailSelect(const Node &node);

    // --- Children ---------------------------------------------------------------------------
    void handleRemoveFromCurrentParent(const QString &id);
    // Adds a new note under the current level and opens it in the note window.
    void addNoteToCurrentParent();

    // --- Group cards ------------------------------------------------------------------------
    // The create dialog confirmed: a blank title names the group with "zoom_view_new_group".
    QString createGroup(const QString &typed);
    // The rename dialog saved: a blank title keeps the old one.
    void renameGroup(const QString &groupId, const QString &typed);
    void deleteGroupCard(const QString &groupId, const QList<Node> &members);
    void acceptDropIntoNewGroup(const Node &node);

    // The view state changed (not the board's data: the window follows that itself).
    std::function<void()> onChanged;

private:
    void _leaveLevel();
    void _changed();
    QString _newGroupId() const;

    BoardStore &_board;
    const ShellHost &_shell;
    Inputs _inputs;
    QList<Node> _stack;
    qreal _width;
    qreal _height;
    bool _grouped = true;
    QPointF _offset;
    std::optional<Node> _selected;
    bool _creating = false;
    std::optional<QString> _creatingFacet;
    QStringList _pendingGroupIds;
    QSizeF _screen;
};
