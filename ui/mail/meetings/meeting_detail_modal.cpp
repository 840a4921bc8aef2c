/*
 * Builds the detail card for one meeting and opens it in a floating window. The constructor fills
 * the shared card with values worked out in meeting_detail, then puts its two buttons in the
 * footer. Both buttons end in _closeCard, and the onClose callback that open() hands to the card
 * closes the frame. open() makes the frame before the card, because that callback has to refer to
 * it.
 */
#include "mail/meetings/meeting_detail_modal.h"

#include "accounts/accounts_store.h"
#include "framing/floating_window_frame.h"
#include "look/kit_look_provider.h"
#include "mail/meetings/meeting_detail_rules.h"
#include "mail/pieces/mail_action_button.h"

#include <QHBoxLayout>
#include <QPointer>

MeetingDetailModal::MeetingDetailModal(AccountsStore &accounts, Meeting meeting,
                                       std::function<void()> onClose,
                                       std::function<void(const Meeting &meeting)> onAddTask,
                                       QWidget *parent)
    : MeetingCard(kit_look::current(), std::move(onClose), parent)
    , _meeting(std::move(meeting))
    , _onAddTask(std::move(onAddTask))
    , _add(new MailActionButton([this] {
        // The callback may be empty, in which case the button just closes the card. It runs before
        // the close because it is given a reference to _meeting, which lives in this card.
        if (_onAddTask)
            _onAddTask(_meeting);
        _closeCard();
    }))
    , _footerClose(new MailActionButton([this] { _closeCard(); }))
{
    setObjectName(QStringLiteral("meetingDetailModal"));
    _add->setObjectName(QStringLiteral("meetingAddTask"));
    _footerClose->setObjectName(QStringLiteral("meetingFooterClose"));
    const Translator texts = _look.translator();
    const auto t = [&texts](const char *key) { return texts(QString::fromLatin1(key)); };
    const QColor colour = meeting_detail::meetingColour(_meeting);
    setHeading(Icon::Today, colour, _meeting.title, Icon::Circle,
               meeting_detail::calendarName(_meeting, accounts.allCalendarAccounts(), texts),
               _meeting.isTentative ? t("meeting_tentative_badge") : QString());
    // The chip is passed for a meeting of any length, so equal start and end times give a count of
    // 0 and not a missing chip.
    setTime(meeting_detail::timeRange(_meeting.startTime, _meeting.endTime),
            texts(QStringLiteral("duration_minutes"),
                  {{QStringLiteral("count"),
                    meeting_detail::durationMinutes(_meeting.startTime, _meeting.endTime)}}),
            colour);
    // A place that is unset and one that is set but empty are treated alike: no row is added. The
    // description below follows the same rule.
    if (_meeting.location && !_meeting.location->isEmpty())
        addFact(Icon::Map, *_meeting.location, _look.muted);
    if (_meeting.description && !_meeting.description->isEmpty())
        setDescription(t("meeting_detail_description"), *_meeting.description);

    for (MailActionButton *button : {_add, _footerClose}) {
        button->setLook(_look);
        button->setHeight(36);
    }
    _add->setParts({t("meeting_detail_add_as_murta_task"), Icon::AddBox, colour,
                    MailActionButton::Style::Filled});
    _footerClose->setParts(
        {t("completed_tasks_close"), Icon::None, _look.muted, MailActionButton::Style::Plain});
    footer()->addWidget(_add);
    // The stretch takes up the spare width, which keeps the two buttons at opposite ends of the
    // footer.
    footer()->addStretch(1);
    footer()->addWidget(_footerClose);
}

FloatingWindowFrame *MeetingDetailModal::open(QWidget *anchor, AccountsStore &accounts,
                                              const Meeting &meeting,
                                              std::function<void(const Meeting &meeting)> onAddTask)
{
    auto *frame = new FloatingWindowFrame(meeting_detail::frameOptions());
    // QPointer turns null once the frame is destroyed, so a late call of the close callback does
    // nothing instead of reaching a deleted window.
    QPointer<FloatingWindowFrame> guard(frame);
    auto *modal = new MeetingDetailModal(
        accounts, meeting,
        [guard] {
            if (guard)
                guard->closeWindow();
        },
        std::move(onAddTask));
    frame->setContent(modal);
    frame->setDragHandle(modal->header());
    if (!FloatingWindowFrame::open(anchor, frame))
        return nullptr;
    return frame;
}
