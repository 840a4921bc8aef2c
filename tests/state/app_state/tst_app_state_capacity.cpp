// The minutes left of the selected day, the ranked tasks that fit into them, the outline that
// shows them, and the outlook of the coming days; on the device alone (no workspace: 8–18,
// every day a work day).
#include "accounts/accounts_store.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "device_state.h"
#include "preferences/preferences.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"
#include "workspaces/workspaces_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using test_support::DeviceState;

namespace {

// Every day offset in these tests counts from this day. It lies in June, so no change of the
// clocks falls near it and each work day here has its full ten hours.
const QDate wednesday(2026, 6, 10);

QDateTime at(const QDate &day, int hour, int minute = 0)
{
    // The zone is passed in explicitly, so the instant does not depend on the zone of the machine
    // that runs the test.
    return QDateTime(day, QTime(hour, minute), berlin);
}

struct TaskSpec
{
    // With every argument defaulted, a row names only what matters to it: {"a", 60} is an unheld
    // task of 60 minutes without a hard start, and {"a", {}} is one with no estimate.
    TaskSpec(const char *id = "", std::optional<qint64> estimate = {}, bool hold = false,
             std::optional<QDate> hardStart = {})
        : id(QString::fromLatin1(id))
        , estimate(estimate)
        , hold(hold)
        , hardStart(hardStart)
    {}

    // Serves as the node's title too.
    QString id;
    // Left empty, it stays empty on the node, which is not the same as an estimate of zero.
    std::optional<qint64> estimate;
    bool hold;
    // Only the day counts: rankedTasks turns it into a due date at midnight and sets the node's
    // hard start flag.
    std::optional<QDate> hardStart;
};

// Ranked in the given order: earlier tasks carry more stars.
NodeList rankedTasks(const QList<TaskSpec> &specs)
{
    QList<Node> nodes;
    qint64 stars = 3;
    for (const TaskSpec &spec : specs) {
        Node node(spec.id, spec.id);
        node.estimateMin = spec.estimate;
        // The stars run 3, 2, 1, 0 and then stay at 0, so only the first four tasks of a list are
        // told apart by stars.
        node.stars = std::max<qint64>(stars--, 0);
        node.hold = spec.hold;
        if (spec.hardStart) {
            node.hardStart = true;
            node.dueDate = at(*spec.hardStart, 0);
        }
        // All nodes share one creation instant, so age cannot disturb the ranking that the stars
        // give.
        node.createdAt = at(wednesday.addDays(-1), 9);
        nodes.append(node);
    }
    return NodeList::fromNodes(nodes);
}

// The id doubles as the uid, so two meetings made with the same id and hours stand for one
// occurrence that reached the device from two sources.
Meeting meeting(const QString &id, int startHour, int endHour)
{
    Meeting m;
    m.id = id;
    m.title = id;
    m.uid = id;
    m.startTime = at(wednesday, startHour);
    m.endTime = at(wednesday, endHour);
    return m;
}

// The meeting sources, given by the test: the stored rows and the Microsoft 365 meetings.
class MeetingAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    // Read anew on each call, so a test can fill it after the state has been built.
    QList<Meeting> server;

    QList<Meeting> serverMeetings() const override { return server; }
};

// Replaces only the Microsoft 365 source; merging, filtering and counting remain those of
// CapacityStore.
class MeetingCapacity : public CapacityStore
{
public:
    using CapacityStore::CapacityStore;

    QList<Meeting> m365;

    QList<Meeting> _m365Meetings(bool) const override { return m365; }
};

} // namespace

// The list is a column type of the data table below, which Qt Test can only store as a registered
// metatype. The macro specialises a global template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QList<TaskSpec>)

