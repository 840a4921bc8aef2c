#pragma once

#include "prompts/window_prompter.h"
#include "records/node.h"

#include <QCoro/QCoroTask>

#include <optional>

class BoardStore;
class QWidget;

namespace maybe_prompt_remove_parent_duration {

// When a subtask gets its first effort (minutes > 0) while the parent still has an own estimate
// and no other child has one, offers to remove the parent's estimate so the work is not counted
// twice. `currentSubtaskId` is the subtask being edited (none for a new one); it never counts as
// a sibling. True when the parent's estimate was removed.
QCoro::Task<bool> maybePromptRemoveParentDuration(BoardStore &board, QWidget *context,
                                                  qint64 newEffortMin, Node parent,
                                                  std::optional<QString> currentSubtaskId = {},
                                                  Prompter &prompter = WindowPrompter::shared());

} // namespace maybe_prompt_remove_parent_duration
