// The working day per workspace (kept on the device), the user's own hours before any workspace
// is loaded, and the day the rail shows.
#include "device_state.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>

using test_support::awaitTask;
using test_support::DeviceState;
using test_support::ok;
using test_support::StateFixture;

namespace {

// Signed in with the personal workspace active and a second one beside it.
struct HoursWorkspaces
{
    // Must run before makeState(): it signs the user up, creates both workspaces and stores the
    // active one, which the load then opens.
    explicit HoursWorkspaces(StateFixture &fx)
    {
        fx.signUp("hours");
        personal = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        other = ok(awaitTask(fx.service().createWorkspace("#10B981", "Other"))).value().id;
        fx.prefs->setString("active_workspace_id", personal);
    }

    QString personal;
    QString other;
};

// The suffix brings its own underscore, so "_work_days" gives workspace_<id>_work_days.
QString key(const QString &workspaceId, const char *suffix)
{
    return "workspace_" + workspaceId + suffix;
}

} // namespace

class TestAppStateWorkHours : public QObject
{
    Q_OBJECT

private slots:
    void withoutAWorkspace()
    {
        DeviceState device;
        AppState &state = *device.state;
        QCOMPARE(state.workspaces().workStartHour(), 8);
        QCOMPARE(state.workspaces().workEndHour(), 18);
        QCOMPARE(state.workspaces().workDays(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(state.workspaces().railStartHour(), 0);
        QCOMPARE(state.workspaces().railEndHour(), 24);
        // The notification from the start must be out first, or the check after
        // setWorkspaceWorkDays() couldn't tell whether that call scheduled one.
        QTRY_VERIFY(!state.notifyScheduled());
        QSignalSpy changed(&state.workspaces(), &StateStore::changed);

        // Work days belong to a workspace: nothing changes.
        state.workspaces().setWorkspaceWorkDays({1, 2});
        QVERIFY(!state.notifyScheduled());
        QCOMPARE(state.workspaces().workDays().size(), 7);

        // Work hours still change the user's own and are saved with the settings.
        state.workspaces().setWorkspaceWorkHours(9, 17);
        QCOMPARE(state.workspaces().workStartHour(), 9);
        QCOMPARE(state.workspaces().workEndHour(), 17);
        // The length of the day follows from the hours: (17 - 9) * 60 = 480.
        QCOMPARE(state.settings().workDayMinutes(), 480);
        QCOMPARE(device.prefs.getInt("work_start_hour"), std::optional<int>(9));
        QCOMPARE(device.prefs.getInt("work_day_minutes"), std::optional<int>(480));
        // Changes are scheduled and sent later from the event loop, so the signal has to be waited
        // for.
        QVERIFY(changed.wait(1000));

        // The rail range only notifies.
        state.workspaces().setWorkspaceRailRange(6, 20);
        QVERIFY(changed.wait(1000));
        QCOMPARE(state.workspaces().railStartHour(), 0);
        QCOMPARE(state.workspaces().railEndHour(), 24);
        // With no workspace loaded there is no id to store under, so a key with this prefix would
        // be one that belongs to nobody.
        for (const QString &stored : device.prefs.keys())
            QVERIFY2(!stored.startsWith("workspace_"), qPrintable(stored));
    }

    void theActiveWorkspaceKeepsItsOwnDay()
    {
        StateFixture fx;
        HoursWorkspaces ws(fx);
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        QCOMPARE(state.workspaces().workspaceId(), ws.personal);

        // The end must be at least an hour after the start, so 23 to 23 becomes 23 to 24, a day of
        // 60 minutes. The user's own start follows, while the other workspace keeps 8 to 18.
        state.workspaces().setWorkspaceWorkHours(23, 23);
        QCOMPARE(state.workspaces().workStartHour(), 23);
        QCOMPARE(state.workspaces().workEndHour(), 24);
        QCOMPARE(state.settings().workDayMinutes(), 60);
        QCOMPARE(state.settings().userWorkStartHour(), 23);
        QCOMPARE(state.workspaces().getWorkspaceById(ws.other)->workStartHour, 8);
        QCOMPARE(state.workspaces().getWorkspaceById(ws.other)->workEndHour, 18);
        QCOMPARE(fx.prefs->getInt(key(ws.personal, "_work_end_hour")), std::optional<int>(24));
        QVERIFY(!fx.prefs->containsKey(key(ws.other, "_work_start_hour")));

        // The list is cleaned before it is kept: the second 1 is dropped, 9 is no weekday and the
        // rest is sorted, which leaves Monday and Sunday.
        state.workspaces().setWorkspaceWorkDays({7, 1, 1, 9});
        QCOMPARE(state.workspaces().workDays(), (QList<int>{1, 7}));
        QCOMPARE(fx.prefs->getStringList(key(ws.personal, "_work_days")),
                 std::optional<QStringList>({"1", "7"}));
        QVERIFY(
            state.workspaces().isWorkDay(QDateTime(QDate(2026, 12, 14), QTime(10, 0)))); // Monday
        QVERIFY(!state.workspaces().isWorkDay(QDateTime(QDate(2026, 12, 15), QTime(10, 0))));
        QCOMPARE(state.workspaces().getWorkspaceById(ws.other)->workDays.size(), 7);

        // The rail follows the same rule as the hours: an end before the start is moved to one
        // hour after it, here 6.
        state.workspaces().setWorkspaceRailRange(5, 3);
        QCOMPARE(state.workspaces().railStartHour(), 5);
        QCOMPARE(state.workspaces().railEndHour(), 6);
        QCOMPARE(fx.prefs->getInt(key(ws.personal, "_rail_start_hour")), std::optional<int>(5));

        // A later load reads the device's values over the rows'.
        fx.state.reset();
        // A new state over the same preferences, so what it shows has been read back from the
        // device and not kept in memory.
        AppState &again = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(again));
        QCOMPARE(again.workspaces().workStartHour(), 23);
        QCOMPARE(again.workspaces().workDays(), (QList<int>{1, 7}));
        QCOMPARE(again.workspaces().railEndHour(), 6);
    }

    void theLastWorkDayStays()
    {
        StateFixture fx;
        HoursWorkspaces ws(fx);
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        state.workspaces().setWorkspaceWorkDays({3});
        QTRY_VERIFY(!state.notifyScheduled());
        // Taking away the only day would leave none, so the call changes nothing and schedules no
        // notification. Once 5 has been added, the same call on 3 goes through.
        state.workspaces().toggleWorkDay(3);
        QVERIFY(!state.notifyScheduled());
        QCOMPARE(state.workspaces().workDays(), QList<int>{3});
        state.workspaces().toggleWorkDay(5);
        QCOMPARE(state.workspaces().workDays(), (QList<int>{3, 5}));
        state.workspaces().toggleWorkDay(3);
        QCOMPARE(state.workspaces().workDays(), QList<int>{5});
    }

    void startAndEndHourSettersKeepTheOtherEnd()
    {
        DeviceState device;
        AppState &state = *device.state;
        state.workspaces().setWorkStartHour(10);
        QCOMPARE(state.workspaces().workEndHour(), 18);
        state.workspaces().setWorkEndHour(9); // before the start: one hour after it
        QCOMPARE(state.workspaces().workStartHour(), 10);
        QCOMPARE(state.workspaces().workEndHour(), 11);
    }

    // Steps are calendar days in local time, so the date changes by exactly one each time, even
    // on the 23- and 25-hour days of Berlin's daylight-saving changes.
    void theViewedDayStepsByCalendarDays_data()
    {
        QTest::addColumn<QDateTime>("start");
        const QTimeZone berlin("Europe/Berlin");
        // The rows start on the day before each change. Steps of 24 hours would fail here: 23:30
        // on 29 March 2026 is 24 hours after this row's neighbour at 23:30 only by the calendar,
        // as that day has 23 hours.
        QTest::newRow("spring, 00:30") << QDateTime(QDate(2026, 3, 28), QTime(0, 30), berlin);
        QTest::newRow("spring, 23:30") << QDateTime(QDate(2026, 3, 28), QTime(23, 30), berlin);
        QTest::newRow("autumn, 00:30") << QDateTime(QDate(2026, 10, 24), QTime(0, 30), berlin);
        QTest::newRow("autumn, 23:30") << QDateTime(QDate(2026, 10, 24), QTime(23, 30), berlin);
    }

    void theViewedDayStepsByCalendarDays()
    {
        QFETCH(QDateTime, start);
        // The clock takes the zone of the row, so local time is Berlin's on whatever machine the
        // test runs.
        ScopedClock clock(start, start.timeZone());
        DeviceState device;
        AppState &state = *device.state;
        QCOMPARE(state.workspaces().selectedDay(), start);

        // The first step goes onto the day of the change and the second leaves it, so both sides
        // are covered. The time of day must stay as well as the date advance by one.
        for (int step = 1; step <= 2; ++step) {
            const quint64 generation = state.board().nodeGeneration();
            state.workspaces().nextDay();
            QCOMPARE(state.workspaces().selectedDay().date(), start.date().addDays(step));
            QCOMPARE(state.workspaces().selectedDay().time(), start.time());
            QVERIFY(state.board().nodeGeneration() > generation); // today's fit is worked out again
        }
        state.workspaces().prevDay();
        state.workspaces().prevDay();
        QCOMPARE(state.workspaces().selectedDay(), start);
        state.workspaces().prevDay();
        QCOMPARE(state.workspaces().selectedDay().date(), start.date().addDays(-1));

        // Three real hours pass, which may cross midnight or the change: from 23:30 on 28 March it
        // is then 03:30 on the 29th. resetToToday() must give that moment, not the old time of
        // day.
        clock.advance(3 * 60 * 60 * 1000);
        state.workspaces().resetToToday();
        QCOMPARE(state.workspaces().selectedDay(), start.addSecs(3 * 60 * 60));
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateWorkHours)
#include "tst_app_state_work_hours.moc"
