// The time rail over the board as a user meets it: day steps and the date label, the range
// window storing at once with the rail behind it following, the sync button while syncing, the
// board area's tick moving the now line, and a meeting added as a task.
#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "home/home_board_area.h"
#include "home/time_rail/time_rail.h"
#include "home/time_rail/time_rail_button.h"
#include "home/time_rail/time_rail_range_modal.h"
#include "home/time_rail/time_rail_range_option.h"
#include "home/time_rail/time_rail_track.h"
#include "settings/store/settings_store.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include "test_zones.h"

#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QFontMetricsF>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>

namespace {

// Every test but the longest-date one runs on this day, and the expected labels spell it out, such
// as "Wednesday, 18. March" and the 17th and 19th beside it. Moving it means changing those
// strings too.
const QDate timeRailDay(2026, 3, 18); // a Wednesday

// Calendars whose meetings and sync the test holds: a Microsoft 365 connection whose sync runs
// until the test lets it end.
class RailTestAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    // Tests assign to this directly, which announces nothing to the stores. A test that changes it
    // later has to notify the Capacity aspect itself, as blockTooltipAndTap does.
    QList<Meeting> held;
    // Counts syncs started, not finished, since it goes up before the coroutine first suspends.
    int syncs = 0;
    QTimer release;

    // Returns the whole list whatever day is viewed. Picking the day's meetings is left to the
    // callers, which is why stepping to the 19th must show none.
    QList<Meeting> serverMeetings() const override { return held; }
    bool _hasM365Connection() const override { return true; }
    QCoro::Task<> requestM365SyncManual() override
    {
        ++syncs;
        // Runs until the test restarts the timer to fire at once.
        release.setSingleShot(true);
        // The timer has to be running before it is awaited, because QCoro does not suspend on an
        // inactive timer. An hour is far longer than the test runs, so in practice only the test's
        // own restart ends the sync.
        release.start(std::chrono::hours(1));
        co_await release;
    }
};

// Builds a meeting in the same zone as the pinned clock, so 9:30 here is 9:30 on the rail. The id
// comes from the title ("Standup" gives "cal-Standup"), so two meetings in one test need different
// titles. An end equal to the start is allowed and is used for the zero-length case.
Meeting timeRailMeeting(const QString &title, QTime start, QTime end, QDate on = timeRailDay)
{
    Meeting m;
    m.id = QStringLiteral("cal-") + title;
    m.title = title;
    m.startTime = QDateTime(on, start, berlin);
    m.endTime = QDateTime(on, end, berlin);
    m.color = QStringLiteral("#7C3AED");
    return m;
}

} // namespace

// Qt Test calls init before and cleanup after each test function and each data row, so every case
// starts with a fresh state at 10:00 on the fixed day. Tests change stores or click widgets, call
// settle to let the changes through, then read the rail's model and button parts instead of
// pixels.
class TestTimeRail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dayStepsMoveTheViewedDay();
    void rangeWindowStoresAtOnce();
    void rangeOptionsStoreAndClose();
    void syncButtonWhileSyncing();
    void areaTickMovesTheNowLine();
    void meetingAddedAsTask();
    void blockTooltipAndTap();
    void longestDateFitsAtTheLargestScale_data();
    void longestDateFitsAtTheLargestScale();

private:
    TimeRail &makeRail();
    void settle();
    // The cast is unchecked. It holds because init hands AppState the factory for this type before
    // anything asks for the accounts.
    RailTestAccounts &accounts() { return static_cast<RailTestAccounts &>(_state->accounts()); }

    // Members are destroyed in reverse order, so the clock outlives the state, the state outlives
    // the look, and the window with the rail goes first. cleanup follows the same order by hand.
    std::optional<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::optional<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    // Not owned here: the window is its parent and deletes it, so it dangles once the window is
    // reset unless it is cleared as well.
    TimeRail *_rail = nullptr;
};

