// What the board asks of the day's capacity on every rebuild: the fitting set of a 1,000-node
// board against 200 meetings (fresh after a node change, then from its cache), the throughput
// of twelve weeks, and the outlook over 181 days.

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "board/nodes/node_list.h"
#include "board/store/board_store.h"
#include "board_fixture.h"
#include "capacity/capacity_store.h"
#include "preferences/preferences.h"
#include "time/local_calendar.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// 200 meetings over the 40 days around today: five a day, some overlapping, some twice.
class MeetingAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    QList<Meeting> serverMeetings() const override { return _meetings; }

    void plan()
    {
        const QDate today = local_calendar::today();
        for (int i = 0; i < 200; ++i) {
            const QDate day = today.addDays(i / 5 - 20);
            Meeting meeting;
            meeting.id = QStringLiteral("cal-bench-%1").arg(i);
            meeting.title = QStringLiteral("Meeting %1").arg(i % 7);
            meeting.startTime = local_calendar::startOfDay(day).addSecs((8 + 2 * (i % 5)) * 3600);
            meeting.endTime = meeting.startTime.addSecs(((i % 3) + 1) * 45 * 60);
            meeting.isTentative = i % 11 == 0;
            _meetings.append(meeting);
        }
    }

private:
    QList<Meeting> _meetings;
};

} // namespace

class BenchCapacity : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedClock> _clock;
    QTemporaryDir _dir;
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<AppState> _state;

private slots:
    void initTestCase()
    {
        _clock = pinBenchClock();
        _prefs = std::make_unique<Preferences>(_dir.filePath(QStringLiteral("prefs.ini")));
        AppStateOptions stateOptions;
        stateOptions.preferences = _prefs.get();
        stateOptions.makeAccounts = AccountsStore::factory<MeetingAccounts>();
        _state = std::make_unique<AppState>(stateOptions);
        static_cast<MeetingAccounts &>(_state->accounts()).plan();
        QList<Node> board = makeBoard(1'000);
        // Finished tasks of the last weeks for the throughput.
        for (int i = 0; i < board.size(); i += 9) {
            board[i].status = QStringLiteral("done");
            board[i].completedAt = DomainClock::now().addDays(-(i % 80) - 1);
        }
        board_fixture::seedNodes(_state->board(), NodeList::fromNodes(board));
        qInfo("%d meetings count as busy time, %lld nodes, %d fit today",
              int(_state->capacity().availabilityMeetings().size()),
              qlonglong(_state->board().nodes().size()),
              _state->capacity().todayFittingTasksCount());
    }

    void cleanupTestCase()
    {
        _state.reset();
        _clock.reset();
    }

    // After a node change: the tree index, the ranking and every next step are rebuilt too.
    void fittingAfterNodeChange()
    {
        QBENCHMARK
        {
            _state->board().invalidateNodeDerived();
            _state->capacity().todayFittingNodeIds();
        }
    }

    // Ranking cached; the remaining minutes, the meetings and the greedy pass again.
    void fittingAfterInvalidation()
    {
        QBENCHMARK
        {
            _state->capacity().invalidateFitting();
            _state->capacity().todayFittingNodeIds();
        }
    }

    // The read of every board rebuild: the key (remaining minutes) and the cached set.
    void fittingCached()
    {
        _state->capacity().todayFittingNodeIds();
        QBENCHMARK
        {
            _state->capacity().todayFittingNodeIds();
        }
    }

    void throughputAfterNodeChange()
    {
        QBENCHMARK
        {
            _state->board().invalidateNodeDerived();
            _state->capacity().throughput();
        }
    }

    // Throughput cached; 181 days of free minutes and the deadline items.
    void outlook()
    {
        _state->capacity().throughput();
        QBENCHMARK
        {
            _state->capacity().outlook();
        }
    }
};

QTEST_GUILESS_MAIN(BenchCapacity)
#include "bench_capacity.moc"
