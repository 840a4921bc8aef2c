#include "dates/date_picker.h"

#include "dates/ui_date_picker.h"
#include "framing/kit_window_stack.h"
#include "time/domain_clock.h"

#include <QPointer>

#include <memory>

void CalendarDatePicker::pickDate(QWidget *parent, const DatePickRequest &request, Answer answer)
{
    KitWindowStack *windows = KitWindowStack::of(parent);
    if (!windows) {
        if (answer)
            answer(std::nullopt);
        return;
    }
    auto *picker = new UiDatePicker(request, DomainClock::now().date());
    // The answer runs once: a picked day, or none when the window closes any other way.
    struct Pending
    {
        Answer answer;
        bool done = false;
        void give(std::optional<QDate> day)
        {
            if (std::exchange(done, true) || !answer)
                return;
            answer(day);
        }
    };
    const auto pending = std::make_shared<Pending>(Pending{std::move(answer)});
    picker->onAnswer = [windows = QPointer<KitWindowStack>(windows), picker,
                        pending](std::optional<QDate> day) {
        if (std::exchange(pending->done, true))
            return;
        const Answer answer = std::exchange(pending->answer, {});
        // Closed first, so the focus is back in the window below when the answer arrives.
        if (windows)
            windows->close(picker);
        if (answer)
            answer(day);
    };
    KitWindowStack::Options options;
    options.onClosed = [pending] { pending->give(std::nullopt); };
    windows->open(picker, std::move(options));
}

DatePicker &CalendarDatePicker::shared()
{
    static CalendarDatePicker picker;
    return picker;
}
