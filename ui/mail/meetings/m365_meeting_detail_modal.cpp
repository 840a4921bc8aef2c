/*
 * Fills the shared meeting card with one calendar event and lets the user turn it into a task. The
 * constructor sets heading, time, facts and footer once from its own copy of the event; afterwards
 * only the convert button changes. A press runs _convertToTask, which waits for createTask,
 * reports the outcome in the snack bar and closes the card on success. The static open places the
 * card in a floating frame.
 */
#include "mail/meetings/m365_meeting_detail_modal.h"

#include "accounts/accounts_store.h"
#include "app_translations.h"
#include "framing/floating_window_frame.h"
#include "look/kit_look_provider.h"
#include "mail/meetings/meeting_detail_rules.h"
#include "mail/pieces/mail_action_button.h"
#include "messages/state_messages.h"
#include "settings/store/settings_store.h"
#include "urls/url_opener.h"

#include <QHBoxLayout>
#include <QPointer>

M365MeetingDetailModal::M365MeetingDetailModal(const Reach &reach, CalendarEventItem event,
                                               std::function<void()> onClose, QWidget *parent)
    : MeetingCard(kit_look::current(), std::move(onClose), parent)
    , _reach(reach)
    , _event(std::move(event))
    , _convert(new MailActionButton([this] { _convertToTask(); }))
{
    setObjectName(QStringLiteral("m365MeetingDetailModal"));
    // The lambda captures the store and not the card, and merely passes on the store's task. The
    // call therefore needs nothing from the card while it runs, even if the card is closed
    // meanwhile; the store has to outlive it.
    AccountsStore *accounts = &reach.accounts;
    createTask = [accounts](QString eventId) {
        return accounts->createTaskFromM365Event(std::move(eventId));
    };
    _convert->setObjectName(QStringLiteral("meetingConvert"));
    const Translator texts = _look.translator();
    const QColor colour = meeting_detail::sourceColour(_event);
    // A real line icon makes the card hide its coloured dot, and the empty last text hides the
    // tentative label.
    setHeading(Icon::Calendar, colour, meeting_detail::eventTitle(_event, texts), Icon::Sync,
               meeting_detail::calendarLabel(_event, texts), QString());
    // Without a number of minutes the card gets no chip text and hides the chip.
    const std::optional<qint64> minutes = meeting_detail::eventChipMinutes(_event);
    setTime(meeting_detail::eventTimeText(_event, texts),
            minutes ? std::optional<QString>(texts(QStringLiteral("duration_minutes"),
                                                   {{QStringLiteral("count"), *minutes}}))
                    : std::nullopt,
            colour);
    if (_event.location && !_event.location->isEmpty())
        addFact(Icon::Map, *_event.location, _look.muted);
    if (_event.organizerEmail && !_event.organizerEmail->isEmpty())
        addFact(Icon::Person,
                texts(QStringLiteral("meeting_organizer"),
                      {{QStringLiteral("email"), *_event.organizerEmail}}),
                _look.muted);

    // Without an openable link no button is made and _open stays null, so users of openButton have
    // to check it.
    if (const std::optional<QUrl> link = meeting_detail::openableLink(_event)) {
        // The address is copied into the callback because link ends with this block. Without an
        // opener a press does nothing.
        _open = new MailActionButton([this, url = *link] {
            // A link that cannot be opened is not reported.
            if (UrlOpener *opener = _reach.opener)
                opener->openExternal(url);
        });
        _open->setObjectName(QStringLiteral("meetingOpen"));
        _open->setLook(_look);
        _open->setHeight(36);
        _open->setParts({meeting_detail::openLabel(_event, texts), Icon::OpenInNew, colour,
                         MailActionButton::Style::Outlined});
        footer()->addWidget(_open);
    }
    // Pushes the convert button to the right edge, whether or not there is an open button on the
    // left.
    footer()->addStretch(1);
    _convert->setLook(_look);
    _convert->setHeight(36);
    footer()->addWidget(_convert);
    _refreshConvert();
}

// Sets the convert button from two facts: whether the event is linked, and whether a conversion is
// running. It has to be called after each change of _converting, as nothing else updates the
// button.
void M365MeetingDetailModal::_refreshConvert()
{
    const Translator texts = _look.translator();
    if (meeting_detail::isLinked(_event)) {
        // Stays pressable: a press tells that the event is linked already.
        _convert->setParts({texts(QStringLiteral("m365_meeting_detail_task_linked")), Icon::Check,
                            _look.success, MailActionButton::Style::Filled});
        return;
    }
    _convert->setParts({texts(QStringLiteral("m365_meeting_detail_convert_task")),
                        Icon::CheckCircleOutline, meeting_detail::sourceColour(_event),
                        MailActionButton::Style::Filled, _converting});
}

// The press handler ignores the returned task, so each outcome has to be reported from in here.
QCoro::Task<> M365MeetingDetailModal::_convertToTask()
{
    StateMessages &messages = _reach.messages;
    const Translator texts = kit_look::current().translator();
    if (meeting_detail::isLinked(_event)) {
        messages.show(texts(QStringLiteral("m365_meeting_detail_event_already_linked_as")),
                      SnackTone::Neutral);
        co_return;
    }
    // A second press during the wait would otherwise ask the server for a second task.
    if (_converting)
        co_return;
    // The card can be closed and deleted while the server answers, so it is watched across the
    // wait and no member may be used before the check that follows.
    QPointer<M365MeetingDetailModal> self(this);
    _converting = true;
    _refreshConvert();
    const std::optional<QString> taskId = co_await createTask(_event.id);
    // With the card gone the coroutine ends without a notice, whichever way the conversion went.
    if (!self)
        co_return;
    // Cleared on both outcomes, so after a failure the button can be pressed again.
    _converting = false;
    _refreshConvert();
    if (taskId) {
        // Shown before the close, since closing can take the card with it. The message store is
        // outside the card, so the notice does not depend on the window.
        messages.show(texts(QStringLiteral("m365_meeting_detail_successfully_converted_task")),
                      SnackTone::Success, SnackIcon::CheckCircle);
        _closeCard();
        co_return;
    }
    messages.show(texts(QStringLiteral("m365_meeting_detail_error_creating_task")),
                  SnackTone::Danger, SnackIcon::ErrorOutline);
}

// The close callback needs the frame, and the frame needs the card's header as its drag handle,
// hence frame, card, content, handle. Null means that the frame did not open.
FloatingWindowFrame *M365MeetingDetailModal::open(QWidget *anchor, const Reach &reach,
                                                  const CalendarEventItem &event)
{
    auto *frame = new FloatingWindowFrame(meeting_detail::frameOptions());
    // Keeps a late close request harmless once the frame has been deleted.
    QPointer<FloatingWindowFrame> guard(frame);
    auto *modal = new M365MeetingDetailModal(reach, event, [guard] {
        if (guard)
            guard->closeWindow();
    });
    frame->setContent(modal);
    frame->setDragHandle(modal->header());
    if (!FloatingWindowFrame::open(anchor, frame))
        return nullptr;
    return frame;
}
