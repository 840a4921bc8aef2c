#pragma once

#include "dates/date_picker.h"
#include "prompts/window_prompter.h"
#include "records/node.h"

#include <QCoro/QCoroTask>

class BoardStore;
class QWidget;

namespace show_postpone_dialog {

// The postpone window: by one day, by two days, or to a picked day (today up to a year ahead).
// A task postponed more than three times before asks first whether it still matters. The caller
// need not await it: the window shows at once and the rest follows the user's answers.
QCoro::Task<> showPostponeDialog(QWidget *context, BoardStore &board, Node node,
                                 Prompter &prompter = WindowPrompter::shared(),
                                 DatePicker &picker = CalendarDatePicker::shared());

// What the picker offers for a node: from today to today + 365 days, opening on the day after
// its work-on date (or tomorrow), but never before today. Calendar days in the local zone.
DatePickRequest pickRequestFor(const Node &node, const QDate &today, const Translator &texts);

} // namespace show_postpone_dialog
