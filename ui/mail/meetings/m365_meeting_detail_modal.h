#pragma once

#include "mail/meetings/meeting_card.h"
#include "records/calendar_event_item.h"

#include <QCoro/QCoroTask>

#include <functional>

class AccountsStore;
class StateMessages;
class UrlOpener;
class FloatingWindowFrame;

// A Google or Microsoft 365 event of the day rail in detail: its times, place and organiser, a
// way to its web calendar, and a conversion into a task made on the server. It shows the event
// as it was when opened.
class M365MeetingDetailModal : public MeetingCard
{
    Q_OBJECT

public:
    // What the card reaches: the accounts that make the task, the snack bar and the browser.
    struct Reach
    {
        AccountsStore &accounts;
        StateMessages &messages;
        UrlOpener *opener = nullptr;
    };

    M365MeetingDetailModal(const Reach &reach, CalendarEventItem event,
                           std::function<void()> onClose, QWidget *parent = nullptr);

    static FloatingWindowFrame *open(QWidget *anchor, const Reach &reach,
                                     const CalendarEventItem &event);

    const CalendarEventItem &event() const { return _event; }
    // Absent without an http or https web link.
    MailActionButton *openButton() const { return _open; }
    MailActionButton *convertButton() const { return _convert; }
    bool isConverting() const { return _converting; }

    // Makes the task on the server and answers its id, none on failure: the state's conversion
    // unless replaced (tests script it).
    std::function<QCoro::Task<std::optional<QString>>(QString eventId)> createTask;

private:
    // Linked: only the notice. Otherwise the server makes the task; the window closes on
    // success and stays open on failure.
    QCoro::Task<> _convertToTask();

    void _refreshConvert();

    Reach _reach;
    CalendarEventItem _event;
    bool _converting = false;
    MailActionButton *_open = nullptr;
    MailActionButton *_convert;
};
