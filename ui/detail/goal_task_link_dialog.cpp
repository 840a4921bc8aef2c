/*
 * Shows the tasks that can still be linked to one goal, links the one that is clicked, and adds a
 * new linked task from a typed title. Neither action touches the rows: both only write to the
 * board, and the board's change signal runs `_rebuild`, which asks goal_task_link_model for the
 * candidates again and replaces the whole list. Typing in the search field reaches the same
 * function, so what is shown follows from the board, the goal and the search text alone.
 */
#include "detail/goal_task_link_dialog.h"

#include "board/store/board_store.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_list_row.h"
#include "editing/kit_labels.h"
#include "framing/kit_window_stack.h"
#include "framing/ui_section_header.h"
#include "icons/icon_view.h"
#include "icons/kind_icon.h"
#include "look/kit_look_provider.h"
#include "selection/ui_search_list.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

// The goal is a copy taken at opening, so later edits to it on the board do not reach `_goal`. The
// board is held by reference and has to outlive the dialog.
GoalTaskLinkDialog::GoalTaskLinkDialog(BoardStore &board, Node goal, QWidget *parent)
    : SearchableNodeList(parent)
    , _board(board)
    , _goal(std::move(goal))
    , _create(new QLineEdit)
{
    const Translator texts = kit_look::current().translator();
    const KitLook look = kit_look::current();
    const QColor accent = kit_look::current().accent;
    // This has to run before the first `_rebuild`: it creates `_scroll`, `_list` and
    // `_listLayout`, which are null until then and are used there unchecked.
    QVBoxLayout *column = buildFrame(
        {Icon::Link, 0.12, texts(QStringLiteral("zoom_goal_link_dialog_title")),
         texts(QStringLiteral("file_preview_close"))},
        nullptr, texts(QStringLiteral("zoom_goal_link_search_hint")), [this] { _rebuild(); });
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(look.border().name()));
    column->addWidget(divider);
    auto *createRow = new QHBoxLayout;
    const QString createHint = texts(QStringLiteral("zoom_goal_link_create_hint"));
    _create->setObjectName(QStringLiteral("create"));
    _create->setPlaceholderText(createHint);
    _create->setFont(look.font(14, 400));
    ui_search_list::styleField(_create);
    connect(_create, &QLineEdit::returnPressed, this, &GoalTaskLinkDialog::_createTask);
    createRow->addWidget(_create, 1);
    auto *add = new DetailGlyphButton(Icon::Add, accent, createHint, [this] { _createTask(); });
    add->setObjectName(QStringLiteral("add"));
    createRow->addWidget(add);
    column->addLayout(createRow);
    connect(&_board, &StateStore::changed, this, &GoalTaskLinkDialog::_rebuild);
    // No signal has fired yet, so the first fill is done by hand.
    _rebuild();
    setFocusProxy(_search);
}

QSize GoalTaskLinkDialog::sizeFor(const QSize &window)
{
    // A window of 1000 by 700 gives 400 by 420: 952 is cut to the widest allowed, and 0.6 of 700
    // lies within the range.
    return clampedSize(window, 320, 460);
}

