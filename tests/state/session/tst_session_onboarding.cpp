// Onboarding: the hint queue and its memory, and the example board of a new account, against
// the backend.
#include "session/session_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "workspaces/workspaces_store.h"

#include <QJsonArray>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// Collects the example tasks by their id prefix, so tasks of other origin do not count. The ids
// are sorted, which lets the boards of two states be compared whatever order their nodes come in.
QStringList demoIds(const AppState &state)
{
    QStringList ids;
    for (const NodePtr &node : state.board().nodes()) {
        if (node->id.startsWith("node-demo-"))
            ids.append(node->id);
    }
    ids.sort();
    return ids;
}

// Asks the backend rather than the state, so a check on this row shows that a save really arrived.
// A missing row becomes an empty object, and an array looked up in it then has size 0.
QJsonObject preferencesRow(StateFixture &fx, const QString &userId)
{
    return ok(awaitTask(fx.service().loadUserPreferences(userId))).value_or(QJsonObject());
}

} // namespace

// The hint queue is tested with local preferences alone. The other tests share one server, but
// each builds its own fixture, signs in its own user or guest and makes an AppState on top. Making
// a second state from the same fixture plays a restart: memory is new, while the device's
// preferences and the server's data remain.
class TestSessionOnboarding : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;

private slots:
    void initTestCase() { _server.start(); }
    void cleanupTestCase() { _server.stop(); }

    void hintQueue_data();
    void hintQueue();
    void hintsSeenElsewhereStayAway();
    void newAccountGetsFiveExampleTasksOnce();
    void keptExampleBoardStaysKept();
    void clearingAfterTwoDeletionsRemovesThree();
    void guestGetsTheBackendsBoard();
    void secondUserAfterSignOutGetsTheirOwnCheck();
    void failedNodeReadIsNoEmptyBoard();
};

// Each row is a small script of "raise key" and "dismiss key" steps, followed by the hint that
// should be showing and the one that should be waiting at the end.
void TestSessionOnboarding::hintQueue_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("queued");

    QTest::newRow("first shows") << QStringList{"raise a"} << "a"
                                 << "";
    // There is room for one shown and one waiting hint. When c is raised, a and b hold both
    // places, so c is dropped and not remembered as seen.
    QTest::newRow("second waits, third is dropped")
        << QStringList{"raise a", "raise b", "raise c"} << "a"
        << "b";
    QTest::newRow("dismissing shows the waiting one")
        << QStringList{"raise a", "raise b", "raise c", "dismiss a"} << "b"
        << "";
    // Dismissing a moves b up, and dismissing b leaves both places free. Since c was never shown,
    // raising it again shows it at once.
    QTest::newRow("a dropped hint can come later")
        << QStringList{"raise a", "raise b", "raise c", "dismiss a", "dismiss b", "raise c"} << "c"
        << "";
    QTest::newRow("dismissing another key changes nothing")
        << QStringList{"raise a", "raise b", "dismiss b"} << "a"
        << "b";
    // A hint counts as seen from the moment it shows, so the second raise is ignored even though
    // nothing else is on display.
    QTest::newRow("a shown hint never comes back")
        << QStringList{"raise a", "dismiss a", "raise a"} << ""
        << "";
    QTest::newRow("the shown hint is not queued behind itself")
        << QStringList{"raise a", "raise a"} << "a"
        << "";
}

void TestSessionOnboarding::hintQueue()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, active);
    QFETCH(QString, queued);
    QTemporaryDir dir;
    Preferences prefs(dir.filePath("prefs.ini"));
    // Only preferences are given, so there is no signed-in user and the hints are remembered under
    // the "u_anon_" key checked below.
    AppState state({.preferences = &prefs});
    for (const QString &step : steps) {
        // Takes everything after the first blank, so "raise a" gives the key "a".
        const QString key = step.section(' ', 1);
        if (step.startsWith("raise"))
            state.session().raiseHint(key);
        else
            state.session().dismissHint(key);
    }
    // A missing hint is turned into an empty QString, so the table can use plain strings instead
    // of optionals.
    QCOMPARE(state.session().activeHint().value_or(QString()), active);
    QCOMPARE(state.session().queuedHint().value_or(QString()), queued);
    // Every shown hint is remembered on the device at once.
    QStringList seen(state.session().seenHints().cbegin(), state.session().seenHints().cend());
    // The set has no fixed order, so it is sorted before it is compared with the stored list,
    // which is taken exactly as it was written.
    seen.sort();
    QCOMPARE(prefs.getStringList("u_anon_onboarding_hints_seen").value_or(QStringList()), seen);
}