class TestAppStateCapacity : public QObject
{
    Q_OBJECT

private slots:
    void fittingTasks_data()
    {
        QTest::addColumn<QDateTime>("now");
        // Steps from today to the selected day; a negative number goes back.
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QList<TaskSpec>>("tasks");
        QTest::addColumn<QSet<QString>>("fitting");

        // 16:20 leaves 100 minutes before 18:00; 09:00 leaves 540.
        const QDateTime tight = at(wednesday, 16, 20);
        const QDateTime morning = at(wednesday, 9);
        const QDate thursday = wednesday.addDays(1);
        // After a, 40 of the 100 minutes are left. b needs 60 and is passed over, but the search
        // goes on and c still fits with 30.
        QTest::newRow("a smaller one further down")
            << tight << 0 << QList<TaskSpec>{{"a", 60}, {"b", 60}, {"c", 30}}
            << QSet<QString>{"a", "c"};
        // 30 and 70 fill the 100 minutes exactly, and an exact fit counts as fitting.
        QTest::newRow("no estimate counts 30")
            << tight << 0 << QList<TaskSpec>{{"a", {}}, {"b", 70}} << QSet<QString>{"a", "b"};
        // 5 and 96 make 101, one minute too many. Taken at its word, the estimate of 2 would give
        // 98 and let b in.
        QTest::newRow("2 counts 5")
            << tight << 0 << QList<TaskSpec>{{"a", 2}, {"b", 96}} << QSet<QString>{"a"};
        // 480 and 60 fill the 540 minutes exactly. With the full 600, a would not fit at all.
        QTest::newRow("600 counts 480")
            << morning << 0 << QList<TaskSpec>{{"a", 600}, {"b", 60}} << QSet<QString>{"a", "b"};
        // There is room for both, so only the hold keeps a out.
        QTest::newRow("hold never fits")
            << morning << 0 << QList<TaskSpec>{{"a", 30, true}, {"b", 30}} << QSet<QString>{"b"};
        // The 540 minutes would do, but the task may not begin before Thursday.
        QTest::newRow("hard start tomorrow, today")
            << morning << 0 << QList<TaskSpec>{{"a", 30, false, thursday}} << QSet<QString>{};
        // The hard start is compared with the selected day, not with the clock's today.
        QTest::newRow("hard start tomorrow, tomorrow selected")
            << morning << 1 << QList<TaskSpec>{{"a", 30, false, thursday}} << QSet<QString>{"a"};
        QTest::newRow("hard start the day after, tomorrow selected")
            << morning << 1 << QList<TaskSpec>{{"a", 30, false, thursday.addDays(1)}}
            << QSet<QString>{};
        // Work ended at 18:00, so even the shortest task finds no room.
        QTest::newRow("no minutes left")
            << at(wednesday, 18, 30) << 0 << QList<TaskSpec>{{"a", 5}} << QSet<QString>{};
        QTest::newRow("a past day")
            << morning << -1 << QList<TaskSpec>{{"a", 5}} << QSet<QString>{};
    }

