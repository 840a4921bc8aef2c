// The main road through the real program offscreen: sign up, capture a task with Ctrl+K, open it
// from its tile in the detail panel, complete it there, and find it done in the backend.
#include "app_state/app_state.h"
#include "auth/auth_screen.h"
#include "board/store/board_store.h"
#include "capture/quick_capture_line.h"
#include "capture/quick_capture_modal.h"
#include "detail/detail_glyph_button.h"
#include "detail/detail_header_block.h"
#include "detail/detail_sidebar.h"
#include "editing/ui_inline_edit_row.h"
#include "editing/ui_inline_title.h"
#include "embedded_program.h"
#include "entry/my_app.h"
#include "entry/program_pages.h"
#include "entry/service_session.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "home/home_board_area.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "links/app_link_source.h"
#include "router/app_router.h"
#include "selection/ui_segmented_track.h"
#include "settings/store/settings_store.h"
#include "shell/main_window.h"
#include "state_fixture.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using test_support::StateFixture;

// The program, started at once; a test signs up through its screen.
struct RoadProgram : EmbeddedProgram
{
    RoadProgram() { app.start(QString()); }

    // Needs the sign-up screen to be the current page and the field to exist under that object
    // name, since neither lookup is checked. Clearing first makes the typed text replace what was
    // there.
    void type(const char *name, const QString &text) const
    {
        auto *field = page<AuthScreen>()->findChild<QLineEdit *>(QString::fromLatin1(name));
        field->clear();
        QTest::keyClicks(field, text);
    }
};

// A missing row gives a null string, so the caller's comparison fails with a readable message
// instead of dereferencing a null pointer.
QString shownValue(DetailSidebar *panel, const char *row)
{
    UiInlineEditRow *found = panel->row(QString::fromLatin1(row));
    return found ? found->parts().shownValue : QString();
}

} // namespace

// One long test, because each stage needs the state left by the one before: the account opens the
// home page, the captured task supplies the id, the id finds the tile, and the tile opens the
// panel whose toggle completes the task.
class TestDetailMainRoad : public QObject
{
    Q_OBJECT

private slots:
    void captureOpenAndComplete();
};

void TestDetailMainRoad::captureOpenAndComplete()
{
    RoadProgram program;
    QVERIFY(program.started);
    AppState &state = program.app.state();
    program.app.window().resize(1400, 900);
    program.app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.app.window()));

    // Sign up.
    QVERIFY(program.page<AuthScreen>());
    auto *track = program.page<AuthScreen>()->findChild<UiSegmentedTrack *>();
    // The second segment has to be chosen before typing, as the form below also fills in a
    // confirmation. Segment boxes are in the track's own coordinates, which is what mouseClick()
    // expects.
    QTest::mouseClick(track, Qt::LeftButton, {}, track->segmentBoxes().at(1).center().toPoint());
    const QString password = QStringLiteral("road-secret-1");
    program.type("email", StateFixture::uniqueEmail(QStringLiteral("main-road")));
    program.type("password", password);
    program.type("confirmation", password);
    QTest::mouseClick(
        program.page<AuthScreen>()->findChild<QPushButton *>(QStringLiteral("authSubmit")),
        Qt::LeftButton);
    // Signing up goes through the backend, hence the wait of up to 20 seconds. The home page
    // pointer is fetched after this, once the page exists.
    QTRY_VERIFY_WITH_TIMEOUT(program.page<HomePage>(), 20000);
    // Capturing starts after the stores have loaded, so the node count checked below is not taken
    // from a half-filled board.
    QVERIFY(StateFixture::waitLoaded(state));
    HomePage *home = program.page<HomePage>();

    // Capture the task.
    home->setFocus();
    QTest::keyClick(home, Qt::Key_K, Qt::ControlModifier);
    auto *capture = qobject_cast<QuickCaptureModal *>(home->modals().window());
    QVERIFY(capture);
    // The line mixes title and properties: "morgen" and "30m" must leave the title, which becomes
    // "Steuer machen", and come back in the panel as "Tomorrow" and "30 min".
    QTest::keyClicks(capture->line(), QStringLiteral("Steuer machen morgen 30m !!"));
    QTest::keyClick(capture->line(), Qt::Key_Return);
    // Return hands in the line and Escape then closes the window, which the next check waits for.
    QTest::keyClick(capture->line(), Qt::Key_Escape);
    QTRY_VERIFY(!home->modals().isOpen());
    // Exactly one node means that at(0) is the captured task, whose id is used from here on.
    QCOMPARE(state.board().nodes().size(), 1);
    const QString id = state.board().nodes().at(0).id;
    QCOMPARE(state.board().nodes().at(0).title, QStringLiteral("Steuer machen"));

    // Its tile opens the panel.
    MurtaGrid *grid = home->boardArea()->grid();
    // The tile may appear some time after the node does, so the lookup is repeated and tested for
    // null before its visibility is asked.
    QTRY_VERIFY(grid->tileOf(id) && grid->tileOf(id)->isVisible());
    QTest::mouseClick(grid->tileOf(id), Qt::LeftButton);
    QTRY_VERIFY(home->boardArea()->detailSidebar());
    DetailSidebar *panel = home->boardArea()->detailSidebar();
    QCOMPARE(panel->node()->id, id);
    QCOMPARE(panel->headerBlock()->title()->shown().text, QStringLiteral("Steuer machen"));
    QCOMPARE(shownValue(panel, "work"), QStringLiteral("Tomorrow"));
    QCOMPARE(shownValue(panel, "effort"), QStringLiteral("30 min"));

    // Done in the header: stored as done and gone from the board.
    QTest::mouseClick(panel->headerBlock()->doneToggle(), Qt::LeftButton);
    const QString workspace = state.workspaces().workspaceId();
    // The lambda runs again on each retry and loads the nodes afresh from the backend service.
    // Looking at the board store would prove the local change but not that it was stored.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const Result<QList<Node>> stored =
                test_support::awaitTask(program.backend.service().loadNodes(workspace));
            return stored && stored.value().size() == 1 &&
                   stored.value().first().status == QLatin1String("done");
        }(),
        20000);
    // A tile that was removed and one that is merely hidden both count as gone, so the null test
    // has to come first.
    QTRY_VERIFY_WITH_TIMEOUT(!grid->tileOf(id) || !grid->tileOf(id)->isVisible(), 20000);
}

WEXO_WIDGET_TEST_MAIN(TestDetailMainRoad)
#include "tst_detail_main_road.moc"
