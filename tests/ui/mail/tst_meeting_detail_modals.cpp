// The two meeting windows as a user meets them: a CalDAV meeting with its calendar, times,
// place and description added as a task; an event's open button only for web links; the
// conversion of an event, linked, successful or failed; and the rail's tap opening the window.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "fed_kit_look.h"
#include "framing/floating_window_frame.h"
#include "framing/kit_window_stack.h"
#include "home/time_rail/time_rail.h"
#include "look/kit_motion.h"
#include "mail/meetings/m365_meeting_detail_modal.h"
#include "mail/meetings/meeting_detail_modal.h"
#include "mail/pieces/mail_action_button.h"
#include "settings/store/settings_store.h"
#include "time/scoped_clock.h"
#include "urls/url_opener.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include "test_zones.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace {

// Drives the two meeting windows through their real widgets. init() builds a fresh AppState on a
// fixed clock, and each test opens a window on a host widget, directly or through the rail, and
// reaches the modal through the frame's content(). Button clicks then show their effect in the
// labels, in the recording opener, in the snackBar signal and in the depth of the host's window
// stack. The state holds a plain pointer to the opener, and the modals are given the state's
// stores, so cleanup() takes things down from the window to the clock.
const QDate meetingTestDay(2026, 3, 18);

// Records the address and reports success, so a click on an open button starts no browser.
class MeetingTestOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

Meeting meetingTestMeeting()
{
    Meeting meeting;
    meeting.id = QStringLiteral("cal-work-1");
    meeting.title = QStringLiteral("<b>Design review</b>");
    meeting.startTime = QDateTime(meetingTestDay, QTime(11, 0), berlin);
    // 45 * 60 + 59 is 2759 seconds, so the meeting ends at 11:45:59. The window must show 11:45
    // and "45 min": the spare seconds are dropped, not rounded up to 46.
    meeting.endTime = meeting.startTime.addSecs(45 * 60 + 59);
    // init() adds no account with this id, so the window has no name to show and the test expects
    // the plain word "Calendar".
    meeting.calendarAccountId = QStringLiteral("cal-unknown");
    meeting.location = QStringLiteral("Room 4");
    meeting.description = QStringLiteral("Bring the drafts");
    meeting.isTentative = true;
    return meeting;
}

// Leaves webLink and taskId unset. A test that needs a link or an already linked event sets that
// one field itself.
CalendarEventItem meetingTestEvent(const QString &source)
{
    CalendarEventItem event;
    event.id = QStringLiteral("ev-7");
    event.source = source;
    event.subject = QStringLiteral("Budget");
    event.startsAt = QDateTime(meetingTestDay, QTime(14, 0), berlin);
    event.endsAt = QDateTime(meetingTestDay, QTime(15, 0), berlin);
    event.organizerEmail = QStringLiteral("ada@example.org");
    return event;
}

QStringList meetingTestTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &snack : spy)
        texts.append(snack.at(0).toString());
    return texts;
}

} // namespace

class TestMeetingDetailModals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void caldavMeetingAddedAsTask();
    void openButtonOnlyForWebLinks_data();
    void openButtonOnlyForWebLinks();
    void linkedEventOnlyTells();
    void conversionOutcomes_data();
    void conversionOutcomes();
    void railTapOpensTheMeetingWindow();

private:
    // Made on first use and kept until cleanup(), so a test's windows share one host and therefore
    // one stack.
    QWidget &window()
    {
        if (!_window) {
            _window = std::make_unique<QWidget>();
            _window->resize(1200, 800);
            _window->show();
        }
        return *_window;
    }
    KitWindowStack *windows() { return KitWindowStack::of(&window()); }

    std::optional<ScopedClock> _clock;
    MeetingTestOpener _opener;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
};

