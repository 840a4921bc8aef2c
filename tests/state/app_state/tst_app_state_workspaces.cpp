// Workspaces: the active id, its repair, switching (also in the middle of a load), creating,
// updating and deleting, against the backend.
#include "accounts/accounts_store.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "workspaces/workspaces_store.h"

#include <QJsonDocument>
#include <QSignalSpy>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// A user with the personal workspace A and a second one B, each with one node and one project
// of its own on the server; A's device list also holds a project the server lacks.
struct TwoWorkspaces
{
    // Must run before fx.makeState(), as the tests do: the sign-up, the server's rows and the
    // stored active id are what the new AppState finds when it starts loading.
    explicit TwoWorkspaces(StateFixture &fx)
    {
        fx.signUp("two");
        a = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        b = ok(awaitTask(fx.service().createWorkspace("#10B981", "Second"))).value().id;
        // Ids are built from the workspace id, as in "node-" + a, so a test can tell from an id
        // alone whose item it is looking at.
        for (const QString &ws : {a, b}) {
            ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask("node-" + ws, ws))));
            QJsonObject project = Project("proj-" + ws, "P " + ws).toJson();
            // insert() adds the key or overwrites it, so the project lands in ws whatever toJson()
            // wrote there.
            project.insert("workspace_id", ws);
            ok(awaitTask(fx.service().upsertProject(project)));
        }
        // A is the stored choice, so a state made after this starts loading A and a switch to b is
        // a real change. A test that needs another start overwrites the key.
        fx.prefs->setString("active_workspace_id", a);
    }

    // The personal workspace's id; b is the id of the one created after it.
    QString a;
    QString b;
};

// True once neither the user's data, nor a switch, nor a load is in progress. All three flags are
// needed because a switch begun during a load overlaps with it, and one flag may fall while
// another still stands. It can also be true between two pieces of work, so a test that expects a
// switch must check for that as well.
bool workspacesSettled(const AppState &state)
{
    return !state.isLoadingUserData() && !state.workspaces().isSwitchingWorkspace() &&
           !state.isLoading();
}

} // namespace

class TestAppStateWorkspaces : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;

