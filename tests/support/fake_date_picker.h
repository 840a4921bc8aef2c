#pragma once

// A date picker that answers from a script instead of a screen and records what it was asked.

#include "dates/date_picker.h"

#include <QList>

class FakeDatePicker : public DatePicker
{
public:
    // What the next question answers: a day, or none for a cancelled dialog.
    std::optional<QDate> answer;
    QList<DatePickRequest> asked;

    void pickDate(QWidget *, const DatePickRequest &request, Answer reply) override
    {
        asked.append(request);
        reply(answer);
    }
};