void TestMeetingDetailModals::init()
{
    // The tests read the stack depth straight after a click, without waiting for a closing
    // animation.
    kit_motion::setEnabled(false);
    // One hour before the CalDAV meeting starts. The clock is set before the AppState is built, so
    // the state never sees the real time.
    _clock.emplace(QDateTime(meetingTestDay, QTime(10, 0), berlin), berlin);
    // The opener is a plain member that outlives the AppState of a single test, so addresses from
    // the previous data row must be cleared here.
    _opener.opened.clear();
    AppStateOptions options;
    options.urlOpener = &_opener;
    _state = std::make_unique<AppState>(options);
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestMeetingDetailModals::cleanup()
{
    // The open modals and the rail use stores of the state, so the window that owns them has to go
    // before the look and the state.
    _window.reset();
    _look.reset();
    _state.reset();
    _clock.reset();
}

void TestMeetingDetailModals::caldavMeetingAddedAsTask()
{
    QList<Meeting> added;
    FloatingWindowFrame *frame =
        MeetingDetailModal::open(&window(), _state->accounts(), meetingTestMeeting(),
                                 [&added](const Meeting &meeting) { added.append(meeting); });
    QVERIFY(frame);
    // A static cast is enough because MeetingDetailModal::open() made the content. The rail test
    // uses qobject_cast, since there the type of the content is part of what is checked.
    auto *modal = static_cast<MeetingDetailModal *>(frame->content());
    QCOMPARE(frame->cardRect().width(), 480);
    // The title contains tags on purpose: as plain text they are shown literally and cannot format
    // the label.
    QCOMPARE(modal->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(modal->titleLabel()->text(), QStringLiteral("<b>Design review</b>"));
    QCOMPARE(modal->calendarLabel()->text(), QStringLiteral("Calendar"));
    QCOMPARE(modal->tentativeLabel()->text(), QStringLiteral("Tentative"));
    QCOMPARE(modal->timeLabel()->text(), QStringLiteral("11:00 - 11:45"));
    QCOMPARE(modal->durationChip()->text(), QStringLiteral("45 min"));
    QCOMPARE(modal->factTexts(), QStringList{QStringLiteral("Room 4")});
    QCOMPARE(modal->descriptionLabel()->text(), QStringLiteral("Bring the drafts"));
    QCOMPARE(modal->addButton()->parts().label, QStringLiteral("Add as a task"));
    QCOMPARE(modal->addButton()->parts().colour, QColor(0xFF0284C7));

    QTest::mouseClick(modal->addButton(), Qt::LeftButton);
    // The click hands the meeting to the callback once and closes the window, both before
    // mouseClick() returns.
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().id, QStringLiteral("cal-work-1"));
    QCOMPARE(windows()->depth(), 0);
}

// A null label stands for "no button expected", and a null link leaves the event's webLink unset.
void TestMeetingDetailModals::openButtonOnlyForWebLinks_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("label");
    QTest::newRow("no link") << "m365" << QString() << QString();
    // A link is present here but is no web address, so the result must equal that of the row
    // without a link.
    QTest::newRow("script link") << "m365"
                                 << "javascript:alert(1)" << QString();
    QTest::newRow("outlook") << "m365"
                             << "https://outlook.office.com/calendar/item/7"
                             << "Open in Outlook";
    QTest::newRow("google") << "google"
                            << "https://calendar.google.com/event?eid=7"
                            << "Open in Google Calendar";
}

void TestMeetingDetailModals::openButtonOnlyForWebLinks()
{
    QFETCH(QString, source);
    QFETCH(QString, link);
    QFETCH(QString, label);
    CalendarEventItem event = meetingTestEvent(source);
    if (!link.isNull())
        event.webLink = link;
    FloatingWindowFrame *frame = M365MeetingDetailModal::open(
        &window(), {_state->accounts(), _state->messages(), _state->urlOpener()}, event);
    auto *modal = static_cast<M365MeetingDetailModal *>(frame->content());
    QCOMPARE(modal->factTexts(), QStringList{QStringLiteral("Organized by ada@example.org")});
    QCOMPARE(modal->calendarLabel()->text(),
             source == "google" ? "Google Calendar" : "Microsoft 365 calendar");
    // Without a button there is nothing to click, so these rows end here.
    if (label.isNull()) {
        QVERIFY(!modal->openButton());
        return;
    }
    QVERIFY(modal->openButton());
    QCOMPARE(modal->openButton()->parts().label, label);
    QTest::mouseClick(modal->openButton(), Qt::LeftButton);
    // The address reaches the opener once and unchanged, and the window stays open behind the
    // browser.
    QCOMPARE(_opener.opened, QList<QUrl>{QUrl(link)});
    QCOMPARE(windows()->depth(), 1);
}

void TestMeetingDetailModals::linkedEventOnlyTells()
{
    CalendarEventItem event = meetingTestEvent(QStringLiteral("m365"));
    event.taskId = QStringLiteral("task-1");
    FloatingWindowFrame *frame = M365MeetingDetailModal::open(
        &window(), {_state->accounts(), _state->messages(), _state->urlOpener()}, event);
    auto *modal = static_cast<M365MeetingDetailModal *>(frame->content());
    int conversions = 0;
    // Stands in for the real conversion and only counts its calls. The count must stay 0, because
    // the window answers the click itself.
    modal->createTask = [&conversions](QString) -> QCoro::Task<std::optional<QString>> {
        ++conversions;
        co_return std::nullopt;
    };
    QCOMPARE(modal->convertButton()->parts().label, QStringLiteral("Linked to a task"));
    // The button stays clickable although there is nothing to convert, since the click is what
    // brings up the notice.
    QVERIFY(modal->convertButton()->reacts());
    QSignalSpy snacks(&_state->messages(), &StateMessages::snackBar);
    QTest::mouseClick(modal->convertButton(), Qt::LeftButton);
    QCOMPARE(conversions, 0);
    QCOMPARE(meetingTestTexts(snacks),
             QStringList{QStringLiteral("Event is already linked to a task.")});
    QCOMPARE(windows()->depth(), 1);
}