private slots:
    // Qt Test runs this once before the first test and cleanupTestCase() once after the last, so
    // the rows share one server while each test builds its own StateFixture.
    void initTestCase() { _server.start(); }
    void cleanupTestCase() { _server.stop(); }

    // One row for each stage at which the user may change the workspace. The text has to equal
    // what AppState::loadStage reports: with a misspelt stage the switch is not asked for, and the
    // test fails when its wait runs out.
    void switchDuringEachLoadStage_data()
    {
        QTest::addColumn<QString>("stage");
        for (const char *stage : {"preferences", "projects", "nodes", "edges", "folders",
                                  "board complete", "comments", "accounts", "messages"})
            QTest::newRow(stage) << QString::fromLatin1(stage);
    }

    // Starts loading A, asks for B from inside the notice of the row's stage, then checks that the
    // screen, the server and the stored id all ended on B with nothing of A left over.
    void switchDuringEachLoadStage()
    {
        QFETCH(QString, stage);
        StateFixture fx(_server.get());
        TwoWorkspaces ws(fx);
        AppState &state = fx.makeState();
        QList<QString> seenNodes;
        // Lets only the first report of the stage ask for the switch. If the load of B reports the
        // same stage again, it must not start another one.
        bool switched = false;
        QObject::connect(&state, &AppState::loadStage, &state, [&](const QString &reached) {
            if (reached == stage && !switched) {
                switched = true;
                // The task is not awaited here, as this runs inside the load's own signal and
                // waiting would hold that load up. The qWaitFor below waits for the outcome
                // instead.
                state.switchWorkspace(ws.b);
            }
        });
        // What a screen sees: the board's own notices and the load's.
        const auto see = [&] {
            // Appends the ids on show at each notice, repeats included, so seenNodes is a record
            // in time order of what was visible.
            for (const NodePtr &node : state.board().nodes())
                seenNodes.append(node->id);
        };
        // Both signals are needed: the board can announce its nodes by itself, and AppState can
        // announce them as part of a load.
        QObject::connect(&state.board(), &StateStore::changed, &state, see);
        QObject::connect(&state, &AppState::changed, &state, see);
        // switched is part of the condition because the state might look settled before the stage
        // is reached. The limit is 30 seconds.
        QVERIFY(QTest::qWaitFor([&] { return switched && workspacesSettled(state); }, 30000));
        QCoreApplication::processEvents(); // the last change notice
        QCOMPARE(state.workspaces().workspaceId(), ws.b);
        // The board keeps the workspace its nodes belong to apart from the active id, so the two
        // are compared separately; a late answer for A could leave them different.
        QCOMPARE(state.board().nodesWorkspaceId(), ws.b);
        QCOMPARE(state.board().nodes().size(), 1);
        QCOMPARE(state.board().nodes().at(0).id, "node-" + ws.b);
        QCOMPARE(state.projects().projects().size(), 1);
        QCOMPARE(state.projects().projects().first().id, "proj-" + ws.b);
        // Once B's node showed, A's never came back.
        const qsizetype firstOfB = seenNodes.indexOf("node-" + ws.b);
        // indexOf() gives -1 when B's node was not seen at all, which would make the comparison
        // below meaningless.
        QVERIFY(firstOfB >= 0);
        // With A, A, B, B the last A is at 1 and the first B at 2, which passes; with A, B, A it
        // is 2 against 1, which fails. If the switch came before A's node was shown, lastIndexOf()
        // gives -1 and that passes too.
        QVERIFY(seenNodes.lastIndexOf("node-" + ws.a) < firstOfB);
        // Asks the server rather than the state: a load of A cut short must not have saved A's
        // project under B.
        const QList<Project> onB = ok(awaitTask(fx.service().loadProjects(ws.b)));
        QCOMPARE(onB.size(), 1);
        QCOMPARE(fx.prefs->getString("active_workspace_id"), std::optional<QString>(ws.b));
    }

    // A project kept only on the device under A's key must not be uploaded to whichever workspace
    // is active. The start on B leaves the server's B empty; the later switch to A uploads it to
    // A.
    void deviceProjectsStayWithTheirWorkspace()
    {
        StateFixture fx(_server.get());
        fx.signUp("device");
        const QString a = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        const QString b =
            ok(awaitTask(fx.service().createWorkspace("#10B981", "Second"))).value().id;
        const Project local("proj-local", "Local");
        // The list holds one compact JSON text per project, under a key that carries the
        // workspace's id.
        fx.prefs->setStringList(
            "ws_" + a + "_user_projects",
            {QString::fromUtf8(QJsonDocument(local.toJson()).toJson(QJsonDocument::Compact))});
        // B is active at the start, so A's device list is present but belongs to a workspace that
        // is not being loaded.
        fx.prefs->setString("active_workspace_id", b);
        AppState &state = fx.makeState();
        QVERIFY(QTest::qWaitFor([&] { return workspacesSettled(state); }, 30000));
        QCOMPARE(state.workspaces().workspaceId(), b);
        QVERIFY(ok(awaitTask(fx.service().loadProjects(b))).isEmpty());
        awaitTask(state.switchWorkspace(a));
        // The server had no project in A before, so the one found here came from the device list
        // during the awaited switch.
        QCOMPARE(ok(awaitTask(fx.service().loadProjects(a))).size(), 1);
        // Asked again after the switch, since the upload to A could also have written to the
        // workspace just left.
        QVERIFY(ok(awaitTask(fx.service().loadProjects(b))).isEmpty());
        QCOMPARE(state.projects().projects().size(), 1);
    }

    // Covers a stored id that no longer exists, working hours kept on the device and laid over the
    // server's workspaces, and what a switch does and does not announce.
    void storedIdRepairOverlaysAndSwitchRules()
    {
        StateFixture fx(_server.get());
        TwoWorkspaces ws(fx);
        // Replaces the valid id TwoWorkspaces stored, and must do so before makeState().
        fx.prefs->setString("active_workspace_id", "ws-gone");
        fx.prefs->setInt("workspace_" + ws.b + "_work_start_hour", 6);
        // Days are stored as strings and come back as numbers: "1", "3" become 1, 3.
        fx.prefs->setStringList("workspace_" + ws.b + "_work_days", {"1", "3"});
        AppState &state = fx.makeState();
        QVERIFY(QTest::qWaitFor([&] { return workspacesSettled(state); }, 30000));
        QCOMPARE(state.workspaces().workspaceId(),
                 ws.a); // the oldest replaces an unknown stored id
        QCOMPARE(fx.prefs->getString("active_workspace_id"), std::optional<QString>(ws.a));
        QCOMPARE(state.workspaces().personalWorkspaceId(), std::optional<QString>(ws.a));
        QCOMPARE(state.workspaces().getWorkspaceById(ws.b)->workStartHour, 6);
        QCOMPARE(state.workspaces().getWorkspaceById(ws.b)->workDays, QList<int>({1, 3}));
        // No end hour was stored for B, so 18 shows that a missing key leaves the workspace's
        // value as it is rather than clearing it.
        QCOMPARE(state.workspaces().getWorkspaceById(ws.b)->workEndHour, 18);

        // To the active one: nothing happens. The load's last changes go out first (the
        // capacity follows the accounts store's one turn later).
        QCoreApplication::processEvents();
        // The accounts store goes before the capacity store that follows it; the other way round,
        // the accounts flush could leave a new capacity change waiting to be counted by the spies
        // below.
        state.accounts().flushChanges();
        state.capacity().flushChanges();
        state.flushChanges();
        // The spies are made after the flushes, so they start at zero and count just what the
        // switch causes.
        QSignalSpy changed(&state, &AppState::changed);
        QSignalSpy boardChanged(&state.board(), &StateStore::changed);
        QSignalSpy workspacesChanged(&state.workspaces(), &StateStore::changed);
        QSignalSpy stages(&state, &AppState::loadStage);
        awaitTask(state.switchWorkspace(ws.a));
        // Change notices may be delivered a turn later; without this the zero counts could merely
        // mean that they had not arrived yet.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(boardChanged.count(), 0);
        QCOMPARE(workspacesChanged.count(), 0);
        QCOMPARE(stages.count(), 0);

        // A switch is silent: a message shown before it stays.
        state.messages().setLastError(QStringLiteral("app_state_could_save_workspace"));
        awaitTask(state.switchWorkspace(ws.b));
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_could_save_workspace"));
        QCOMPARE(state.workspaces().activeWorkspace()->id, ws.b);
        QCOMPARE(state.board().nodes().at(0).id, "node-" + ws.b);
    }

    // Follows the number of workspaces through the calls: 2 at the start, still 2 after a refused
    // delete, 3 after creating, 2 after deleting B and 1 after deleting the new one.
    void createUpdateAndDelete()
    {
        StateFixture fx(_server.get());
        TwoWorkspaces ws(fx);
        AppState &state = fx.makeState();
        QVERIFY(QTest::qWaitFor([&] { return workspacesSettled(state); }, 30000));

        // The personal one, and the last one, cannot go.
        awaitTask(state.workspaces().deleteWorkspace(ws.a));
        // The refusal reaches the user as a message key in the messages store, and the list stays
        // whole.
        QCOMPARE(state.messages().lastError(),
                 std::optional<QString>("app_state_personal_workspace_cannot_deleted"));
        QCOMPARE(state.workspaces().workspaces().size(), 2);

        // The result is empty when creating fails, so it is checked before made is dereferenced
        // below.
        const std::optional<Workspace> made =
            awaitTask(state.workspaces().createWorkspace("#F59E0B", "Third"));
        QVERIFY(made);
        // Creating also switches: the new workspace is active once the task ends, and its board is
        // empty.
        QCOMPARE(state.workspaces().workspaceId(), made->id);
        QCOMPARE(state.workspaces().workspaces().size(), 3);
        QVERIFY(state.board().nodes().isEmpty());

        // A copy that keeps the id, by which the update finds the workspace to change.
        Workspace renamed = *made;
        renamed.name = "Renamed";
        renamed.color = "not a colour";
        awaitTask(state.workspaces().updateWorkspace(renamed));
        QCOMPARE(state.workspaces().getWorkspaceById(made->id)->name, QStringLiteral("Renamed"));
        // A colour that cannot be read falls back to the settings' accent, and so does an unknown
        // id further down.
        QCOMPARE(state.workspaces().getWorkspaceColor(made->id),
                 state.settings().primaryAccentColor());
        // B was created with "#10B981"; reading it adds full opacity, hence the leading FF.
        QCOMPARE(state.workspaces().getWorkspaceColor(ws.b), QRgb(0xFF10B981));
        QCOMPARE(state.workspaces().getWorkspaceColor("unknown"),
                 state.settings().primaryAccentColor());

        // An inactive one goes and the board stays.
        awaitTask(state.workspaces().deleteWorkspace(ws.b));
        QCOMPARE(state.workspaces().workspaces().size(), 2);
        QCOMPARE(state.workspaces().workspaceId(), made->id);
        // The active one goes: the first remaining becomes active and loads.
        awaitTask(state.workspaces().deleteWorkspace(made->id));
        QCOMPARE(state.workspaces().workspaces().size(), 1);
        QCOMPARE(state.workspaces().workspaceId(), ws.a);
        QCOMPARE(state.board().nodes().at(0).id, "node-" + ws.a);
        // Asks the server as well, because a delete that changed only the local list would pass
        // the checks above.
        const QList<Workspace> onServer = ok(awaitTask(fx.service().loadWorkspaces()));
        QCOMPARE(onServer.size(), 1);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// after it.
WEXO_TEST_GUILESS_MAIN(TestAppStateWorkspaces)
#include "tst_app_state_workspaces.moc"
