/*
 * Lays out the bar above the board and swaps its parts between list and grid mode. The constructor
 * builds what stays, the facet switcher and the project filter, while store changes, look changes
 * and setView all lead to _rebuild. That compares a fresh model() and the look with what was last
 * shown, then does the least it can: nothing, an update of the toggles in place, or new toggles.
 * The list's separator, segments and sort menu are made or deleted only when the mode flips.
 */
#include "home/section_header/home_section_header.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "board/store/completion_store.h"
#include "board/store/filters_store.h"
#include "capacity/capacity_store.h"
#include "framing/ui_bar_toggle.h"
#include "home/list/task_list_sort_menu.h"
#include "home/list/task_list_status_segments.h"
#include "home/menus/home_project_filter_switcher.h"
#include "home/section_header/home_canvas_switcher.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

HomeSectionHeader::HomeSectionHeader(Stores stores, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("homeSectionHeader"));
    setFixedHeight(52);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    // The left part scrolls sideways when the window is narrow.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sectionHeaderScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows to the width of the viewport, which gives the stretch at its end something
    // to fill; it scrolls only when it needs more room than there is.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this the scroll area and its content could paint their own background over the fill
    // from paintEvent.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: transparent; }"));
    auto *content = new QWidget;
    auto *left = new QHBoxLayout(content);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    _facets = new HomeCanvasSwitcher(stores.filters, content);
    _projects = new HomeProjectFilterSwitcher(stores.board, stores.filters, _inputs.onOpenSettings,
                                              content);
    left->addWidget(_facets, 0, Qt::AlignVCenter);
    left->addSpacing(8);
    left->addWidget(_projects, 0, Qt::AlignVCenter);
    _modeRow = new QHBoxLayout;
    _modeRow->setSpacing(0);
    left->addLayout(_modeRow);
    left->addStretch(1);
    // The scroll area takes ownership of the content, which was made without a parent.
    scroll->setWidget(content);
    row->addWidget(scroll, 1);
    row->addSpacing(12);
    // This row lies outside the scroll area, so the sort menu or the completed toggle stays in
    // sight while the left part scrolls.
    _endRow = new QHBoxLayout;
    row->addLayout(_endRow);

    StateStore::subscribe(stores.capacity, this, StateAspect::Capacity | StateAspect::Features,
                          [this] { _rebuild(); });
    StateStore::subscribe(stores.board, this, StateAspect::Nodes, [this] { _rebuild(); });
    StateStore::subscribe(stores.settings, this, StateAspect::Appearance | StateAspect::Features,
                          [this] { _rebuild(); });
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            [this] { _rebuild(); });
    // Nothing has been shown yet, so this first run builds the parts for the starting mode.
    _rebuild();
}

void HomeSectionHeader::setView(const QString &viewMode, bool showCompleted)
{
    if (viewMode == _inputs.viewMode && showCompleted == _inputs.showCompleted)
        return;
    _inputs.viewMode = viewMode;
    _inputs.showCompleted = showCompleted;
    _rebuild();
}

// Gathers the facts afresh from the stores on each call and keeps nothing, so _rebuild can hold
// the result against the one on show.
HomeSectionHeaderModel HomeSectionHeader::model() const
{
    const CapacityStore &capacity = _stores.capacity;
    HomeSectionHeaderModel::Facts facts;
    facts.viewMode = _inputs.viewMode;
    facts.showCompleted = _inputs.showCompleted;
    facts.texts = kit_look::current().translator();
    facts.outlineEnabled = capacity.capacityOutlineEnabled();
    facts.outlineShown = capacity.capacityOutlineShown();
    facts.fittingCount = capacity.todayFittingTasksCount();
    facts.remainingMinutes = capacity.todayRemainingWorkMinutes();
    // Counted, not listed: the list sorts every finished task, and this runs on every change.
    const NodeList &nodes = _stores.board.nodes();
    facts.completedCount = int(std::count_if(nodes.begin(), nodes.end(), [](const NodePtr &node) {
        return node->status == QLatin1String("done");
    }));
    return HomeSectionHeaderModel::of(facts);
}

