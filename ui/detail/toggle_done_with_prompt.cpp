/*
 * Flips a node between done and not done and, after a completion, may offer to complete its parent
 * too. The reply of completeNode says whether the parent is now complete and names it. A confirmed
 * question calls the same function for the parent, so the chain climbs one level per call until a
 * reply, a refusal or a check ends it.
 */
#include "detail/toggle_done_with_prompt.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "look/kit_look_provider.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

namespace toggle_done_with_prompt {

namespace {

bool isDone(const Node &node)
{
    return node.status == QLatin1String("done");
}

} // namespace

QCoro::Task<> toggleDoneWithPrompt(BoardStore &board, QWidget *context, Node node,
                                   Prompter &prompter)
{
    const QPointer<QWidget> shown(context);
    // The copy passed in decides the direction, not the board's present state. Reopening asks
    // nothing about the parent.
    if (isDone(node)) {
        co_await board.completion().reopenNode(node);
        co_return;
    }
    const std::optional<QJsonObject> result = co_await board.completion().completeNode(node);
    // Whatever completeNode did stands; a missing result or a vanished widget only means that no
    // question follows.
    if (!result || !shown)
        co_return;
    // Only a JSON true passes. A missing key, the string "true" or the number 1 ends the chain
    // here.
    if (result->value(QLatin1String("parent_now_complete")) != QJsonValue(true))
        co_return;
    const QString parentId = result->value(QLatin1String("parent_id")).toString();
    if (parentId.trimmed().isEmpty())
        co_return;
    const NodePtr parent = board.findNodeById(parentId);
    // Only an open parent is offered: one finished elsewhere meanwhile stays as it is.
    if (!parent || parent->status != QLatin1String("open"))
        co_return;

    const Translator texts = kit_look::current().translator();
    const AppTranslations::Args named{{QStringLiteral("title"), parent->title}};
    QString title = texts(QStringLiteral("prompt_complete_parent_title"));
    QString text = texts(QStringLiteral("prompt_complete_parent_desc"), named);
    QString confirm = texts(QStringLiteral("prompt_complete_parent_confirm"));
    QString keep = texts(QStringLiteral("prompt_complete_parent_keep"));
    const QColor accent = kit_look::current().accent;
    const bool confirmed =
        co_await askDoneCascade(shown, prompter, accent, std::move(title), std::move(text),
                                std::move(confirm), std::move(keep));
    if (!confirmed || !shown)
        co_return;
    // The parent as it is now: a reload during the question may have changed or finished it.
    const NodePtr current = board.findNodeById(parentId);
    // The call below is a toggle: without this check a parent finished during the question would
    // be reopened.
    if (!current || current->status != QLatin1String("open"))
        co_return;
    co_await toggleDoneWithPrompt(board, shown, *current, prompter);
}

QCoro::Task<bool> askDoneCascade(QWidget *context, Prompter &prompter, QColor accent, QString title,
                                 QString description, QString confirmLabel, QString keepLabel)
{
    ConfirmRequest request;
    request.icon = Icon::CheckCircleOutline;
    request.iconColor = accent;
    request.title = std::move(title);
    request.text = std::move(description);
    request.declineLabel = std::move(keepLabel);
    request.confirmLabel = std::move(confirmLabel);
    request.confirmColor = accent;
    const ConfirmAnswer answer = co_await prompter.confirm(context, request);
    // Declining and dismissing both count as no, so closing the question leaves the parent open.
    co_return answer == ConfirmAnswer::Confirmed;
}

} // namespace toggle_done_with_prompt
