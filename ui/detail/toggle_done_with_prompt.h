#pragma once

#include "prompts/window_prompter.h"
#include "records/node.h"

#include <QColor>
#include <QCoro/QCoroTask>

class BoardStore;
class QWidget;

namespace toggle_done_with_prompt {

// The one done toggle of the screens: a done node is reopened; an open one is completed and,
// when that left its parent with no open child, the user is asked whether to complete the
// parent too, one level up per confirmation. The toggle happens even when `context` is gone
// meanwhile; a question only while it is still shown.
QCoro::Task<> toggleDoneWithPrompt(BoardStore &board, QWidget *context, Node node,
                                   Prompter &prompter = WindowPrompter::shared());

// The completion question with a check mark in the accent colour; true only when confirmed.
QCoro::Task<bool> askDoneCascade(QWidget *context, Prompter &prompter, QColor accent, QString title,
                                 QString description, QString confirmLabel, QString keepLabel);

} // namespace toggle_done_with_prompt
