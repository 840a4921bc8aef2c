/*
 * Keeps the board body of the home page in step with the application state. Store signals and new
 * inputs all end in _refresh(), which decides which slots and views show, then lets _showSidebar()
 * pick the right-hand panel and _placeOverlays() position what lies outside the column layout.
 * User actions travel the other way: callbacks given to the grid, the list and the panels change a
 * store or call into _inputs, and the store's signal brings the result back here. The grid and the
 * overlays are built up front, while the list and the panels are built when they are first needed.
 */
#include "home/home_board_area.h"

#include "app_state/app_state.h"
#include "attachments/file_drop_hint.h"
#include "attachments/store_files.h"
#include "board/store/board_store.h"
#include "detail/detail_sidebar.h"
#include "detail/toggle_done_with_prompt.h"
#include "file_drop/file_drop_hub.h"
#include "hints/ui_hint_bubble.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "home/completed/completed_tasks_sidebar.h"
#include "home/list/task_classic_list_view.h"
#include "home/sidebar_slot.h"
#include "home/sidebar_switcher.h"
#include "home/time_rail/time_rail.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "prompts/window_prompter.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "shortcuts/keyboard_shortcut_utils.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Above the board's bottom edge.
constexpr int dropHintLift = 70;
constexpr int hintBubbleLift = 22;

// An inset slot of the column, empty until its view arrives.
QWidget *slot(const char *name, int top, int bottom, QWidget *parent)
{
    // The layout exists from the start, so an owner can drop its view in with
    // layout()->addWidget(); HomePage adds its example-board banner this way.
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(20, top, 20, bottom);
    return widget;
}

// An empty slot takes no room: its insets belong to the view it will hold.
bool holdsView(const QWidget *slot)
{
    // The layout's item count decides, not whether the view is visible, so a slot whose view is
    // hidden still counts as holding one.
    return slot->layout() && slot->layout()->count() > 0;
}

} // namespace

// Construction order matters: _rail is a child of _railSlot, and _listSlot, the drop hint and the
// bubble are children of _board, so each parent has to exist first. Members are built in the order
// the header declares them. The callbacks hold `state` by reference, so the AppState must outlive
// this area.
HomeBoardArea::HomeBoardArea(AppState &state, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _inputs(std::move(inputs))
    , _railSlot(slot("railSlot", 16, 12, this))
    , _rail(new TimeRail({state.workspaces(), state.capacity(), state.accounts(), state.settings(),
                          state.board(), state.messages(), state.urlOpener()},
                         _railSlot))
    , _bannerSlot(slot("bannerSlot", 12, 10, this))
    , _board(new QWidget(this))
    , _grid(nullptr)
    , _listSlot(new QWidget(_board))
    , _list(nullptr)
    , _dropHint(new FileDropHint(&FileDropHub::instance(), _board))
    , _hintBubble(new UiHintBubble(
          [&state](const QString &key) { state.session().dismissHint(key); }, _board))
    , _sidebar(new SidebarSwitcher(this))
    , _railTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("homeBoardArea"));
    _board->setObjectName(QStringLiteral("board"));
    _listSlot->setObjectName(QStringLiteral("listSlot"));
    _railSlot->layout()->addWidget(_rail);

    MurtaGrid::Inputs grid;
    // Only the store is told. The detail panel opens when the store's Selection change comes back
    // through _refresh().
    grid.onSelect = [&state](const NodePtr &node) { state.board().selectNode(node); };
    grid.onToggleDone = [this](NodePtr node) { return _toggleDone(std::move(node)); };
    // Looks up _inputs when called rather than copying the callback, so setInputs() can replace it
    // later without rebuilding the grid or the list.
    grid.onZoom = [this](const NodePtr &node) {
        if (_inputs.onOpenZoom)
            _inputs.onOpenZoom(node);
    };
    grid.onCreate = [this] {
        if (_inputs.onCreate)
            _inputs.onCreate();
    };
    grid.files = StoreFiles::of(state).context(this);
    const BoardStores stores{state, state.board(), state.settings(), state.capacity()};
    _grid = new MurtaGrid(stores, grid, BoardFacts::of(stores), _board);
    // A tap on empty board space clears the selection; taps on tiles stay the tiles'.
    _grid->viewport()->installEventFilter(this);
    _grid->canvas()->installEventFilter(this);
    // Watched for its resizes, not for taps: eventFilter() answers the two kinds of widget
    // differently.
    _board->installEventFilter(this);
    // The page's glow shows through the board.
    _grid->canvas()->setAutoFillBackground(false);

    TaskClassicListView::Inputs list;
    // The list shares the grid's callbacks, so an action does the same thing in either view.
    list.onSelect = grid.onSelect;
    list.onToggle = grid.onToggleDone;
    list.onZoom = grid.onZoom;
    list.onCreate = grid.onCreate;
    list.files = grid.files;
    // Runs long after this constructor has returned, so `list` is captured by value. It also
    // installs the slot's layout, and a widget takes only one: _refresh() calls it only while
    // _list is still null.
    _makeList = [this, &state, list] {
        _list = new TaskClassicListView(state.board(), state.settings(), list, _listSlot);
        auto *listLayout = new QVBoxLayout(_listSlot);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->addWidget(_list);
    };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_railSlot);
    column->addWidget(_bannerSlot);
    // The stretch gives the board all the height the two slots above leave over, so a slot that
    // appears or goes changes the board's height.
    column->addWidget(_board, 1);
    // The hint floats over the cards; without this it would swallow the clicks meant for those
    // under it.
    _dropHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The panel's width enters the centring of both hints, so a change in it has to lay the
    // overlays out again.
    _sidebar->onWidthChanged = [this] { _placeOverlays(); };

    _railTimer->setInterval(railRefreshMs);
    connect(_railTimer, &QTimer::timeout, this, &HomeBoardArea::_refreshRail);
    connect(&state.settings(), &StateStore::changed, this, &HomeBoardArea::_refresh);
    StateStore::subscribe(state.session(), this, StateAspect::Session | StateAspect::Onboarding,
                          [this] { _refresh(); });
    StateStore::subscribe(state.board(), this, StateAspect::Nodes | StateAspect::Selection,
                          [this] { _refresh(); });
    StateStore::subscribe(state.notices(), this, StateAspect::Session, [this] { _refresh(); });
    // Applies the present state once, without waiting for a first change to be signalled.
    _refresh();
}