void TestTimeRail::init()
{
    // Pinned before the state is built, so nothing in it starts out from the real time.
    _clock.emplace(QDateTime(timeRailDay, QTime(10, 0), berlin), berlin);
    AppStateOptions options;
    options.makeAccounts = AccountsStore::factory<RailTestAccounts>();
    _state = std::make_unique<AppState>(options);
    _state->settings().setLanguage(QStringLiteral("en"));
    _look.emplace(*_state);
    _state->settings().features().setEnableCalendar(true);
    _state->workspaces().setLoadedWorkspaces({Workspace(QStringLiteral("ws-rail"), "Studio")});
    // Comes after the clock is pinned, so the viewed day is the fixed Wednesday.
    _state->workspaces().resetToToday();
    // Fifteen minutes long, which is where the summary's "1 meeting, 15m" comes from.
    accounts().held = {timeRailMeeting(QStringLiteral("Standup"), QTime(9, 30), QTime(9, 45))};
}

void TestTimeRail::cleanup()
{
    // The rail was built on the state's stores, so the window that owns it has to go before the
    // state does.
    _window.reset();
    _rail = nullptr;
    _look.reset();
    _state.reset();
    _clock.reset();
}

// Builds a rail alone in a plain window. Store values that a test wants in place from the start
// are set before this call; later changes need settle to reach the rail.
TimeRail &TestTimeRail::makeRail()
{
    _window = std::make_unique<QWidget>();
    _window->resize(1200, 600);
    _rail = new TimeRail(TimeRailStores{_state->workspaces(), _state->capacity(),
                                        _state->accounts(), _state->settings(), _state->board(),
                                        _state->messages(), _state->urlOpener()},
                         _window.get());
    _rail->setGeometry(20, 16, 1160, TimeRail::railHeight);
    _window->show();
    // QVERIFY expands to a bare return, which would not compile in a function returning a
    // reference, hence the lambda. A failure is recorded, but makeRail still goes on and returns
    // the rail.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_window.get())); }();
    return *_rail;
}

// Delivers pending store changes now instead of whenever the event loop would get to them, then
// runs the events this posts. Only these four stores are flushed; the board is not among them.
void TestTimeRail::settle()
{
    for (StateStore *store : std::initializer_list<StateStore *>{
             &_state->settings(), &_state->workspaces(), &_state->accounts(), &_state->capacity()})
        store->flushChanges();
    QCoreApplication::processEvents();
}

void TestTimeRail::dayStepsMoveTheViewedDay()
{
    TimeRail &rail = makeRail();
    QCOMPARE(rail.dateButton()->parts().text, QStringLiteral("Wednesday, 18. March"));
    QVERIFY(rail.summaryChip()->parts().text.contains(QStringLiteral("· 1 meeting, 15m")));
    QVERIFY(rail.track()->model().showNowLine);

    QTest::mouseClick(rail.nextButton(), Qt::LeftButton);
    settle();
    QCOMPARE(rail.dateButton()->parts().text, QStringLiteral("Thursday, 19. March"));
    QVERIFY(rail.summaryChip()->parts().text.contains(QStringLiteral("· 0 meetings, 0m")));
    QVERIFY(!rail.track()->model().showNowLine);
    QVERIFY(rail.track()->model().blocks.isEmpty());

    // Two clicks without settling in between: from the 19th they must land on the 17th, so the
    // second step has to build on the first even though its change has not been flushed yet.
    QTest::mouseClick(rail.previousButton(), Qt::LeftButton);
    QTest::mouseClick(rail.previousButton(), Qt::LeftButton);
    settle();
    QCOMPARE(rail.dateButton()->parts().text, QStringLiteral("Tuesday, 17. March"));

    // The date label returns to today, by keyboard too.
    rail.dateButton()->setFocus();
    QTest::keyClick(rail.dateButton(), Qt::Key_Space);
    settle();
    QCOMPARE(rail.dateButton()->parts().text, QStringLiteral("Wednesday, 18. March"));
    QCOMPARE(rail.track()->model().blocks.size(), 1);
    QCOMPARE(rail.dateButton()->toolTip(), QStringLiteral("Back to today"));
}

