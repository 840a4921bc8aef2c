// Relations and comments of the panel's lists through the application state against the
// project's own server: each change reads back from the server as it was made.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "widget_test_environment.h"

#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

class TestDetailSectionsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void relationsAndCommentsReadBack();
};

void TestDetailSectionsEndToEnd::relationsAndCommentsReadBack()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("detail-lists"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(QStringLiteral("node-a"), workspace))));
    ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(QStringLiteral("node-b"), workspace))));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));

    // Removing "related" keeps the "blocks" relation of the same two nodes.
    const Edge related(QStringLiteral("node-a"), QStringLiteral("node-b"),
                       QStringLiteral("related"));
    const Edge blocks(QStringLiteral("node-a"), QStringLiteral("node-b"), QStringLiteral("blocks"));
    awaitTask(state.relations().addEdge(related));
    awaitTask(state.relations().addEdge(blocks));
    awaitTask(state.relations().removeEdge(related));
    const QList<Edge> stored = ok(awaitTask(fx.service().loadEdges(workspace)));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().type, QStringLiteral("blocks"));

    // A comment added, edited and deleted reads back each time.
    const auto comments = [&fx, &workspace] {
        return ok(awaitTask(fx.service().loadNodeComments(workspace)));
    };
    awaitTask(state.relations().addNodeComment(QStringLiteral("Erster Gedanke"),
                                               QStringLiteral("node-a")));
    QList<NodeComment> read = comments();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().content, QStringLiteral("Erster Gedanke"));
    awaitTask(state.relations().updateNodeComment(read.first().id, QStringLiteral("Zweiter")));
    read = comments();
    QCOMPARE(read.first().content, QStringLiteral("Zweiter"));
    awaitTask(state.relations().deleteNodeComment(read.first().id));
    QVERIFY(comments().isEmpty());
    QCOMPARE(state.messages().lastError(), std::optional<QString>());
}

WEXO_WIDGET_TEST_MAIN(TestDetailSectionsEndToEnd)
#include "tst_detail_sections_end_to_end.moc"
