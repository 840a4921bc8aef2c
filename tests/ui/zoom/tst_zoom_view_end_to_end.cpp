// The zoom window through the home page against the project's own server: a task's window
// opens, two subtasks are made in the creation panel, one is dropped on the new-group area and
// the other on that group's card; read back from the server, both carry the group in order.
#include "board/store/board_store.h"
#include "detail/create_header_block.h"
#include "detail/create_node_form.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_board_area.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "look/kit_motion.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "widget_test_environment.h"
#include "zoom/zoom_creator_panel.h"
#include "zoom/zoom_drop_targets.h"
#include "zoom/zoom_grouped_cards_view.h"
#include "zoom/zoom_layout_rules.h"
#include "zoom/zoom_view_header.h"
#include "zoom/zoom_view_modal.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWindow>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

// One long scenario in which each step builds on the one before: the page loads the task, the
// panel makes the children, the drops move them and the server is asked for the result. It needs a
// running server, which the fixture talks to.
class TestZoomViewEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    // Without animations panels and cards stand at their final place as soon as they are laid out,
    // so a drop aimed at a card's centre hits it.
    void initTestCase() { kit_motion::setEnabled(false); }
    void subtasksMadeAndGroupedAreStored();
};

namespace {

// Delivers a drag of the child through the window onto the target's centre, as the platform
// does; true when the drop was taken.
bool zoomEndToEndDrop(QWidget *window, const QString &childId, QWidget *target)
{
    // Lets pending layouts finish first; otherwise the target's centre might be computed from an
    // outdated geometry.
    QCoreApplication::processEvents();
    // The events only point to this data, so it has to live until both have been delivered.
    std::unique_ptr<QMimeData> data(zoom_layout_rules::dragMimeFor(childId));
    // The events go to the native window, which itself finds the widget under the point, so the
    // position must be in the window's coordinates.
    const QPoint at = target->mapTo(window, target->rect().center());
    // The enter has to come first: Qt's widget window remembers the widget that accepted it and
    // hands the drop to that one. A drop alone would reach nobody.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &enter);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &drop);
    return drop.isAccepted();
}

} // namespace

void TestZoomViewEndToEnd::subtasksMadeAndGroupedAreStored()
{
    StateFixture fx;
    fx.signUp(QStringLiteral("zoomwindow"), QStringLiteral("en"));
    const QString workspace = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
    const QString taskId = QStringLiteral("node-release");
    // Stored on the server before the app state exists, so the task arrives on the board through
    // the ordinary first load.
    ok(awaitTask(fx.nodeStore->upsertNode(workspaceTask(taskId, workspace))));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));

    // Declared before the page, so it is destroyed after it; the page keeps a pointer to the hub.
    FileDropHub hub;
    HomePage page(state, HomePage::Inputs{.dropHub = &hub});
    page.resize(1400, 1000);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.boardArea()->inputs().onOpenZoom(state.board().findNodeById(taskId));
    auto *zoom = qobject_cast<ZoomViewModal *>(page.modals().window());
    QVERIFY(zoom);

    // A failed check inside the lambda leaves only the lambda, not the test. The panel's closing
    // is the sign that the child was accepted, so the next one can be started right after it.
    const auto addSubtask = [&](const QString &title) {
        QTest::mouseClick(zoom->header()->actionButton(ZoomHeaderModel::Action::Subtask),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(zoom->creatorPanel());
        QLineEdit *field = zoom->creatorPanel()->form()->header()->titleField();
        field->setFocus();
        QTest::keyClicks(field, title);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!zoom->creatorPanel());
    };
    addSubtask(QStringLiteral("Changelog"));
    addSubtask(QStringLiteral("Screenshots"));
    QList<NodePtr> children;
    // The assignment sits inside the retried expression so that each try reads the children anew
    // and the last reading is kept for the lines below.
    QTRY_COMPARE((children = state.board().getChildNodes(taskId)).size(), 2);
    const QString changelog = children.at(0)->id;
    const QString screenshots = children.at(1)->id;
    QCOMPARE(children.at(1)->title, QStringLiteral("Screenshots"));

    // The cards are rebuilt after the children arrive, so the area is waited for rather than
    // expected at once.
    QTRY_VERIFY(zoom->groupedView()->newGroupArea());
    QVERIFY(zoomEndToEndDrop(&page, screenshots, zoom->groupedView()->newGroupArea()));
    // The drop on the area makes a new group, whose id is read from the view state because the
    // test can't know it beforehand.
    QCOMPARE(zoom->viewState().pendingGroupIds().size(), 1);
    const QString group = zoom->viewState().pendingGroupIds().first();
    QCOMPARE(state.projects().getGroupTitle(group),
             state.settings().tr(QStringLiteral("zoom_view_new_group")));
    // The second drop needs the first one's card to exist.
    QTRY_VERIFY(zoom->groupedView()->groupCard(group));
    QVERIFY(zoomEndToEndDrop(&page, changelog, zoom->groupedView()->groupCard(group)));

    // Read back from the server once the moves are written.
    const auto stored = [&](const QString &id) -> std::optional<Node> {
        // Each call loads the workspace from the server again, so nothing the app holds locally
        // can satisfy the checks. A missing node gives nullopt, which the conditions below test
        // before they look inside.
        for (const Node &node : ok(awaitTask(fx.service().loadNodes(workspace))))
            if (node.id == id)
                return node;
        return std::nullopt;
    };
    // The moves are written in the background, hence the long wait and the repeated loading.
    QTRY_VERIFY_WITH_TIMEOUT(stored(changelog) && stored(changelog)->groupId == group, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(stored(screenshots) && stored(screenshots)->groupId == group, 15000);
    // Screenshots was created second but entered the group first, so it stands at 0, and
    // Changelog, dropped on the card afterwards, at 1. Creation order would give the reverse.
    QCOMPARE(stored(screenshots)->sortOrder, 0.0);
    QCOMPARE(stored(changelog)->sortOrder, 1.0);
    // Grouping must leave the child under its task.
    QCOMPARE(stored(changelog)->parentId, std::optional<QString>(taskId));
}

WEXO_WIDGET_TEST_MAIN(TestZoomViewEndToEnd)
#include "tst_zoom_view_end_to_end.moc"
