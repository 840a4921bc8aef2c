#pragma once

// A date picker that answers from a script instead of a screen and records what it was asked.

#include "dates/date_picker.h"

#include <QList>

#include <utility>

class FakeDatePicker : public DatePicker
{
public:
    // What the next question answers: a day, or none for a cancelled dialog.
    std::optional<QDate> answer;
    QList<DatePickRequest> asked;
    // While set, a question waits for answerHeld(), as a user would keep the picker open.
    bool hold = false;
    Answer held;

    void pickDate(QWidget *, const DatePickRequest &request, Answer reply) override
    {
        asked.append(request);
        if (hold) {
            held = std::move(reply);
            return;
        }
        reply(answer);
    }
    void answerHeld(std::optional<QDate> day)
    {
        hold = false;
        if (held)
            std::exchange(held, {})(day);
    }
};
