#pragma once

#include "dates/date_pick_request.h"

#include <QDate>

#include <functional>
#include <optional>

class QWidget;

// Asks the user for one day. The answer comes once: the picked day, or none when the user
// cancels. Screens take a picker so that tests can answer for the user.
class DatePicker
{
public:
    using Answer = std::function<void(std::optional<QDate>)>;

    virtual ~DatePicker() = default;
    virtual void pickDate(QWidget *parent, const DatePickRequest &request, Answer answer) = 0;
};

// The kit's picker (UiDatePicker) as a window inside the main window of the asking widget, over
// any window already open there, in the language of the request.
class CalendarDatePicker : public DatePicker
{
public:
    void pickDate(QWidget *parent, const DatePickRequest &request, Answer answer) override;

    // The one picker the controls use unless they are given another.
    static DatePicker &shared();
};