void TestSessionOnboarding::hintsSeenElsewhereStayAway()
{
    StateFixture fx(_server.get());
    const QString user = fx.signUp("seen");
    // Another device showed this one; the device here showed another.
    ok(awaitTask(fx.service().saveUserPreferences(
        {{"onboarding_hints_seen", QJsonArray{"hint_zoom_opened"}}})));
    // Written before the state is made, so the device's list is already there when the onboarding
    // state loads. The key carries the user id, which keeps the lists of several users on one
    // device apart.
    fx.prefs->setStringList("u_" + user + "_onboarding_hints_seen", {"hint_hold"});
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(state.session().loadOnboardingState());
    // The two sources are united: neither the account's row nor the device's list replaces the
    // other.
    QCOMPARE(state.session().seenHints(), (QSet<QString>{"hint_zoom_opened", "hint_hold"}));
    state.session().raiseHint("hint_zoom_opened");
    state.session().raiseHint("hint_hold");
    QCOMPARE(state.session().activeHint(), std::nullopt);
    // The counter-check: a hint that neither list knows does show, so the two above were held back
    // for being seen and not because hints are off altogether.
    state.session().raiseHint("hint_postpone");
    QCOMPARE(state.session().activeHint(), std::optional<QString>("hint_postpone"));
}

void TestSessionOnboarding::newAccountGetsFiveExampleTasksOnce()
{
    StateFixture fx(_server.get());
    const QString user = fx.signUp("demo", "en");
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    // Examples are only for an empty board, so the test makes sure of that before it asks for
    // them.
    QVERIFY(state.board().nodes().isEmpty());
    awaitTask(state.session().maybeSeedDemoBoard());

    const QStringList ids = demoIds(state);
    QCOMPARE(ids.size(), 5);
    QCOMPARE(state.session().onboardingDemoNodeIds().size(), 5);
    // Ids have the form node-demo-stamp-index. Split at the dashes, part 0 is "node", part 1
    // "demo", part 2 the stamp and part 3 the index. All five share one stamp, so the first id is
    // enough to predict the rest.
    const QString stamp = state.session().onboardingDemoNodeIds().first().section('-', 2, 2);
    // Due dates are compared as starts of days, taken from the domain clock, so the time of day at
    // which the test runs does not matter.
    const QDateTime today = local_calendar::startOfDay(DomainClock::now());
    for (int i = 0; i < 5; ++i) {
        const QString id = "node-demo-" + stamp + "-" + QString::number(i);
        // The position in the remembered list, the last part of the id and the sort order are the
        // same number; the checks below rely on this to pick an example by its index.
        QCOMPARE(state.session().onboardingDemoNodeIds().at(i), id);
        const NodePtr node = state.board().findNodeById(id);
        QVERIFY(node);
        QCOMPARE(node->sortOrder, double(i));
        QVERIFY(!node->title.isEmpty());
    }
    // The index decides what an example shows: 0 is overdue by a day, 1 was deferred three times,
    // 3 is due in seven days with a hard start and 4 is on hold.
    const NodePtr overdue =
        state.board().findNodeById(state.session().onboardingDemoNodeIds().at(0));
    QCOMPARE(overdue->dueDate, local_calendar::addDays(today, -1));
    QCOMPARE(overdue->deadline, overdue->dueDate);
    QCOMPARE(state.board().findNodeById(state.session().onboardingDemoNodeIds().at(1))->deferCount,
             qint64(3));
    QCOMPARE(state.board().findNodeById(state.session().onboardingDemoNodeIds().at(3))->dueDate,
             local_calendar::addDays(today, 7));
    QVERIFY(state.board().findNodeById(state.session().onboardingDemoNodeIds().at(3))->hardStart);
    QVERIFY(state.board().findNodeById(state.session().onboardingDemoNodeIds().at(4))->hold);
    // No creation hint for the examples.
    QCOMPARE(state.session().activeHint(), std::nullopt);
    QVERIFY(state.session().seenHints().isEmpty());
    QVERIFY(state.session().demoBoardActive());
    // The result is kept in two places: the seeded flag on this device and the ids in the
    // account's row.
    QCOMPARE(fx.prefs->getBool("u_" + user + "_onboarding_demo_seeded"), std::optional(true));
    QCOMPARE(preferencesRow(fx, user).value("onboarding_demo_node_ids").toArray().size(), 5);

    // Once per run, and once per account after a restart.
    awaitTask(state.session().maybeSeedDemoBoard());
    AppState &restarted = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(restarted));
    QCOMPARE(demoIds(restarted), ids);
    // The board came first; the banner hears of the ids once they are read back.
    QVERIFY(!restarted.session().demoBoardActive());
    // The signal may come several times with different aspects, so they are gathered rather than
    // only the last one kept. The connection is made before the check runs, or the news of the ids
    // could be missed.
    StateAspects told;
    QObject::connect(&restarted.session(), &StateStore::changed, &restarted,
                     [&told](StateAspects aspects) { told |= aspects; });
    awaitTask(restarted.session().maybeSeedDemoBoard());
    // Changes are not necessarily announced within the call that makes them; flushing makes sure
    // the signal has come before told is read.
    restarted.session().flushChanges();
    QVERIFY(told.testFlag(StateAspect::Onboarding));
    QCOMPARE(demoIds(restarted), ids);
    // Counted on the server, where a second seeding would show up as ten tasks.
    QCOMPARE(ok(awaitTask(fx.service().loadNodes(restarted.workspaces().workspaceId()))).size(), 5);
    QVERIFY(restarted.session().demoBoardActive());
}