QCoro::Task<> HomeBoardArea::_toggleDone(NodePtr node)
{
    // The area, not the tile, asks: the tile leaves the board once its node is done.
    Prompter &prompter = _prompter ? *_prompter : WindowPrompter::shared();
    return toggle_done_with_prompt::toggleDoneWithPrompt(_state.board(), this, *node, prompter);
}

// An open panel gets the new prompter at once, and later panels get it from _prompter when
// _showSidebar() builds them. Null sends this area's own questions back to the shared prompter.
void HomeBoardArea::setPrompter(Prompter *prompter)
{
    _prompter = prompter;
    if (DetailSidebar *panel = detailSidebar())
        panel->setPrompter(prompter);
    if (auto *panel = completedSidebar())
        panel->setPrompter(prompter);
}

void HomeBoardArea::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    _refresh();
}

// The panel's type is the test: the cast gives null while the completed-tasks panel or the empty
// filler is current, so callers must check the result.
DetailSidebar *HomeBoardArea::detailSidebar() const
{
    return qobject_cast<DetailSidebar *>(_sidebar->current());
}

CompletedTasksSidebar *HomeBoardArea::completedSidebar() const
{
    return qobject_cast<CompletedTasksSidebar *>(_sidebar->current());
}

// HomePage hands this to the Escape key, and the result says whether the key was used up. While
// another section covers the board, isVisible() is false, so Escape leaves the hidden selection
// alone.
bool HomeBoardArea::closePanel()
{
    if (!isVisible() || !detailSidebar() || !_state.board().selectedNode())
        return false;
    // Copied before the selection is cleared, because afterwards selectedNode() no longer leads to
    // this node.
    const QString id = _state.board().selectedNode()->id;
    _state.board().selectNode(nullptr);
    // The tile may be missing, or hidden as in list mode, where the whole grid is hidden; the
    // focus then stays where it is.
    if (NodeTile *tile = _grid->tileOf(id); tile && tile->isVisible())
        tile->setFocus(Qt::OtherFocusReason);
    return true;
}

