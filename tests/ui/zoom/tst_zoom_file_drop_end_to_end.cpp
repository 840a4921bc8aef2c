// A file dropped on a group card of the zoom layout, through the state against the project's own
// server: it becomes a file child of the level in that group, stored so.
#include "attachments/file_drop_zone.h"
#include "board/store/board_store.h"
#include "file_drop/file_drop_hub.h"
#include "state_fixture.h"
#include "test_files.h"
#include "widget_test_environment.h"
#include "zoom/zoom_grouped_cards_view.h"
#include "zoom/zoom_subnode_tile.h"

#include <QTemporaryDir>
#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

// Drives one dropped file from the group card's drop zone through the app state to the service's
// stored rows. A level and one group member are stored before the state is made, so the board
// loads them and the view can build a card for the group. The drop then shows up in three places
// at different times: the board, the card's tiles and the stored nodes, and each is polled with
// its own timeout.
class TestZoomFileDropEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void fileDroppedOnAGroupCardJoinsThatGroup();
};

void TestZoomFileDropEndToEnd::fileDroppedOnAGroupCardJoinsThatGroup()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("zoomdrop"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    const QString levelId = QStringLiteral("node-level");
    const QString groupId = QStringLiteral("group-docs");
    ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(levelId, workspace))));
    Node member = workspaceTask(QStringLiteral("node-member"), workspace);
    // The member gives the group a first card tile, so the later count of 2 is this node plus the
    // dropped file.
    member.parentId = levelId;
    member.groupId = groupId;
    ok(awaitTask(fx.nodeStore->upsertNode(member)));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));

    const NodePtr level = state.board().findNodeById(levelId);
    QVERIFY(level);
    QWidget window;
    window.resize(900, 700);
    // The window owns the view as its Qt parent and is declared after the fixture, so both are
    // destroyed before the state the view works on.
    auto *view = new ZoomGroupedCardsView(ZoomStores::of(state), *level, nullptr, &window);
    view->resize(900, 700);
    window.show();
    FileDropZone *zone = view->fileZone(groupId);
    QVERIFY(zone);
    QVERIFY(zone->target());
    QVERIFY(zone->label().contains(state.projects().getGroupTitle(groupId)));

    QTemporaryDir dir;
    const QByteArray bytes("agenda\n");
    const QString path = test_support::writeTestFile(dir, QStringLiteral("agenda.txt"), bytes);
    // Calling the target directly stands for the drop, so no drag events are needed.
    zone->target()->onDrop({DroppedFile(QStringLiteral("agenda.txt"), bytes.size(), {}, path)});

    // Looks the child up afresh on each call, because the node appears on the board some time
    // after the drop.
    const auto fileChild = [&]() -> NodePtr {
        for (const NodePtr &child : state.board().getChildNodes(levelId))
            if (child->fileName == std::optional<QString>(QStringLiteral("agenda.txt")))
                return child;
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(fileChild() != nullptr, 15000);
    QCOMPARE(fileChild()->groupId, std::optional<QString>(groupId));
    const QString fileId = fileChild()->id;
    QTRY_COMPARE_WITH_TIMEOUT(view->groupCard(groupId)->tiles().size(), 2, 5000);

    // The row is written after the node shows.
    const auto storedFile = [&]() -> std::optional<Node> {
        // Asks the service rather than the board, so a match proves the node was stored.
        for (const Node &node : ok(awaitTask(fx.service().loadNodes(workspace))))
            if (node.id == fileId)
                return node;
        return std::nullopt;
    };
    QTRY_VERIFY_WITH_TIMEOUT(storedFile().has_value(), 15000);
    QCOMPARE(storedFile()->groupId, std::optional<QString>(groupId));
    QCOMPARE(storedFile()->parentId, std::optional<QString>(levelId));
}

WEXO_WIDGET_TEST_MAIN(TestZoomFileDropEndToEnd)
#include "tst_zoom_file_drop_end_to_end.moc"
