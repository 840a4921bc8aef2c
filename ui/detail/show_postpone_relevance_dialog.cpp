/*
 * Puts the keep-or-delete question to the user and turns the three possible answers into an
 * optional bool; it changes no task itself.
 */
#include "detail/show_postpone_relevance_dialog.h"

#include "look/kit_look_provider.h"

namespace show_postpone_relevance_dialog {

QCoro::Task<std::optional<bool>> showPostponeRelevanceDialog(QWidget *context, Prompter &prompter)
{
    const Translator texts = kit_look::current().translator();
    ConfirmRequest request;
    request.icon = Icon::Help;
    request.iconColor = kit_look::current().warning;
    request.title = texts(QStringLiteral("postpone_relevance_title"));
    request.text = texts(QStringLiteral("postpone_relevance_desc"));
    request.declineLabel = texts(QStringLiteral("postpone_relevance_delete"));
    request.declineColor = kit_look::current().danger;
    request.confirmLabel = texts(QStringLiteral("postpone_relevance_keep"));
    request.confirmColor = kit_look::current().accent;
    const ConfirmAnswer answer = co_await prompter.confirm(context, request);
    switch (answer) {
    case ConfirmAnswer::Confirmed:
        co_return true;
    // The decline button carries the delete label, so false is an explicit wish to delete and not
    // a cancel.
    case ConfirmAnswer::Declined:
        co_return false;
    case ConfirmAnswer::Dismissed:
        break;
    }
    // Must stay distinct from false: the postpone flow deletes the task on false but merely stops
    // on none.
    co_return std::nullopt;
}

} // namespace show_postpone_relevance_dialog