void HomeSectionHeader::_rebuild()
{
    const HomeSectionHeaderModel shown = model();
    const KitLook &look = kit_look::current();
    Shown next{shown, look};
    // An empty optional equals no value, so the first run always gets past this test.
    if (_shown == next)
        return;
    // A change of counts or states alone (a completion, an undo) goes to the toggles there:
    // toggles made anew lay the bar out again and repaint it whole.
    const bool sameParts = _shown && _shown->look == look && _shown->model.list == shown.list &&
                           _shown->model.showsCapacity == shown.showsCapacity;
    // Only next is moved from; shown is a separate copy and stays valid for the rest of the
    // method.
    _shown = std::move(next);
    if (sameParts) {
        const auto follow = [](UiBarToggle *toggle, bool active, std::optional<int> count,
                               const QString &tooltip) {
            // A toggle that the current mode does not show is a null QPointer and is skipped.
            if (!toggle)
                return;
            toggle->setActive(active);
            toggle->setCount(count);
            if (toggle->toolTip() != tooltip)
                toggle->setToolTip(tooltip);
        };
        follow(_capacity, shown.capacityActive, shown.capacityCount, shown.capacityTooltip);
        follow(_completed, shown.completedActive, shown.completedCount, shown.completedTooltip);
        return;
    }
    const Translator texts = look.translator();
    const QColor success = look.success;
    // The list's parts follow the board themselves; they are made only when the mode changes.
    const bool listBuilt = _segments;
    // _segments stands for all three list parts. From grid to list it is null while list is true,
    // so they are built; from list to grid it is set while list is false, so they are deleted.
    if (listBuilt != shown.list) {
        // Deleting a null pointer does nothing, and the QPointers clear themselves, so later tests
        // of _separator and _segments see that the parts are gone.
        for (QWidget *old : {static_cast<QWidget *>(_separator), static_cast<QWidget *>(_segments),
                             static_cast<QWidget *>(_sort)})
            delete old;
        // takeAt hands over the layout item, which must be deleted here. The widget inside an item
        // is not deleted with it, so an old capacity toggle lives on until the delete further
        // down.
        while (QLayoutItem *item = _modeRow->takeAt(0))
            delete item;
        if (shown.list) {
            _modeRow->addSpacing(12);
            _separator = new QWidget(this);
            _separator->setObjectName(QStringLiteral("sectionHeaderSeparator"));
            _separator->setFixedSize(1, 18);
            _separator->setAttribute(Qt::WA_StyledBackground);
            _modeRow->addWidget(_separator, 0, Qt::AlignVCenter);
            _modeRow->addSpacing(12);
            _segments = new TaskListStatusSegments(_stores.board, this);
            _modeRow->addWidget(_segments, 0, Qt::AlignVCenter);
            _sort = new TaskListSortMenu(_stores.board, this);
            // Put at the front because the completed toggle of the grid may still be in this row;
            // it is deleted below.
            _endRow->insertWidget(0, _sort, 0, Qt::AlignVCenter);
        }
    }
    // Outside the mode branch, so a look change within list mode recolours the separator that is
    // already there.
    if (_separator)
        _separator->setStyleSheet(
            QStringLiteral("background: %1;").arg(_shown->look.divider.name()));
    // Both toggles go on every full pass, since their labels and colour are given at construction.
    // The QPointers turn null and stay so unless the new state needs the toggle.
    delete _capacity;
    delete _completed;
    if (!shown.list) {
        // Deleting the toggle removed its layout item but not the spacing before it. Without this
        // loop, three passes in a row would leave 3 x 8 = 24 pixels of gap instead of 8. In list
        // mode the row holds the segments and is left alone.
        while (_modeRow->count() > 0)
            delete _modeRow->takeAt(0);
    }
    // A click only changes the capacity store; the new state comes back through the subscription
    // and another _rebuild.
    if (shown.showsCapacity) {
        _modeRow->addSpacing(8);
        _capacity = new UiBarToggle(
            Icon::Bolt, texts(QStringLiteral("today")),
            {.active = shown.capacityActive, .showSwitch = true}, success,
            [this] { _stores.capacity.toggleTodayCapacityOutline(); }, shown.capacityCount,
            shown.capacityTooltip, this);
        _capacity->setObjectName(QStringLiteral("capacityToggle"));
        _modeRow->addWidget(_capacity, 0, Qt::AlignVCenter);
    }
    // A click only calls the owner. The stored showCompleted stays as it is, so the toggle's state
    // changes with the next setView.
    if (!shown.list) {
        _completed = new UiBarToggle(
            Icon::CheckCircle, texts(QStringLiteral("done")), {.active = shown.completedActive},
            success,
            [this] {
                if (_inputs.onToggleCompleted)
                    _inputs.onToggleCompleted();
            },
            shown.completedCount, shown.completedTooltip, this);
        _completed->setObjectName(QStringLiteral("completedToggle"));
        _endRow->addWidget(_completed, 0, Qt::AlignVCenter);
    }
    update();
}

void HomeSectionHeader::paintEvent(QPaintEvent *)
{
    const KitLook &look = kit_look::current();
    QPainter p(this);
    p.fillRect(rect(), kit_look::withAlpha(look.card, look.dark ? 0.92 : 0.94));
    // The divider is the bottom row of pixels: with the fixed height of 52 it lies at y = 51.
    p.fillRect(QRect(0, height() - 1, width(), 1), look.divider);
}