// Only observes: each path returns false, so the grid still gets its own presses and scrolls.
bool HomeBoardArea::eventFilter(QObject *watched, QEvent *event)
{
    // The board can change size while this area does not, for example when the banner slot
    // appears, so resizeEvent() alone would leave the overlays misplaced.
    if (watched == _board && event->type() == QEvent::Resize)
        _placeOverlays();
    if (watched != _grid->viewport() && watched != _grid->canvas())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press with another button resets the flag, so its release is not taken for a tap.
        _tapPressed = mouse->button() == Qt::LeftButton;
        _tapStart = mouse->globalPosition().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease && _tapPressed) {
        // Cleared on the first release, so the same release passed on from the canvas to the
        // viewport is handled once.
        _tapPressed = false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Counts as a tap while the summed horizontal and vertical travel stays under the drag
        // distance. With a distance of 10, a move of 4 and 3 gives 7, a tap; 6 and 5 gives 11, a
        // drag that keeps the selection. Global positions keep the sum right even if the content
        // scrolls in between.
        const bool tap = (mouse->globalPosition().toPoint() - _tapStart).manhattanLength() <
                         QApplication::startDragDistance();
        if (tap && _state.board().selectedNode())
            _state.board().selectNode(nullptr);
    }
    return false;
}

void HomeBoardArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeOverlays();
}

// Derives everything from the stores and _inputs, so it can run after any change and in any
// number.
void HomeBoardArea::_refresh()
{
    const bool calendar = _state.settings().features().enableCalendar();
    _railSlot->setVisible(calendar && holdsView(_railSlot));
    // Started only when idle: restarting on each refresh would push the next tick back every time,
    // and a busy board could hold it off indefinitely. The direct call spares the rail a wait of
    // one 30-second interval.
    if (calendar && !_railTimer->isActive()) {
        _railTimer->start();
        _refreshRail();
    } else if (!calendar) {
        _railTimer->stop();
    }
    _bannerSlot->setVisible(_state.session().demoBoardActive() && holdsView(_bannerSlot));

    // Anything other than "list" shows the grid, while the hint bubble below needs exactly
    // "canvas".
    const bool list = _inputs.viewMode == QLatin1String("list");
    _grid->setVisible(!list);
    // Has to come before the slot is shown, so the list is in place when it appears.
    if (list && !_list)
        _makeList();
    _listSlot->setVisible(list);
    _hintBubble->setVisible(_inputs.viewMode == QLatin1String("canvas"));
    _hintBubble->setShortcutLabel(keyboard_shortcut_utils::shortcutLabel(
        _state.settings().quickCaptureShortcut(), false,
        kit_look::current().text(QStringLiteral("quick_capture_mod_ctrl"))));
    _hintBubble->setHint(_state.session().activeHint());
    _showSidebar();
    _placeOverlays();
}

void HomeBoardArea::_refreshRail()
{
    // The tick moves the now line; the state's changes reach the rail by themselves.
    _rail->refresh();
}

