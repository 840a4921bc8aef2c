#pragma once

#include "dates/date_picker.h"
#include "prompts/one_shot_answer.h"

#include <QCoro/QCoroTask>

// The picker's one answer, awaited: the picked day, or none when cancelled.
inline QCoro::Task<std::optional<QDate>> awaitPickedDate(DatePicker &picker, QWidget *parent,
                                                         DatePickRequest request)
{
    OneShotAnswer<std::optional<QDate>> answer;
    const DatePicker::Answer give = answer.giver();
    picker.pickDate(parent, request, give);
    co_return co_await answer;
}
