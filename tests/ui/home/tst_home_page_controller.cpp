// The home page's view state: which section shows, and what the children's callbacks change.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "home/home_page_controller.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"

#include <QTest>

// Drives a HomePageController over a bare AppState and checks what its callers see: the section
// that shows, the completed panel's effect on the board's selection, and when quick capture raises
// its hint. Each test gets a fresh state and controller, and the steps inside one test build on
// each other, so their order matters. The controller reports through onChanged, which init points
// at a counter and one test replaces to look at the board in the middle of a call.
class TestHomePageController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shownSection_data();
    void shownSection();
    void chosenSectionOutlivesItsFallback();
    void completedPanelAndTaskFromElsewhere();
    void quickCaptureHintAfterSecondButtonOpening();

private:
    NodePtr selectable(const QString &id);

    // Declared before the controller, which is built on a reference to it, so destruction without
    // cleanup would also take the controller first.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<HomePageController> _controller;
    int _rebuilds = 0;
};

void TestHomePageController::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _controller = std::make_unique<HomePageController>(*_state);
    _rebuilds = 0;
    _controller->onChanged = [this] { ++_rebuilds; };
}

void TestHomePageController::cleanup()
{
    _controller.reset();
    _state.reset();
}

// Seeds the board with one node whose id doubles as its title and returns the pointer found there,
// so selections and later comparisons use the board's own node.
NodePtr TestHomePageController::selectable(const QString &id)
{
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({Node(id, id)}));
    return _state->board().findNodeById(id);
}

// A section that may not show falls back to canvas: notes when switched off, even for the
// administrator, admin without the right, and any name the page does not know. The velocity row
// has both flags off and still shows.
void TestHomePageController::shownSection_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("board") << "canvas" << false << true << "canvas";
    QTest::newRow("notes") << "notes" << false << true << "notes";
    QTest::newRow("notes switched off") << "notes" << true << false << "canvas";
    QTest::newRow("insights") << "velocity" << false << false << "velocity";
    QTest::newRow("admin console") << "admin" << true << true << "admin";
    QTest::newRow("admin, not the administrator") << "admin" << false << true << "canvas";
    QTest::newRow("unknown") << "inbox" << true << true << "canvas";
}

void TestHomePageController::shownSection()
{
    QFETCH(QString, section);
    QFETCH(bool, admin);
    QFETCH(bool, notes);
    QFETCH(QString, shown);
    QCOMPARE(
        HomePageController::shownSection(section, {.isAdmin = admin, .notesStudioEnabled = notes}),
        shown);
}

void TestHomePageController::chosenSectionOutlivesItsFallback()
{
    HomePageController &page = *_controller;
    QCOMPARE(page.shownSection(), QStringLiteral("canvas"));
    QVERIFY(page.showsSectionHeader());

    // Without a session nobody is the administrator.
    page.showAdmin();
    // section() keeps the choice while shownSection() works out the fallback at each call, so the
    // admin section appears as soon as isAdmin answers true, with no second showAdmin().
    QCOMPARE(page.section(), QStringLiteral("admin"));
    QCOMPARE(page.shownSection(), QStringLiteral("canvas"));
    page.isAdmin = [] { return true; };
    QCOMPARE(page.shownSection(), QStringLiteral("admin"));
    QVERIFY(!page.showsSectionHeader());

    page.showNotes();
    _state->settings().features().setEnableNotesStudio(false);
    QCOMPARE(page.shownSection(), QStringLiteral("canvas"));
    QVERIFY(page.showsSectionHeader());
    _state->settings().features().setEnableNotesStudio(true);
    QCOMPARE(page.shownSection(), QStringLiteral("notes"));

    page.showInsights();
    QVERIFY(!page.showsSectionHeader());
    page.showList();
    // List and board are view modes of the same canvas section, so showList() also leaves the
    // insights.
    QCOMPARE(page.section(), QStringLiteral("canvas"));
    QCOMPARE(page.viewMode(), QStringLiteral("list"));
    page.showBoard();
    QCOMPARE(page.viewMode(), QStringLiteral("canvas"));
    page.setNotesQuery(QStringLiteral("miete"));
    QCOMPARE(page.notesQuery(), QStringLiteral("miete"));
    // One call each for showAdmin, showNotes, showInsights, showList, showBoard and setNotesQuery.
    // Replacing isAdmin and switching the notes setting add none.
    QCOMPARE(_rebuilds, 6);
}

void TestHomePageController::completedPanelAndTaskFromElsewhere()
{
    HomePageController &page = *_controller;
    const NodePtr offer = selectable(QStringLiteral("offer"));
    _state->board().selectNode(offer);
    page.toggleCompleted();
    QVERIFY(page.showCompleted());
    // Opening the panel drops the selection.
    QVERIFY(!_state->board().selectedNode());

    // Closing the panel leaves a selection made meanwhile alone.
    _state->board().selectNode(offer);
    page.toggleCompleted();
    QVERIFY(!page.showCompleted());
    QCOMPARE(_state->board().selectedNode(), offer);

    page.toggleCompleted();
    page.closeCompleted();
    QVERIFY(!page.showCompleted());

    // Leaves notes as the section, list as the view mode and the panel open, so everything
    // openTaskInBoard has to reset differs from its result.
    page.showNotes();
    page.showList();
    page.showNotes();
    page.toggleCompleted();
    // Stays unset if onChanged never runs and holds an empty string if it runs with nothing
    // selected. The last comparison therefore proves both the call and its order.
    std::optional<QString> selectedWhenRebuilt;
    page.onChanged = [&] {
        selectedWhenRebuilt =
            _state->board().selectedNode() ? _state->board().selectedNode()->id : QString();
    };
    page.openTaskInBoard(offer);
    QCOMPARE(page.section(), QStringLiteral("canvas"));
    QCOMPARE(page.viewMode(), QStringLiteral("canvas"));
    QVERIFY(!page.showCompleted());
    QCOMPARE(_state->board().selectedNode(), offer);
    // The view resets first, then the node is selected.
    QCOMPARE(selectedWhenRebuilt, QString());
}

void TestHomePageController::quickCaptureHintAfterSecondButtonOpening()
{
    HomePageController &page = *_controller;
    const QString hint = QStringLiteral("hint_quick_capture_key");
    // Openings with false do not count, however many there are. With true, the first round only
    // counts, and the hint comes when the second one closes, not while it is open.
    for (int i = 0; i < 3; ++i) {
        page.quickCaptureOpened(false);
        page.quickCaptureClosed(false);
    }
    QCOMPARE(page.quickCaptureButtonCount(), 0);
    page.quickCaptureOpened(true);
    page.quickCaptureClosed(true);
    QCOMPARE(page.quickCaptureButtonCount(), 1);
    QCOMPARE(_state->session().activeHint(), std::nullopt);
    page.quickCaptureOpened(true);
    QCOMPARE(_state->session().activeHint(), std::nullopt);
    page.quickCaptureClosed(true);
    QCOMPARE(_state->session().activeHint(), hint);
}

WEXO_TEST_GUILESS_MAIN(TestHomePageController)
#include "tst_home_page_controller.moc"