    void fittingTasks()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, daysAhead);
        QFETCH(QList<TaskSpec>, tasks);
        QFETCH(QSet<QString>, fitting);
        // The clock is set before the device is built, so the state starts out with the row's
        // today, and it is released only after the state is gone.
        ScopedClock clock(now, berlin);
        DeviceState device;
        AppState &state = *device.state;
        board_fixture::seedNodes(state.board(), rankedTasks(tasks));
        // At most one of the two loops runs, depending on the sign of daysAhead; with 0 the
        // selection stays on today.
        for (int i = 0; i < daysAhead; ++i)
            state.workspaces().nextDay();
        for (int i = 0; i > daysAhead; --i)
            state.workspaces().prevDay();
        QCOMPARE(state.capacity().todayFittingNodeIds(), fitting);
        QCOMPARE(state.capacity().todayFittingTasksCount(), fitting.size());
    }

    void remainingMinutes()
    {
        // 17:30 is minute 17 × 60 + 30 = 1050 of the day, and 30 minutes before the end of work at
        // minute 1080.
        ScopedClock clock(at(wednesday, 17, 30), berlin);
        DeviceState device;
        AppState &state = *device.state;
        QCOMPARE(state.capacity().todayEffectiveStartMinute(), 1050);
        QCOMPARE(state.capacity().totalFreeMinutesToday(), 30);
        QCOMPARE(state.capacity().todayRemainingWorkMinutes(), 30);
        // This one ignores the time of day: it gives the whole work day, 10 × 60 minutes, even for
        // today.
        QCOMPARE(state.capacity().freeMinutesOnDay(state.workspaces().selectedDay()), 600);
        QCOMPARE(state.capacity().todayMeetingsMinutes(), 0);
        state.workspaces().prevDay();
        QCOMPARE(state.capacity().totalFreeMinutesToday(), 0);
        state.workspaces().nextDay();
        // The first step returns from yesterday to today, the second reaches tomorrow, where no
        // minute has passed yet.
        state.workspaces().nextDay();
        QCOMPARE(state.capacity().totalFreeMinutesToday(), 600);
    }

    // Read twice, computed once; each change that can move the set drops it.
    void fittingCache_data()
    {
        // The text picks the branch in fittingCache. A name without a branch of its own falls
        // through to the last one, which moves the clock, so a new row needs a new branch as well.
        QTest::addColumn<QString>("change");
        for (const char *change :
             {"node list", "ranking", "next day", "previous day", "back to today",
              "tentative meetings", "velocity switch", "another remaining minute"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void fittingCache()
    {
        QFETCH(QString, change);
        ScopedClock clock(at(wednesday, 9), berlin);
        DeviceState device;
        AppState &state = *device.state;
        board_fixture::seedNodes(state.board(), rankedTasks({{"a", 60}, {"b", 30}}));
        const QSet<QString> first = state.capacity().todayFittingNodeIds();
        state.capacity().todayFittingNodeIds();
        state.capacity().isNodeFittingToday("a");
        // Two reads of the set and one question about a single node share one computation.
        QCOMPARE(state.capacity().fittingComputations(), 1u);

        // Two of the changes leave the visible data alone: the ranking is only marked stale, and
        // going back to today happens while today is already selected. Both must still drop the
        // cached set.
        if (change == "node list")
            board_fixture::seedNodes(state.board(), rankedTasks({{"a", 60}}));
        else if (change == "ranking")
            state.board().invalidateRanking();
        else if (change == "next day")
            state.workspaces().nextDay();
        else if (change == "previous day")
            state.workspaces().prevDay();
        else if (change == "back to today")
            state.workspaces().resetToToday();
        else if (change == "tentative meetings") {
            state.settings().features().setCountTentativeMeetings(
                !state.settings().features().countTentativeMeetings());
            // The state hears of it with the store's notice.
            state.settings().flushChanges();
        } else if (change == "velocity switch")
            state.capacity().setThroughputEnabled(!state.capacity().throughputEnabled());
        else
            clock.advance(60'000);
        state.capacity().todayFittingNodeIds();
        // The change and the read after it cost exactly one more computation.
        QCOMPARE(state.capacity().fittingComputations(), 2u);
    }

    void outlineSwitches()
    {
        ScopedClock clock(at(wednesday, 9), berlin);
        DeviceState device;
        AppState &state = *device.state;
        board_fixture::seedNodes(state.board(), rankedTasks({{"a", 60}}));
        // Two switches work together: the setting, which is on by default, allows the outline, and
        // the toggle, off by default, shows it.
        QVERIFY(state.capacity().capacityOutlineEnabled());
        QVERIFY(!state.capacity().showTodayCapacityOutline());
        // The count is there before the outline is shown; the outline marks nothing yet.
        QCOMPARE(state.capacity().todayFittingTasksCount(), 1);
        QVERIFY(!state.capacity().isNodeFittingToday("a"));

        // Seeding the board has scheduled a notice of its own. It has to be gone first, or the spy
        // would take it for the toggle's.
        QTRY_VERIFY(!state.notifyScheduled());
        QSignalSpy changed(&state.capacity(), &StateStore::changed);
        state.capacity().toggleTodayCapacityOutline();
        QVERIFY(state.capacity().showTodayCapacityOutline());
        QVERIFY(state.capacity().isNodeFittingToday("a"));
        QVERIFY(!state.capacity().isNodeFittingToday("b"));
        // The notice arrives through the event loop, after the new value can already be read.
        QVERIFY(changed.wait());

        // Switched off, the setting hides the outline and keeps it hidden.
        state.capacity().setShowTodayCapacityOutline(false);
        QVERIFY(!state.capacity().capacityOutlineShown());
        QVERIFY(!state.capacity().isNodeFittingToday("a"));
        // With earlier notices drained, the check after the toggle proves that a toggle without
        // effect announces nothing.
        QTRY_VERIFY(!state.notifyScheduled());
        state.capacity().toggleTodayCapacityOutline();
        QVERIFY(!state.notifyScheduled());
        QVERIFY(!state.capacity().showTodayCapacityOutline());

        // Allowing the outline again does not bring it back, although it was showing when the
        // setting went off; it takes another toggle.
        state.capacity().setShowTodayCapacityOutline(true);
        QVERIFY(!state.capacity().showTodayCapacityOutline());
        state.capacity().toggleTodayCapacityOutline();
        QVERIFY(state.capacity().showTodayCapacityOutline());
    }

    // The sources reach the time rail and the busy minutes as one list.
    void meetingsCountAsBusyTime()
    {
        ScopedClock clock(at(wednesday, 9), berlin);
        // The directory and the preferences are declared before the state, which holds a pointer
        // to them, so they are destroyed after it.
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("prefs.ini"));
        AppStateOptions stateOptions;
        stateOptions.preferences = &prefs;
        // The state creates its own stores, so the test's versions go in as factories. This is
        // also what makes the static casts below valid.
        stateOptions.makeAccounts = AccountsStore::factory<MeetingAccounts>();
        stateOptions.makeCapacity = CapacityStore::factory<MeetingCapacity>();
        AppState state(stateOptions);
        // Belongs to a workspace that is not the current one, so it must not show up.
        Meeting elsewhere = meeting("elsewhere", 14, 15);
        elsewhere.workspaceId = "ws-other";
        // Its calendar account is unknown to the device, yet the meeting still counts.
        Meeting deletedAccount = meeting("deleted-account", 12, 13);
        deletedAccount.calendarAccountId = "cal-gone";
        Meeting tentative = meeting("tentative", 16, 17);
        tentative.isTentative = true;
        static_cast<MeetingAccounts &>(state.accounts()).server = {
            meeting("standup", 10, 11), elsewhere, deletedAccount, tentative};
        // The same occurrence synced from Microsoft 365, and one of its own.
        static_cast<MeetingCapacity &>(state.capacity()).m365 = {meeting("standup", 10, 11),
                                                                 meeting("review", 10, 12)};

        QStringList ids;
        for (const Meeting &m : state.capacity().meetings())
            ids.append(m.id);
        // Stored rows come first, then the Microsoft 365 ones; standup is in both and appears
        // once.
        QCOMPARE(ids, (QStringList{"standup", "deleted-account", "tentative", "review"}));
        QCOMPARE(state.capacity().availabilityMeetings().size(), 4);
        // 10–12, 12–13 and the tentative 16–17.
        QCOMPARE(state.capacity().todayMeetingsMinutes(), 240);
        // Of the 540 minutes from 09:00 to 18:00, 240 are busy. Standup lies inside review, so
        // their shared hour is counted once.
        QCOMPARE(state.capacity().totalFreeMinutesToday(), 300);
        state.settings().features().setCountTentativeMeetings(false);
        QCOMPARE(state.capacity().todayMeetingsMinutes(), 180);
        // The whole work day of 600 less 180, although the clock stands at 09:00.
        QCOMPARE(state.capacity().freeMinutesOnDay(at(wednesday, 0)), 420);
    }

    void outlook()
    {
        ScopedClock clock(at(wednesday, 16), berlin);
        DeviceState device;
        AppState &state = *device.state;
        QCOMPARE(state.capacity().doableMinutesOnDay(wednesday), 120);
        QCOMPARE(state.capacity().doableMinutesOnDay(wednesday.addDays(1)), 600);
        // A past day gives its full 600 here, whereas totalFreeMinutesToday gives 0 for one.
        QCOMPARE(state.capacity().doableMinutesOnDay(wednesday.addDays(-1)), 600);

        const QDateTime due = at(wednesday.addDays(7), 17);
        Node coveredParent("covered-parent", "Covered parent");
        coveredParent.deadline = due;
        Node plainParent("plain-parent", "Plain parent");
        Node under("under-deadline", "Under a deadline");
        under.parentId = coveredParent.id;
        under.deadline = due;
        // Today's 120 minutes and seven more days of at most 600 make 4320, far below this
        // estimate.
        under.estimateMin = 100'000;
        Node underPlain("under-plain", "Under a plain parent");
        underPlain.parentId = plainParent.id;
        underPlain.deadline = due;
        underPlain.estimateMin = 100'000;
        board_fixture::seedNodes(
            state.board(), NodeList::fromNodes({coveredParent, plainParent, under, underPlain}));

        // Far more work than a week holds: every item is a risk, so the risks list the items.
        QStringList itemIds;
        const Outlook outlook = state.capacity().outlook();
        for (const OutlookRisk &risk : outlook.risks)
            itemIds.append(risk.item.id);
        // The order of the risks is not under test.
        itemIds.sort();
        // under-deadline shares its parent's deadline and is reported through that parent.
        // plain-parent has no deadline, so its child stands for itself.
        QCOMPARE(itemIds, (QStringList{"covered-parent", "under-plain"}));
        // The parents count as open tasks too.
        QCOMPARE(outlook.openTasks, 4);
    }
};

WEXO_TEST_GUILESS_MAIN(TestAppStateCapacity)
#include "tst_app_state_capacity.moc"
