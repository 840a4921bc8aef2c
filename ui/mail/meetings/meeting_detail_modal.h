#pragma once

#include "mail/meetings/meeting_card.h"
#include "records/meeting.h"

#include <functional>

class AccountsStore;
class FloatingWindowFrame;

// A CalDAV meeting of the day rail in detail: its calendar, times, place and description, and a
// button that adds it to the board as a task.
class MeetingDetailModal : public MeetingCard
{
    Q_OBJECT

public:
    MeetingDetailModal(AccountsStore &accounts, Meeting meeting, std::function<void()> onClose,
                       std::function<void(const Meeting &meeting)> onAddTask,
                       QWidget *parent = nullptr);

    static FloatingWindowFrame *open(QWidget *anchor, AccountsStore &accounts,
                                     const Meeting &meeting,
                                     std::function<void(const Meeting &meeting)> onAddTask);

    const Meeting &meeting() const { return _meeting; }
    MailActionButton *addButton() const { return _add; }
    MailActionButton *footerCloseButton() const { return _footerClose; }

private:
    Meeting _meeting;
    std::function<void(const Meeting &meeting)> _onAddTask;
    MailActionButton *_add;
    MailActionButton *_footerClose;
};
