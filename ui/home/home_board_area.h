#pragma once

#include "board/nodes/node_list.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class AppState;
class CompletedTasksSidebar;
class DetailSidebar;
class FileDropHint;
class MurtaGrid;
class Prompter;
class QTimer;
class SidebarSwitcher;
class TaskClassicListView;
class TimeRail;
class UiHintBubble;

// The body of the home page while the board is shown: a column of the time rail's slot (only
// with the calendar feature), the example-board banner's slot and the board (card grid, or the
// list's slot), the drop hint and the onboarding hint over the board, and the right-hand panel
// over the board's right edge: the selected node's detail panel, else the completed-tasks panel.
// It keeps no state of its own and follows every change of the application state.
class HomeBoardArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railRefreshMs = 30000;

    struct Inputs
    {
        // "canvas" (card grid) or "list".
        QString viewMode = QStringLiteral("canvas");
        bool showCompleted = false;
        std::function<void()> onCloseCompleted;
        std::function<void(const NodePtr &node)> onOpenZoom;
        std::function<void()> onCreate;
        // The page's create window under a node of the detail panel (see DetailSidebar).
        std::function<void(const Node &parent, const QString &fixedKind,
                           std::function<void(const Node &node)> onCreate)>
            onOpenCreateWindow;
        // The page's note window for a note of the detail panel.
        std::function<void(const QString &noteId)> onOpenNote;
    };

    HomeBoardArea(AppState &state, Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    // Asks the done toggles' questions; not owned. The shared prompter otherwise.
    void setPrompter(Prompter *prompter);
    const Inputs &inputs() const { return _inputs; }

    MurtaGrid *grid() const { return _grid; }
    QWidget *railSlot() const { return _railSlot; }
    TimeRail *rail() const { return _rail; }
    QWidget *bannerSlot() const { return _bannerSlot; }
    QWidget *listSlot() const { return _listSlot; }
    // Null until the list is first shown.
    TaskClassicListView *list() const { return _list; }
    QWidget *board() const { return _board; }
    FileDropHint *dropHint() const { return _dropHint; }
    UiHintBubble *hintBubble() const { return _hintBubble; }
    SidebarSwitcher *sidebar() const { return _sidebar; }
    // The detail panel when it is the panel shown.
    DetailSidebar *detailSidebar() const;
    // The completed-tasks panel when it is the panel shown.
    CompletedTasksSidebar *completedSidebar() const;
    // Closes the detail panel, the focus going back to its node's tile; false when none shows.
    bool closePanel();
    QTimer *railTimer() const { return _railTimer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _refresh();
    void _refreshRail();
    void _showSidebar();
    void _placeOverlays();
    QCoro::Task<> _toggleDone(NodePtr node);

    AppState &_state;
    Inputs _inputs;
    QWidget *_railSlot;
    TimeRail *_rail;
    QWidget *_bannerSlot;
    QWidget *_board;
    MurtaGrid *_grid;
    QWidget *_listSlot;
    TaskClassicListView *_list;
    // Makes the list the first time it is shown: most sessions stay on the board.
    std::function<void()> _makeList;
    FileDropHint *_dropHint;
    UiHintBubble *_hintBubble;
    SidebarSwitcher *_sidebar;
    QTimer *_railTimer;
    Prompter *_prompter = nullptr;
    QPoint _tapStart;
    bool _tapPressed = false;
};
