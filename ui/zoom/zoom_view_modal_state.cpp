/*
 * Holds what the zoom window shows: a stack of nodes from the root to the current level, the node
 * in the detail panel, the creation flag, pending groups, and the window's offset and size. Reads
 * look stack entries up on the board by id, so the copies kept here are only fallbacks. Methods
 * that change this state end in _changed, which runs onChanged for the listener to read the
 * result. Node additions, updates and deletions go out through the Inputs callbacks, while group
 * titles and memberships go straight to the board's projects store.
 */
#include "zoom/zoom_view_modal_state.h"

#include "app_state/shell_host.h"
#include "board/store/board_store.h"
#include "board/store/projects_store.h"
#include "look/kit_look_provider.h"
#include "records/client_id.h"
#include "records/node_changes.h"
#include "time/domain_clock.h"
#include "zoom/zoom_window_rules.h"

// The stack starts with one node and no method here empties it, which is what lets the others call
// first() and last() unchecked.
ZoomViewModalState::ZoomViewModalState(BoardStore &board, const ShellHost &shell, Node node,
                                       Inputs inputs)
    : _board(board)
    , _shell(shell)
    , _inputs(std::move(inputs))
    , _stack{std::move(node)}
    , _width(zoom_window_rules::initialWidth)
    , _height(zoom_window_rules::initialHeight)
{}

QList<Node> ZoomViewModalState::zoomStack() const
{
    QList<Node> levels;
    levels.reserve(_stack.size());
    for (const Node &entry : _stack) {
        // The board's node wins, so edits made since the zoom show up; the stacked copy fills in
        // when the board has no such id.
        const NodePtr held = _board.findNodeById(entry.id);
        levels.append(held ? *held : entry);
    }
    return levels;
}

Node ZoomViewModalState::currentParent() const
{
    const NodePtr held = _board.findNodeById(_stack.last().id);
    return held ? *held : _stack.last();
}

bool ZoomViewModalState::currentLevelMissing() const
{
    // While a load runs the board may not hold the level yet.
    return !_shell.isLoading() && !_board.findNodeById(_stack.last().id);
}

bool ZoomViewModalState::takesFiles() const
{
    return canCreate() && !currentParent().isGoal();
}

// A node counts as a link by its facet or by its kind; either one hides the description.
bool ZoomViewModalState::showsDescription() const
{
    const Node current = currentParent();
    return !current.facets.contains(QStringLiteral("link")) &&
           current.kind != QLatin1String("link");
}

std::optional<Node> ZoomViewModalState::selected() const
{
    if (!_selected)
        return std::nullopt;
    const NodePtr held = _board.findNodeById(_selected->id);
    return held ? *held : *_selected;
}

bool ZoomViewModalState::detailsOfCurrentShown() const
{
    return _selected && _selected->id == _stack.last().id;
}

void ZoomViewModalState::setNode(const Node &node)
{
    // Compared with the root, not the level shown: with A > B open, setNode(A) leaves B in view,
    // while setNode(B) restarts the stack as B alone.
    if (node.id == _stack.first().id)
        return;
    _stack = {node};
    _leaveLevel();
}

void ZoomViewModalState::pushZoom(const Node &node)
{
    _stack.append(node);
    _leaveLevel();
}

void ZoomViewModalState::popZoomTo(int index)
{
    if (index < 0 || index >= _stack.size())
        return;
    // Keeps the level at index as the last one: from A > B > C, index 1 leaves A > B.
    _stack = _stack.first(index + 1);
    _leaveLevel();
}

// Drops what belonged to the level just left. Callers change the stack first, because the
// notification at the end lets listeners read the new level.
void ZoomViewModalState::_leaveLevel()
{
    _pendingGroupIds.clear();
    _selected.reset();
    _creating = false;
    _changed();
}

void ZoomViewModalState::moveBy(const QPointF &delta)
{
    _offset += delta;
    _changed();
}

void ZoomViewModalState::resizeBy(qreal dx, qreal dy)
{
    // Grows from the stored size, not from shownSize(), which is worked out separately from the
    // screen and the depth.
    const QSizeF next = zoom_window_rules::resized(QSizeF(_width, _height), dx, dy,
                                                   zoom_window_rules::upperBounds(_screen));
    _width = next.width();
    _height = next.height();
    _changed();
}

QSizeF ZoomViewModalState::shownSize() const
{
    return zoom_window_rules::shownSize(_screen, QSizeF(_width, _height), depth());
}

void ZoomViewModalState::setGrouped(bool grouped)
{
    if (_grouped == grouped)
        return;
    _grouped = grouped;
    _changed();
}

void ZoomViewModalState::startEditing(const Node &node)
{
    _selected = node;
    _creating = false;
    _changed();
}

void ZoomViewModalState::startCreating()
{
    _creating = true;
    // Finishing or cancelling leaves the facet set, so without this reset a plain creation after a
    // link one would still be a link.
    _creatingFacet.reset();
    _selected.reset();
    _changed();
}

void ZoomViewModalState::startCreatingLink()
{
    _creating = true;
    _creatingFacet = QStringLiteral("link");
    _selected.reset();
    _changed();
}