void TestSessionOnboarding::keptExampleBoardStaysKept()
{
    StateFixture fx(_server.get());
    const QString user = fx.signUp("keep");
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(state.session().maybeSeedDemoBoard());
    QVERIFY(state.session().demoBoardActive());
    // Keeping forgets the ids, not the tasks. The banner goes because no example ids are
    // remembered any more, while all five tasks stay on the board as ordinary ones.
    awaitTask(state.session().keepDemoBoard());
    QVERIFY(!state.session().demoBoardActive());
    QCOMPARE(state.board().nodes().size(), 5);
    // On the device the key is removed altogether, not stored as an empty list.
    QVERIFY(!fx.prefs->containsKey("u_" + user + "_onboarding_demo_node_ids"));
    QCOMPARE(preferencesRow(fx, user).value("onboarding_demo_node_ids").toArray().size(), 0);

    AppState &restarted = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(restarted));
    // The check runs again after the restart and must neither bring the banner back nor add a
    // second set to the five tasks.
    awaitTask(restarted.session().maybeSeedDemoBoard());
    QVERIFY(!restarted.session().demoBoardActive());
    QCOMPARE(restarted.board().nodes().size(), 5);
}

void TestSessionOnboarding::clearingAfterTwoDeletionsRemovesThree()
{
    StateFixture fx(_server.get());
    const QString user = fx.signUp("clear");
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(state.session().maybeSeedDemoBoard());
    // Taken before anything is deleted, because the test needs all five ids later, when the state
    // no longer remembers them. The size check also protects the access by index below.
    const QStringList ids = state.session().onboardingDemoNodeIds();
    QCOMPARE(ids.size(), 5);
    awaitTask(state.board().deleteNode(ids.at(1)));
    awaitTask(state.board().deleteNode(ids.at(3)));
    // A copy of the write log so far. Its length marks where the writes of clearDemoBoard() begin,
    // so the two single deletions above do not count as part of the clearing.
    const QStringList before = fx.gate->writes;
    awaitTask(state.session().clearDemoBoard());
    // Only the three still there are deleted.
    const QString deleted = fx.gate->writes.mid(before.size()).join(u' ');
    // Ids 1 and 3 are already gone, so only 0, 2 and 4 may appear in the new writes. For i = 2 the
    // id must be there, for i = 3 it must not: a deletion is not sent twice.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(deleted.contains(ids.at(i)), i % 2 == 0);
    QVERIFY(state.board().nodes().isEmpty());
    QVERIFY(!state.session().demoBoardActive());
    // Clearing leaves the account marked as seeded, so an empty board after it is not mistaken for
    // a new account.
    QVERIFY(state.session().onboardingDemoSeeded());
    QVERIFY(!fx.prefs->containsKey("u_" + user + "_onboarding_demo_node_ids"));
    QVERIFY(ok(awaitTask(fx.service().loadNodes(state.workspaces().workspaceId()))).isEmpty());
}