void TestMeetingDetailModals::conversionOutcomes_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("depth");
    QTest::newRow("made: closes") << true << "Added as a task" << 0;
    QTest::newRow("failed: stays open") << false << "Could not create the task." << 1;
}

void TestMeetingDetailModals::conversionOutcomes()
{
    QFETCH(bool, succeeds);
    QFETCH(QString, notice);
    QFETCH(int, depth);
    FloatingWindowFrame *frame = M365MeetingDetailModal::open(
        &window(), {_state->accounts(), _state->messages(), _state->urlOpener()},
        meetingTestEvent("google"));
    auto *modal = static_cast<M365MeetingDetailModal *>(frame->content());
    // Plays the server's answer. The coroutine below waits for its timeout, so the test decides
    // when the conversion ends.
    QTimer answer;
    QStringList asked;
    // The captures live in the lambda object held by the modal, not in the coroutine's frame, so
    // the modal must keep createTask while the coroutine is suspended.
    modal->createTask = [&](QString eventId) -> QCoro::Task<std::optional<QString>> {
        asked.append(eventId);
        answer.setSingleShot(true);
        // QCoro does not wait on an inactive timer, so it is started first. An hour is far longer
        // than the test runs, which keeps the conversion pending until the test restarts the
        // timer.
        answer.start(std::chrono::hours(1));
        co_await answer;
        co_return succeeds ? std::optional<QString>(QStringLiteral("task-9")) : std::nullopt;
    };
    QSignalSpy snacks(&_state->messages(), &StateMessages::snackBar);
    QTest::mouseClick(modal->convertButton(), Qt::LeftButton);
    // No event loop has run since the click, so the busy state must be set before the first wait
    // of the conversion.
    QVERIFY(modal->isConverting());
    QVERIFY(modal->convertButton()->parts().busy);
    QVERIFY(!modal->convertButton()->reacts());
    // A second press while it runs asks nothing more.
    QTest::mouseClick(modal->convertButton(), Qt::LeftButton);
    QCOMPARE(asked, QStringList{QStringLiteral("ev-7")});

    // Replaces the hour by zero: the timer fires on the next pass of the event loop, which
    // QTRY_COMPARE runs while it waits for the notice.
    answer.start(0);
    QTRY_COMPARE(meetingTestTexts(snacks), QStringList{notice});
    QCOMPARE(windows()->depth(), depth);
    // After a failure the button must work again so that the user can retry. After success the
    // window is gone and modal must not be touched.
    if (depth == 1)
        QVERIFY(modal->convertButton()->reacts());
}

void TestMeetingDetailModals::railTapOpensTheMeetingWindow()
{
    _state->workspaces().setLoadedWorkspaces({Workspace(QStringLiteral("ws-m"), "Studio")});
    // The host window owns the rail, so cleanup() deletes it before the stores that it was given.
    auto *rail =
        new TimeRail(TimeRailStores{_state->workspaces(), _state->capacity(), _state->accounts(),
                                    _state->settings(), _state->board(), _state->messages(),
                                    _state->urlOpener()},
                     &window());
    rail->show();
    const TimeRail::MeetingDetails details = rail->openMeetingDetails(meetingTestMeeting());
    // A CalDAV meeting has no event behind it, so this member stays empty and the window on the
    // stack is the MeetingDetailModal.
    QVERIFY(!details.event);
    auto *frame = qobject_cast<FloatingWindowFrame *>(windows()->window());
    QVERIFY(frame);
    auto *modal = qobject_cast<MeetingDetailModal *>(frame->content());
    QVERIFY(modal);
    QTest::mouseClick(modal->addButton(), Qt::LeftButton);
    QCOMPARE(windows()->depth(), 0);
    // The rail's own "add as task": on the board, titled like the meeting.
    bool found = false;
    for (const NodePtr &node : _state->board().nodes())
        found = found || node->title == QStringLiteral("<b>Design review</b>");
    QVERIFY(found);
}

WEXO_WIDGET_TEST_MAIN(TestMeetingDetailModals)
#include "tst_meeting_detail_modals.moc"