void ZoomViewModalState::finishCreatingNode(const Node &node)
{
    // The node is handed over before the panel closes, so listeners told of the change come after
    // the add.
    if (_inputs.onAdd)
        _inputs.onAdd(node);
    _creating = false;
    _changed();
}

void ZoomViewModalState::cancelCreating()
{
    _creating = false;
    _changed();
}

// Closes the panel only if it shows the current level; with another node's details open, it
// switches to the current level's instead.
void ZoomViewModalState::toggleDetails()
{
    if (detailsOfCurrentShown())
        _selected.reset();
    else
        _selected = currentParent();
    _creating = false;
    _changed();
}

void ZoomViewModalState::closePanel()
{
    _selected.reset();
    _creating = false;
    _changed();
}

void ZoomViewModalState::detailDeleted(const QString &id)
{
    // Both values are taken before onDelete runs, since that callback may reach back and change
    // the stack.
    const bool current = id == _stack.last().id;
    const qsizetype count = _stack.size();
    if (_inputs.onDelete)
        _inputs.onDelete(id);
    if (current && count >= 2) {
        // Deleting the level shown steps back to its parent: with three levels, count - 2 is index
        // 1. A lone root has nowhere to go back to, so the window is asked to close.
        popZoomTo(int(count - 2));
    } else if (!current) {
        _selected.reset();
        _changed();
    } else if (_inputs.onClose) {
        _inputs.onClose();
    }
}

void ZoomViewModalState::detailZoom(const Node &node)
{
    // Zooming into the level already shown only closes its details; pushing it would stack the
    // same node twice.
    if (node.id == _stack.last().id) {
        _selected.reset();
        _changed();
        return;
    }
    pushZoom(node);
}

void ZoomViewModalState::detailSelect(const Node &node)
{
    _selected = node;
    _changed();
}

void ZoomViewModalState::handleRemoveFromCurrentParent(const QString &id)
{
    if (currentParent().isGoal()) {
        // A goal's children are the tasks linked to it: the task stays, only the link goes.
        if (const NodePtr task = _board.findNodeById(id); task && _inputs.onUpdate)
            _inputs.onUpdate(task->copyWith({.unsetGoalId = true}));
        return;
    }
    // Under any other parent, removing a child deletes the node itself.
    if (_inputs.onDelete)
        _inputs.onDelete(id);
}

void ZoomViewModalState::addNoteToCurrentParent()
{
    if (!canCreate())
        return;
    // One clock reading serves all three timestamps, so a new note starts with them equal.
    const QDateTime now = DomainClock::now();
    Node note;
    note.id = client_id::next(QStringLiteral("note-"));
    note.title = kit_look::current().text(QStringLiteral("notes_studio_new_note"));
    note.body = QString();
    note.kind = QStringLiteral("note");
    note.facets = {QStringLiteral("note")};
    note.status = QStringLiteral("open");
    note.parentId = _stack.last().id;
    note.recurrenceInterval = 1;
    note.recurrenceAnchor = QStringLiteral("due_date");
    note.createdAt = now;
    note.updatedAt = now;
    note.touchedAt = now;
    // Added first, then opened, so the host has been given the note before its window is
    // requested.
    if (_inputs.onAdd)
        _inputs.onAdd(note);
    if (_inputs.onOpenNote)
        _inputs.onOpenNote(note);
}

QString ZoomViewModalState::_newGroupId() const
{
    return client_id::next(QStringLiteral("group-"));
}

QString ZoomViewModalState::createGroup(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    const QString title = trimmed.isEmpty()
                              ? kit_look::current().text(QStringLiteral("zoom_view_new_group"))
                              : trimmed;
    const QString id = _newGroupId();
    _board.projects().setGroupTitle(id, title);
    // A new group has no members yet; its id is remembered here until the level is left or the
    // group is deleted.
    _pendingGroupIds.append(id);
    _changed();
    return id;
}

void ZoomViewModalState::renameGroup(const QString &groupId, const QString &typed)
{
    const QString trimmed = typed.trimmed();
    // A blank title, such as only spaces, leaves the old one in place, unlike createGroup, which
    // falls back to a default.
    if (!trimmed.isEmpty())
        _board.projects().setGroupTitle(groupId, trimmed);
}

void ZoomViewModalState::deleteGroupCard(const QString &groupId, const QList<Node> &members)
{
    // The members stay on the board and merely lose their group.
    for (const Node &member : members)
        _board.projects().moveNodeToGroup(member.id, std::nullopt);
    // Only a pending group is part of this state, so deleting any other sends no notification from
    // here.
    if (_pendingGroupIds.removeAll(groupId) > 0)
        _changed();
}

void ZoomViewModalState::acceptDropIntoNewGroup(const Node &node)
{
    const QString id = _newGroupId();
    // Recorded before the store writes, so code reacting to them already finds the group pending.
    _pendingGroupIds.append(id);
    _board.projects().setGroupTitle(
        id, kit_look::current().text(QStringLiteral("zoom_view_new_group")));
    _board.projects().moveNodeToGroup(node.id, id);
    _changed();
}

void ZoomViewModalState::_changed()
{
    if (onChanged)
        onChanged();
}
