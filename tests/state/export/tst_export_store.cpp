// The data an export writes: the active workspace from memory, the others from the backend.
#include "export/export_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "workspaces/workspaces_store.h"

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// The personal workspace A (active) and B, each with a node, a project and a folder.
struct ExportWorkspaces
{
    // Fills the backend before a test calls makeState(), so the state finds the workspaces already
    // there. Only the two ids are kept.
    explicit ExportWorkspaces(StateFixture &fx)
    {
        fx.signUp("export");
        a = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        b = ok(awaitTask(fx.service().createWorkspace("#10B981", "Second"))).value().id;
        for (const QString &ws : {a, b}) {
            ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask("node-" + ws, ws))));
            QJsonObject project = Project("proj-" + ws, "P " + ws).toJson();
            // The project itself is built from an id and a name; the row also needs the workspace
            // it belongs to.
            project.insert("workspace_id", ws);
            ok(awaitTask(fx.service().upsertProject(project)));
            ok(awaitTask(fx.service().insertArea(ws, "Area " + ws)));
            // Filed in a folder that has no row of its own (a mail turned into a note).
            Node note = workspaceTask("note-" + ws, ws);
            note.kind = "note";
            // The blank in front is deliberate: the export is expected to list this folder as
            // "Filed", without it.
            note.area = " Filed " + ws;
            ok(awaitTask(fx.nodeStore->upsertNode(note)));
        }
        // An edge needs two ends, so B gets a second node. B then holds three items: two nodes and
        // the note.
        ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask("node-2-" + b, b))));
        const QJsonObject edge{{"from_node", "node-" + b},
                               {"to_node", "node-2-" + b},
                               {"type", "related"},
                               {"workspace_id", b}};
        ok(awaitTask(fx.nodeStore->insertEdge(edge)));
        // Makes A the active workspace for the state that the tests create afterwards.
        fx.prefs->setString("active_workspace_id", a);
    }

    QString a;
    QString b;
};

} // namespace

// The server is started once for the class and shared by its tests; each test that needs it builds
// its own StateFixture on top.
class TestExportStore : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;

private slots:
    void initTestCase() { _server.start(); }
    void cleanupTestCase() { _server.stop(); }

    void withoutActiveWorkspaceNothing();
    void activeFromMemoryOthersFromTheBackend();
    void failedReadFailsTheExportNamingTheWorkspace();
};

void TestExportStore::withoutActiveWorkspaceNothing()
{
    // This state is made without a fixture and has no active workspace. The export then succeeds
    // with an empty list instead of failing.
    AppState state({});
    const Result<QList<ExportWorkspace>> exported =
        awaitTask(state.exporter().collectExportWorkspaces(false));
    QVERIFY(exported);
    QVERIFY(exported.value().isEmpty());
}

void TestExportStore::activeFromMemoryOthersFromTheBackend()
{
    StateFixture fx(_server.get());
    ExportWorkspaces ws(fx);
    AppState &state = fx.makeState();
    // The board has to be loaded first: the result of findNodeById() is dereferenced below without
    // a check.
    QVERIFY(StateFixture::waitLoaded(state));
    QCOMPARE(state.workspaces().workspaceId(), ws.a);
    // An edit still waiting for its write is exported as shown.
    Node edited = *state.board().findNodeById("node-" + ws.a);
    edited.title = "Edited just now";
    state.board().updateNode(edited);

    // Collected straight after updateNode(), without waiting for its write, so the new title has
    // to come from memory. The argument false asks for the active workspace alone.
    const QList<ExportWorkspace> active =
        ok(awaitTask(state.exporter().collectExportWorkspaces(false)));
    QCOMPARE(active.size(), 1);
    QCOMPARE(active.first().id, ws.a);
    // Searched by id, so the test does not depend on the order of the items.
    const auto edit = std::find_if(
        active.first().items.begin(), active.first().items.end(),
        [&](const OrderedJson &item) { return item.value(u"id").text() == "node-" + ws.a; });
    QVERIFY(edit != active.first().items.end());
    QCOMPARE(edit->value(u"title").text(), QString("Edited just now"));
    // General Notes comes first, then the folder that has a row, then the one known only from the
    // note's area.
    QCOMPARE(active.first().folders,
             (QStringList{"General Notes", "Area " + ws.a, "Filed " + ws.a}));

    const QList<ExportWorkspace> all =
        ok(awaitTask(state.exporter().collectExportWorkspaces(true)));
    QCOMPARE(all.size(), 2);
    QStringList order;
    for (const Workspace &workspace : state.workspaces().workspaces())
        order.append(workspace.id);
    // The order is that of the workspace list, whether or not the active one comes first there, so
    // the two are told apart by id below.
    QCOMPARE((QStringList{all.at(0).id, all.at(1).id}), order);
    const ExportWorkspace &other = all.at(0).id == ws.b ? all.at(0) : all.at(1);
    QCOMPARE(other.name, QString("Second"));
    QCOMPARE(other.color, QString("#10B981"));
    // Every workspace's folders are whole, not only the active one's.
    const ExportWorkspace &mine = all.at(0).id == ws.b ? all.at(1) : all.at(0);
    QCOMPARE(mine.folders, active.first().folders);
    QCOMPARE(other.folders, (QStringList{"General Notes", "Area " + ws.b, "Filed " + ws.b}));
    QCOMPARE(other.items.size(), 3);
    // The backend's rows come in the records' own form: no server-computed fields.
    QVERIFY(!other.items.first().contains(u"db_score"));
    QCOMPARE(other.projects.size(), 1);
    QCOMPARE(other.projects.first().value(u"id").text(), "proj-" + ws.b);
    QCOMPARE(other.links.size(), 1);
    QCOMPARE(other.links.first().value(u"type").text(), QString("related"));
    QVERIFY(other.comments.isEmpty());
    // Nothing in memory changed.
    QCOMPARE(state.workspaces().workspaceId(), ws.a);
    // A's node and note: the three items read for B must not end up on the board.
    QCOMPARE(state.board().nodes().size(), 2);
}

void TestExportStore::failedReadFailsTheExportNamingTheWorkspace()
{
    StateFixture fx(_server.get());
    ExportWorkspaces ws(fx);
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    // Set after loading, so the board itself is filled normally and just the later reads fail.
    fx.gate->failNodeReads = true;
    // The active workspace needs no read.
    QVERIFY(awaitTask(state.exporter().collectExportWorkspaces(false)));
    // With true, B has to be read as well. One failed read makes the whole result an error instead
    // of a list without B, and the message names the workspace by its title, not its id.
    const Result<QList<ExportWorkspace>> all =
        awaitTask(state.exporter().collectExportWorkspaces(true));
    QVERIFY(!all);
    QVERIFY2(all.error().message.contains("\"Second\""), qPrintable(all.error().message));
}

WEXO_TEST_GUILESS_MAIN(TestExportStore)
#include "tst_export_store.moc"