void TestTimeRail::rangeWindowStoresAtOnce()
{
    TimeRail &rail = makeRail();
    QCOMPARE(rail.rangeButton()->parts().text, QStringLiteral("24h"));
    QTest::mouseClick(rail.rangeButton(), Qt::LeftButton);
    KitWindowStack *windows = KitWindowStack::of(&rail);
    auto *modal = qobject_cast<TimeRailRangeModal *>(windows->window());
    QVERIFY(modal);
    QVERIFY(modal->fullDayOption()->parts().selected);
    // Asks whether the label would show if the window did, so the result does not depend on the
    // window being on screen.
    QVERIFY(!modal->spanLabel()->isVisibleTo(modal));
    QCOMPARE(modal->subtitleLabel()->text(), QStringLiteral("Workspace: Studio"));

    // A start after the end pushes the end; the pick is stored and the rail follows.
    QComboBox *start = modal->startList();
    // Setting a combo box's index from code does not emit activated, which Qt reserves for a
    // user's choice, so the signal is sent directly. findData looks the row up by its hour value,
    // not by its position.
    emit start->activated(start->findData(23));
    settle();
    QCOMPARE(_state->workspaces().railStartHour(), 23);
    QCOMPARE(_state->workspaces().railEndHour(), 24);
    QCOMPARE(rail.rangeButton()->parts().text, QStringLiteral("23–24h"));
    QCOMPARE(rail.track()->model().hourLabels, (QStringList{"23", "24"}));
    // A pick from the lists leaves the window open, unlike the two options tested in
    // rangeOptionsStoreAndClose, which close it.
    QVERIFY(windows->window() == modal);
    QVERIFY(modal->spanLabel()->isVisibleTo(modal));
    QCOMPARE(modal->spanLabel()->text(), QStringLiteral("1 hrs"));
    QCOMPARE(modal->endList()->currentData().toInt(), 24);

    // An end before the start pulls the start back.
    QComboBox *end = modal->endList();
    // The stored start is 23 here. An end of 1 moves it to 0, one hour before the end, so the
    // range keeps its length of at least an hour.
    emit end->activated(end->findData(1));
    settle();
    QCOMPARE(_state->workspaces().railStartHour(), 0);
    QCOMPARE(_state->workspaces().railEndHour(), 1);
    QCOMPARE(modal->startList()->currentData().toInt(), 0);
    QVERIFY(!modal->fullDayOption()->parts().selected);
    QCOMPARE(rail.rangeButton()->parts().text, QStringLiteral("0–1h"));
}

void TestTimeRail::rangeOptionsStoreAndClose()
{
    _state->workspaces().setWorkspaceWorkHours(9, 17);
    // Matches neither the full day nor the work hours, so neither option may appear selected; the
    // span is 20 - 6 = 14 hours.
    _state->workspaces().setWorkspaceRailRange(6, 20);
    settle();
    TimeRail &rail = makeRail();
    KitWindowStack *windows = KitWindowStack::of(&rail);

    rail.rangeButton()->setFocus();
    QTest::keyClick(rail.rangeButton(), Qt::Key_Return);
    auto *modal = qobject_cast<TimeRailRangeModal *>(windows->window());
    QVERIFY(modal);
    QVERIFY(!modal->fullDayOption()->parts().selected);
    QVERIFY(!modal->workHoursOption()->parts().selected);
    QCOMPARE(modal->workHoursOption()->parts().hours, QStringLiteral("09:00 – 17:00"));
    QCOMPARE(modal->spanLabel()->text(), QStringLiteral("14 hrs"));
    QTest::mouseClick(modal->workHoursOption(), Qt::LeftButton);
    settle();
    QCOMPARE(_state->workspaces().railStartHour(), 9);
    QCOMPARE(_state->workspaces().railEndHour(), 17);
    QVERIFY(!windows->isOpen());
    QCOMPARE(rail.rangeButton()->parts().text, QStringLiteral("9–17h"));

    QTest::mouseClick(rail.rangeButton(), Qt::LeftButton);
    // Fetched again because the pick above closed the earlier window, so the old pointer must not
    // be used.
    modal = qobject_cast<TimeRailRangeModal *>(windows->window());
    QVERIFY(modal);
    QVERIFY(modal->workHoursOption()->parts().selected);
    QTest::mouseClick(modal->fullDayOption(), Qt::LeftButton);
    settle();
    QCOMPARE(_state->workspaces().railStartHour(), 0);
    QCOMPARE(_state->workspaces().railEndHour(), 24);
    QVERIFY(!windows->isOpen());
}

