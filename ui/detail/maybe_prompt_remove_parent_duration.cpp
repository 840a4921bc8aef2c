/*
 * Offers to drop a parent's own estimate once a subtask brings effort of its own, and drops it on
 * a yes. The plain checks come first, so the question appears only when it matters. The coroutine
 * then waits for the answer, and afterwards it tests the widget and fetches the parent again,
 * since both may have changed meanwhile.
 */
#include "detail/maybe_prompt_remove_parent_duration.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "look/kit_look_provider.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"

#include <QPointer>
#include <QWidget>

namespace maybe_prompt_remove_parent_duration {

namespace {

// Looks at direct children only. Without a current subtask the id comparison never matches, so
// every child counts as a sibling.
bool siblingHasEstimate(const BoardStore &board, const QString &parentId,
                        const std::optional<QString> &currentSubtaskId)
{
    for (const NodePtr &child : board.nodes()) {
        if (child->parentId != parentId || child->id == currentSubtaskId)
            continue;
        if (child->estimateMin.value_or(0) > 0)
            return true;
    }
    return false;
}

} // namespace

// The parent and the subtask id are taken by value because the coroutine outlives the call while
// it waits. The board and the prompter are references and must stay alive until it ends.
QCoro::Task<bool> maybePromptRemoveParentDuration(BoardStore &board, QWidget *context,
                                                  qint64 newEffortMin, Node parent,
                                                  std::optional<QString> currentSubtaskId,
                                                  Prompter &prompter)
{
    const qint64 parentEstimate = parent.estimateMin.value_or(0);
    // A parent with 120 minutes and a first subtask of 30 leads to the question; if another child
    // already has 15, the result is false without asking. A missing estimate counts as 0.
    if (newEffortMin <= 0 || parentEstimate <= 0 ||
        siblingHasEstimate(board, parent.id, currentSubtaskId))
        co_return false;

    // Becomes null if the widget is destroyed while the question is open; even a confirmed answer
    // then changes nothing.
    const QPointer<QWidget> shown(context);
    const Translator texts = kit_look::current().translator();
    const QString parentTitle = parent.title.trimmed().isEmpty()
                                    ? texts(QStringLiteral("zoom_parent_task_fallback"))
                                    : parent.title;
    const AppTranslations::Args named{
        {QStringLiteral("parent_title"), parentTitle},
        {QStringLiteral("duration"), date_utils::formatMinutes(parentEstimate)}};
    const QColor accent = kit_look::current().accent;
    ConfirmRequest request;
    request.icon = Icon::Timer;
    request.iconColor = accent;
    request.title = texts(QStringLiteral("prompt_remove_parent_duration_title"));
    request.text = texts(QStringLiteral("prompt_remove_parent_duration_desc"), named);
    request.declineLabel = texts(QStringLiteral("prompt_remove_parent_duration_keep"));
    request.confirmLabel = texts(QStringLiteral("prompt_remove_parent_duration_remove"));
    request.confirmColor = accent;
    const ConfirmAnswer answer = co_await prompter.confirm(context, request);
    if (answer != ConfirmAnswer::Confirmed || !shown)
        co_return false;
    // The parent as it is now, so edits made while the question waited stay.
    const NodePtr current = board.findNodeById(parent.id);
    if (!current)
        co_return false;
    board.updateNode(
        current->copyWith(NodeChanges{.updatedAt = DomainClock::now(), .unsetEstimateMin = true}));
    co_return true;
}

} // namespace maybe_prompt_remove_parent_duration
