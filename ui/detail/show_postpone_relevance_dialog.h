#pragma once

#include "prompts/window_prompter.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace show_postpone_relevance_dialog {

// Asks whether a task postponed again and again still matters: true keeps it (and it is
// postponed), false deletes it, none when the question was dismissed.
QCoro::Task<std::optional<bool>>
showPostponeRelevanceDialog(QWidget *context, Prompter &prompter = WindowPrompter::shared());

} // namespace show_postpone_relevance_dialog