void TestTimeRail::syncButtonWhileSyncing()
{
    TimeRail &rail = makeRail();
    QVERIFY(!rail.syncButton()->isBusy());
    // Starts the coroutine in RailTestAccounts, which stays suspended, so the busy state can be
    // checked without racing its end.
    QTest::mouseClick(rail.syncButton(), Qt::LeftButton);
    settle();
    QCOMPARE(accounts().syncs, 1);
    QVERIFY(_state->accounts().isSyncingCalendars());
    QVERIFY(rail.syncButton()->isBusy());
    QCOMPARE(rail.syncButton()->toolTip(), QStringLiteral("Sync calendars"));

    // A tap while the ring turns starts nothing.
    QTest::mouseClick(rail.syncButton(), Qt::LeftButton);
    settle();
    QCOMPARE(accounts().syncs, 1);

    // Restarting with 0 keeps the single-shot setting and fires on the next pass of the event
    // loop. The awaiting sync then ends while QTRY_VERIFY runs that loop.
    accounts().release.start(0);
    QTRY_VERIFY(!_state->accounts().isSyncingCalendars());
    settle();
    QVERIFY(!rail.syncButton()->isBusy());
}

void TestTimeRail::areaTickMovesTheNowLine()
{
    test_support::FedKitLook fed(*_state);
    // The area brings its own rail and timer, so this test does not use makeRail.
    HomeBoardArea area(*_state, {});
    area.resize(1200, 800);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    settle();
    QVERIFY(area.railSlot()->isVisible());
    TimeRail *rail = area.rail();
    QVERIFY(rail->isVisible());
    // Minutes since midnight: 10:00 is 10 * 60 = 600, and 10:07 below is 607.
    QCOMPARE(rail->model().nowMinute, 600);

    _clock->setNow(QDateTime(timeRailDay, QTime(10, 7), berlin));
    QSignalSpy tick(area.railTimer(), &QTimer::timeout);
    // Shortens the interval to 1 ms so that the test need not wait for a regular tick.
    area.railTimer()->start(1);
    QVERIFY(tick.wait());
    QCOMPARE(rail->model().nowMinute, 607);
    QCOMPARE(rail->track()->geometry().nowX.has_value(), true);

    _state->settings().features().setEnableCalendar(false);
    settle();
    QTRY_VERIFY(!area.railSlot()->isVisible());
    // Turning the calendar off must stop the tick as well as hide the rail.
    QVERIFY(!area.railTimer()->isActive());
}

void TestTimeRail::meetingAddedAsTask()
{
    TimeRail &rail = makeRail();
    QSignalSpy snacks(&_state->messages(), &StateMessages::snackBar);
    // Start and end are equal, so the length gives no usable estimate: the task gets 30 minutes
    // instead of 0, while its body still names both times.
    const Meeting meeting = timeRailMeeting(QStringLiteral("Retro"), QTime(14, 0), QTime(14, 0));
    rail.addMeetingAsTask(meeting);

    const QList<NodePtr> &nodes = _state->board().nodes().items();
    QCOMPARE(nodes.size(), 1);
    const NodePtr task = nodes.first();
    QVERIFY(task->id.startsWith(QStringLiteral("task-")));
    QCOMPARE(task->title, QStringLiteral("Retro"));
    QCOMPARE(task->estimateMin, std::optional<qint64>(30));
    QCOMPARE(task->body,
             std::optional<QString>(QStringLiteral("Imported from calendar: 14:00 - 14:00")));
    QVERIFY(!_state->board().selectedNode());
    QCOMPARE(_state->board().spotlightNodeId(), std::optional<QString>(task->id));
    // Without a backend the write itself fails and says so; the notice still comes, for 3 s.
    const auto notice =
        std::find_if(snacks.cbegin(), snacks.cend(), [](const QList<QVariant> &snack) {
            // Searched by text because the failed write adds notices of its own, so position says
            // nothing. The arguments read here are text (0), tone (1) and duration in milliseconds
            // (3).
            return snack.at(0).toString() == QStringLiteral("\"Retro\" is on your board");
        });
    QVERIFY(notice != snacks.cend());
    QCOMPARE(notice->at(1).value<SnackTone>(), SnackTone::Success);
    QCOMPARE(notice->at(3).toInt(), 3000);
}

