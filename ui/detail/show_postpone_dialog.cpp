/*
 * Asks how far to push a task's work date and hands the answer to the board's completion object.
 * The first two rows stand for a fixed number of days, the third leads on to a date picker. On
 * both paths stillWanted may still stop the postponement or delete the task instead. The board can
 * change while a question is open, so the node is looked up again by id before it is postponed.
 */
#include "detail/show_postpone_dialog.h"

#include "board/store/board_store.h"
#include "detail/date_pick_answer.h"
#include "detail/show_postpone_relevance_dialog.h"
#include "look/kit_look_provider.h"
#include "time/local_calendar.h"

#include <QPointer>
#include <QWidget>

namespace show_postpone_dialog {

namespace {

constexpr qint64 relevanceAfter = 3;
constexpr int pickDaysAhead = 365;

// Whether the postponement may go on: a task postponed often enough is asked about first, and
// deleted when the user says so. Reads the node as it is now.
QCoro::Task<bool> stillWanted(QWidget *context, BoardStore &board, QString nodeId,
                              Prompter &prompter)
{
    const NodePtr node = board.findNodeById(nodeId);
    if (!node)
        co_return false;
    // A count of 3 passes without a question; 4 is the first that asks.
    if (node->deferCount <= relevanceAfter)
        co_return true;
    const std::optional<bool> keep =
        co_await show_postpone_relevance_dialog::showPostponeRelevanceDialog(context, prompter);
    if (!keep)
        co_return false;
    if (!*keep) {
        // The node may have gone while the question was open. Either way the answer is false, so
        // the caller postpones nothing.
        if (board.findNodeById(nodeId))
            co_await board.deleteNode(nodeId);
        co_return false;
    }
    co_return true;
}

} // namespace

DatePickRequest pickRequestFor(const Node &node, const QDate &today, const Translator &texts)
{
    const QDate workDay = node.dueDate ? local_calendar::dateOf(*node.dueDate) : today;
    DatePickRequest request;
    request.first = today;
    request.last = today.addDays(pickDaysAhead);
    // With today 10 March and a work date of 1 March, 2 March is raised to 10 March; without a
    // date it opens on 11 March. A date beyond the range is lowered to its last day.
    request.initial = std::clamp(workDay.addDays(1), today, request.last);
    request.texts = texts;
    return request;
}

QCoro::Task<> showPostponeDialog(QWidget *context, BoardStore &board, Node node, Prompter &prompter,
                                 DatePicker &picker)
{
    // Turns null if the widget is destroyed while the coroutine waits, which a plain pointer would
    // not show.
    const QPointer<QWidget> shown(context);
    const Translator texts = kit_look::current().translator();
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    ChooseRequest request;
    request.icon = Icon::Update;
    request.iconColor = kit_look::current().warning;
    request.title = t("show_postpone_dialog_postpone_task");
    request.text = t("show_postpone_dialog_changes_work_date_increments");
    request.rows = {{Icon::Today, t("show_postpone_dialog_1_day")},
                    {Icon::DateRange, t("show_postpone_dialog_2_days")},
                    {Icon::Calendar, t("show_postpone_dialog_set_new_work_date")}};
    const std::optional<int> choice = co_await prompter.choose(context, request);
    if (!choice)
        co_return;
    const QString id = node.id;

    if (*choice == 0 || *choice == 1) {
        const int days = *choice + 1;
        if (!co_await stillWanted(shown, board, id, prompter))
            co_return;
        if (const NodePtr current = board.findNodeById(id))
            board.completion().postponeNode(*current, std::nullopt, days);
        co_return;
    }

    // The picker opens on the date the node has now, not on that of the copy passed in.
    const NodePtr before = board.findNodeById(id);
    if (!before || !shown)
        co_return;
    const DatePickRequest pick =
        pickRequestFor(*before, local_calendar::today(), kit_look::current().translator());
    const std::optional<QDate> day = co_await awaitPickedDate(picker, shown, pick);
    if (!day || !shown)
        co_return;
    // Asked only once a day is picked, so closing the picker cannot lead to the delete question.
    if (!co_await stillWanted(shown, board, id, prompter))
        co_return;
    if (const NodePtr current = board.findNodeById(id))
        board.completion().postponeNode(*current, local_calendar::startOfDay(*day));
}

} // namespace show_postpone_dialog