void GoalTaskLinkDialog::_rebuild()
{
    const Translator texts = kit_look::current().translator();
    const goal_task_link_model::Candidates shown =
        goal_task_link_model::candidates(_goal, _board, _search->text());
    // A link keeps the list where the user was reading it; a new search starts at the top.
    const bool newSearch = _search->text() != _shownSearch;
    _shownSearch = _search->text();
    // A hidden row that held the focus would hand it to the next one, and the scroll area would
    // jump to wherever that lies: the search field takes it first.
    if (_list->isAncestorOf(QApplication::focusWidget()))
        _search->setFocus(Qt::OtherFocusReason);
    // A click on a row can lead back here through the board's signal while that row's handler is
    // still running, so old rows go through `retire` and are not deleted on the spot.
    for (QWidget *child : _list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        detail_list::retire(child);
    // Deleting a layout item leaves its widget alone; this clears the items of the retired rows
    // along with the spacing and the stretch from the last run.
    while (_listLayout->count() > 0)
        delete _listLayout->takeAt(0);
    _rowWidgets.clear();
    _shown = shown;
    const KitLook look = kit_look::current();
    const QColor taskColour = kit_look::current().facetColor(QStringLiteral("task"));
    const auto addRow = [&](const NodePtr &task, bool done) {
        // The task is looked up again by id at the click, so the link is made on its present
        // state, and a task that has left the board since the row was built is ignored.
        auto *row = new DetailListRow(Qt::transparent, Qt::transparent, [this, task] {
            if (const NodePtr current = _board.findNodeById(task->id))
                _board.linkTaskToGoal(*current, _goal);
        });
        row->setObjectName(QStringLiteral("candidate_") + task->id);
        QHBoxLayout *line = row->line();
        line->addWidget(done ? ui_search_list::tintedIcon(Icon::Check, look.success, 17, 28)
                             : ui_search_list::tintedIcon(
                                   kind_icon::forKind(QStringLiteral("task")), taskColour, 17, 28));
        auto *text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(new DetailElidedLabel(task->title, done ? look.muted : look.onSurface,
                                              look.font(14, 500)));
        const QString detail = goal_task_link_model::detailLine(*task, _board, texts);
        // The label is added only when there is text, so a task without details gets a row of one
        // line.
        if (!detail.isEmpty()) {
            auto *small = new DetailElidedLabel(detail, look.muted, look.font(11, 400));
            small->setObjectName(QStringLiteral("detail"));
            text->addWidget(small);
        }
        line->addLayout(text, 1);
        line->addWidget(new IconView(Icon::AddLink, 18, look.muted));
        _rowWidgets.append(row);
        _listLayout->addWidget(row);
        // A layout shows the widgets added to a shown parent only on the next turn, after the
        // scroll area has measured the list without them and put its bar back at the top.
        row->show();
    };
    for (const NodePtr &task : _shown.open)
        addRow(task, false);
    // Reset on each run, so `doneHeaderText()` is empty while no done task is shown. The gap
    // separates two groups; with done tasks alone the header starts at the top.
    _doneHeader.clear();
    if (!_shown.done.isEmpty()) {
        if (!_shown.open.isEmpty())
            _listLayout->addSpacing(14);
        _doneHeader = texts(QStringLiteral("goal_link_done_section"),
                            {{QStringLiteral("count"), QString::number(_shown.done.size())}});
        auto *header = new UiSectionHeader(_doneHeader, look.muted);
        _listLayout->addWidget(header);
        header->show();
        for (const NodePtr &task : _shown.done)
            addRow(task, true);
    }
    // True both when the goal has nothing left to take and when the search matches nothing; the
    // same note serves both.
    _noCandidates = _shown.open.isEmpty() && _shown.done.isEmpty();
    if (_noCandidates) {
        auto *text = kit_labels::plain(texts(QStringLiteral("zoom_goal_link_no_candidates")),
                                       emptyFont(), look.muted);
        text->setObjectName(QStringLiteral("noCandidates"));
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        // With no alignment given, the label fills the width, which lets it wrap; its own centring
        // then places the text.
        _listLayout->addWidget(emptyNote(text, {}));
    }
    // Takes up the spare height so that a few rows stay together at the top.
    _listLayout->addStretch(1);
    if (newSearch)
        _scroll->verticalScrollBar()->setValue(0);
}

void GoalTaskLinkDialog::_createTask()
{
    // A blank title yields no task, and the field is left as it is.
    const std::optional<Node> task = goal_task_link_model::newTask(_create->text(), _goal);
    if (!task)
        return;
    _board.addNode(*task, {.selectAfterAdd = false});
    // Emptied only after the task was added, which leaves the field ready for the next title.
    _create->clear();
}

namespace goal_task_link_dialog {

// Null means that the context has no window stack or that the stack refused the dialog, so callers
// have to check the result.
GoalTaskLinkDialog *showGoalTaskLinkDialog(QWidget *context, BoardStore &board, const Node &goal)
{
    KitWindowStack *windows = KitWindowStack::of(context);
    if (!windows)
        return nullptr;
    auto *dialog = new GoalTaskLinkDialog(board, goal);
    return SearchableNodeList::openOver(windows, context, dialog) ? dialog : nullptr;
}

} // namespace goal_task_link_dialog