void TestTimeRail::blockTooltipAndTap()
{
    Meeting tentative = timeRailMeeting(QStringLiteral("Maybe"), QTime(15, 0), QTime(16, 0));
    tentative.isTentative = true;
    accounts().held.append(tentative);
    // The list was changed without the store knowing, so the change is announced by hand before
    // the rail is built.
    _state->capacity().notify(StateAspect::Capacity);
    TimeRail &rail = makeRail();
    TimeRailTrack *track = rail.track();
    const TimeRailModel::Track geometry = track->geometry();
    QCOMPARE(geometry.blocks.size(), 2);
    // Taken from the track's own geometry, so the point stays right if the layout changes. Index 1
    // is "Maybe", which follows the 9:30 Standup.
    const QPoint onMaybe = geometry.blocks[1].rect.center().toPoint();
    QCOMPARE(track->toolTipAt(onMaybe), QStringLiteral("Maybe\n15:00 - 16:00\nTentative"));
    QCOMPARE(track->toolTipAt(QPoint(2, 2)), QString());

    QList<Meeting> tapped;
    // Replaces the track's tap callback, so the click below only records the meeting; the details
    // are opened by the explicit call at the end.
    track->onBlockTapped = [&tapped](const Meeting &meeting) { tapped.append(meeting); };
    QTest::mouseClick(track, Qt::LeftButton, {}, onMaybe);
    QCOMPARE(tapped.size(), 1);
    QCOMPARE(tapped.first().title, QStringLiteral("Maybe"));
    // With no calendar event behind it the meeting opens as itself.
    QVERIFY(!rail.openMeetingDetails(tapped.first()).event);
}

void TestTimeRail::longestDateFitsAtTheLargestScale_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("label");
    QTest::newRow("German 135 %") << "de" << 1.35 << "Donnerstag, 17. Dezember";
    QTest::newRow("German 140 %") << "de" << 1.4 << "Donnerstag, 17. Dezember";
    QTest::newRow("English 140 %") << "en" << 1.4 << "Thursday, 17. December";
    QTest::newRow("German 100 %") << "de" << 1.0 << "Donnerstag, 17. Dezember";
}

void TestTimeRail::longestDateFitsAtTheLargestScale()
{
    QFETCH(QString, language);
    QFETCH(double, scale);
    QFETCH(QString, label);
    // Replaces the clock set by init. The viewed day does not follow by itself, which is why
    // resetToToday is called again below.
    _clock.emplace(QDateTime(QDate(2026, 12, 17), QTime(10, 0), berlin), berlin);
    _state->settings().setLanguage(language);
    _state->settings().setUiScale(scale);
    _state->workspaces().resetToToday();
    settle();
    TimeRail &rail = makeRail();
    _window->resize(1100, 600);
    // Leaves 1100 - 32 - 360 = 708 pixels, with 32 being the margin of 16 on both sides.
    rail.setGeometry(16, 16, 1100 - 32 - 360, TimeRail::railHeight); // the detail panel beside it
    settle();
    QCoreApplication::processEvents();
    QCOMPARE(rail.model().dateLabel, label);
    TimeRailButton *date = rail.dateButton();
    // Has to be the font the button draws its label with, or the width compared below means
    // nothing.
    const QFontMetricsF metrics(date->look().font(13, 700));
    QVERIFY2(
        date->width() >= metrics.horizontalAdvance(label),
        qPrintable(
            QStringLiteral("%1 < %2").arg(date->width()).arg(metrics.horizontalAdvance(label))));
    // The header's buttons all fit beside it.
    for (TimeRailButton *button : rail.findChildren<TimeRailButton *>())
        if (button->isVisible())
            QVERIFY2(button->geometry().right() < rail.width(), qPrintable(button->objectName()));
}

WEXO_WIDGET_TEST_MAIN(TestTimeRail)
#include "tst_time_rail.moc"