// Picks the panel from the selection and the inputs, then either builds a new one or updates the
// one that is open.
void HomeBoardArea::_showSidebar()
{
    const NodePtr &selected = _state.board().selectedNode();
    const sidebar_slot::Choice choice =
        sidebar_slot::choose(selected ? std::optional<QString>(selected->id) : std::nullopt,
                             _inputs.showCompleted, _inputs.viewMode);
    AppState &state = _state;
    DetailSidebar::Inputs detail;
    // Filled only when the detail panel is the choice; the same value then serves both the
    // building of a new panel and the update of an open one at the end.
    if (choice.content == sidebar_slot::Content::Detail) {
        detail.node = selected;
        detail.onDelete = [&state](const QString &id) { state.board().deleteNode(id); };
        detail.onClose = [&state] { state.board().selectNode(nullptr); };
        // Leaves the selection as it is; selecting the added node would switch the panel away from
        // the node being worked on.
        detail.onAddNode = [&state](const Node &node) {
            state.board().addNode(node, {.selectAfterAdd = false});
        };
        detail.onZoom = [this](const NodePtr &node) {
            if (_inputs.onOpenZoom)
                _inputs.onOpenZoom(node);
        };
        detail.onToggleDone = [this](NodePtr node) { return _toggleDone(std::move(node)); };
        detail.onOpenCreateWindow = [this](const Node &parent, const QString &fixedKind,
                                           std::function<void(const Node &)> onCreate) {
            if (_inputs.onOpenCreateWindow)
                _inputs.onOpenCreateWindow(parent, fixedKind, std::move(onCreate));
        };
        detail.onOpenNote = [this](const QString &noteId) {
            if (_inputs.onOpenNote)
                _inputs.onOpenNote(noteId);
        };
    }
    // The builder captures this method's locals by reference, so it must run before show() returns
    // and must not be kept.
    const bool switched = _sidebar->show(choice.key, [&]() -> QWidget * {
        switch (choice.content) {
        case sidebar_slot::Content::Detail: {
            auto *panel = new DetailSidebar(DetailStores::of(state), detail);
            panel->setPrompter(_prompter);
            return panel;
        }
        case sidebar_slot::Content::CompletedTasks: {
            CompletedTasksSidebar::Inputs completed;
            completed.completedTasks = [&state] { return state.completion().completedTasks(); };
            completed.onToggleDone = [this](NodePtr node) { return _toggleDone(std::move(node)); };
            completed.onSelect = [&state](const NodePtr &node) { state.board().selectNode(node); };
            completed.onDelete = [&state](const QString &id) { state.board().deleteNode(id); };
            completed.onClose = [this] {
                if (_inputs.onCloseCompleted)
                    _inputs.onCloseCompleted();
            };
            completed.onReopenAll = [&state] { state.completion().reopenAllCompletedTasks(); };
            completed.onClearAll = [&state] { state.completion().clearAllCompletedTasks(); };
            auto *panel =
                new CompletedTasksSidebar(state.board(), state.settings(), state, completed);
            panel->setPrompter(_prompter);
            return panel;
        }
        case sidebar_slot::Content::Hidden:
            break;
        }
        // Zero width makes the absent panel take no room.
        auto *empty = new QWidget;
        empty->setFixedWidth(0);
        return empty;
    });
    // Same panel, but a different node object: the panel takes the new inputs in place. When the
    // pointer is unchanged nothing is set, so a refresh for some other reason does not disturb the
    // panel.
    if (!switched && choice.content == sidebar_slot::Content::Detail) {
        if (DetailSidebar *panel = detailSidebar(); panel && panel->node() != selected)
            panel->setInputs(detail);
    }
}

// Places by hand what no layout manages. It depends on the sizes of the area, the board and the
// panel, so a change in any of these must lead here.
void HomeBoardArea::_placeOverlays()
{
    const QRect board = _board->rect();
    const int panel = _sidebar->contentWidth();
    // The panel lies over the board's right edge: what floats over the board centres on the
    // part left of it.
    const int shown = std::max(0, board.width() - panel);
    const QSize hint = _dropHint->sizeHint();
    // With a board 1000 by 600, a panel of 360 and a hint of 200 by 40, `shown` is 640, so x is
    // (640 - 200) / 2 = 220 and y is 600 - 70 - 40 = 490, leaving 70 pixels below the hint.
    _dropHint->setGeometry((shown - hint.width()) / 2,
                           board.height() - dropHintLift - hint.height(), hint.width(),
                           hint.height());
    // Narrowed to the free part: a bubble that wants 300 where 250 are left becomes 250 wide and
    // starts at x = 0.
    const int bubbleWidth = std::min(_hintBubble->sizeHint().width(), shown);
    const int bubbleHeight = _hintBubble->sizeHint().height();
    const QRect bubble((shown - bubbleWidth) / 2, board.height() - hintBubbleLift - bubbleHeight,
                       bubbleWidth, bubbleHeight);
    _hintBubble->setGeometry(bubble);
    // The hints lie over the board; the board keeps its whole height under them.
    _grid->setGeometry(board);
    _listSlot->setGeometry(board);
    // Measured against the area, not the board, so the panel spans the full height, beside the
    // rail and banner slots too.
    _sidebar->setGeometry(width() - panel, 0, panel, height());
    // Raised only out of order: this runs on every change of the board, and a raise would
    // paint the open panel anew each time.
    kit_stacking::keepOnTop({_dropHint, _hintBubble});
    // Comes after the hints, so that the panel ends up above them.
    kit_stacking::keepOnTop({_sidebar});
}