void TestSessionOnboarding::guestGetsTheBackendsBoard()
{
    StateFixture fx(_server.get());
    ok(awaitTask(fx.service().signInAsGuest()));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    QVERIFY(state.board().nodes().isEmpty());
    // For a guest the tasks come from the backend and do not carry the example prefix. They fill
    // the board, but demoIds() finds none of them, no banner appears, and hints are not held back.
    awaitTask(state.session().maybeSeedDemoBoard());
    // Waits for the board once more, since the tasks arrive only after the state was first loaded.
    QVERIFY(StateFixture::waitLoaded(state));
    QVERIFY(!state.board().nodes().isEmpty());
    QVERIFY(demoIds(state).isEmpty());
    QVERIFY(state.session().onboardingDemoSeeded());
    QVERIFY(!state.session().demoBoardActive());
    QVERIFY(!state.session().hintsSuppressed());
}

void TestSessionOnboarding::secondUserAfterSignOutGetsTheirOwnCheck()
{
    StateFixture fx(_server.get());
    const QString first = fx.signUp("first");
    const QString personal = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    // Stored on the server before the state is made, so the very first load already finds a board
    // that is not empty.
    ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask("node-own", personal))));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(state.session().maybeSeedDemoBoard());
    // A board with tasks gets no examples, but counts as seeded.
    QCOMPARE(state.board().nodes().size(), 1);
    QVERIFY(state.session().onboardingDemoSeeded());
    QCOMPARE(preferencesRow(fx, first).value("onboarding_demo_seeded"), QJsonValue(true));
    // Leaves a seen hint behind for the first user. Both the emptied set after signing out and the
    // second user's empty list would show it if anything were carried over.
    state.session().raiseHint("hint_first_task");

    ok(awaitTask(fx.service().signOut()));
    // The sign-out goes through the service, and the state follows a little later through the
    // event loop, so the test waits for the user id to vanish before looking at anything else.
    QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId().isEmpty(); }));
    // The note that seeding was tried belongs to the user, not to the run. If it survived the
    // sign-out, the second user's check would be skipped and no examples would appear.
    QVERIFY(!state.session().demoSeedingTried());
    QVERIFY(state.session().seenHints().isEmpty());
    const QString second = fx.signUp("second");
    // The same state object changes users, so the new id is awaited first; otherwise the wait for
    // loading could be answered by what was there before.
    QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId() == second; }));
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(state.session().maybeSeedDemoBoard());
    QCOMPARE(demoIds(state).size(), 5);
    const QJsonObject row = preferencesRow(fx, second);
    QCOMPARE(row.value("onboarding_hints_seen").toArray().size(), 0);
}

void TestSessionOnboarding::failedNodeReadIsNoEmptyBoard()
{
    StateFixture fx(_server.get());
    fx.signUp("unread");
    // Set before the state is made, so that already the first load of the board fails.
    fx.gate->failNodeReads = true;
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    awaitTask(state.session().maybeSeedDemoBoard());
    // Loading still comes to an end, with a board that only looks empty. The attempt must not
    // count as made, so a later one stays possible, and no examples may be written over tasks that
    // could not be read.
    QVERIFY(!state.session().demoSeedingTried());
    QVERIFY(state.board().nodes().isEmpty());
    QVERIFY(fx.gate->upserts.isEmpty());
}

WEXO_TEST_GUILESS_MAIN(TestSessionOnboarding)
#include "tst_session_onboarding.moc"
