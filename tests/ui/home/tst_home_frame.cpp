// The home page's frame as a user meets it: the rail switches sections and modes, the top bar
// follows the section, the project menu stays open while projects are ticked, the searches
// apply, the create menu remembers its mode, and the user menu signs out.
#include "app_state/app_state.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "fake_prompter.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "framing/ui_bar_toggle.h"
#include "home/home_page.h"
#include "home/list/task_list_sort_menu.h"
#include "home/menus/home_project_filter_menu_row.h"
#include "home/menus/home_project_filter_switcher.h"
#include "home/menus/home_user_menu.h"
#include "home/menus/workspace_switcher.h"
#include "home/rail/home_rail_button.h"
#include "home/rail/home_section_rail.h"
#include "home/section_header/home_section_header.h"
#include "home/top_bar/home_create_split_button.h"
#include "home/top_bar/home_search_field.h"
#include "home/top_bar/home_top_bar.h"
#include "home/top_bar/sync_status_badge.h"
#include "messages/state_messages.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

// Drives the home page's widgets with simulated clicks and key presses and compares what they show
// with the stores behind them. init() builds a fresh AppState, look and drop hub before each slot
// and each data row, and cleanup() takes them down again. A slot builds the whole page through
// makePage() or sets a single widget, such as a bar or a menu, directly on the stores. After a
// store changes, flush() has to run before a widget is read, or the check may see the old state.
// Callbacks leave traces in _calls, questions go to _prompter.
class TestHomeFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void railSwitchesSectionsAndModes();
    void topBarFollowsTheSection();
    void sectionHeaderCountFollowsCompletions();
    void undoAndRedoFollowEveryKindOfChange_data();
    void undoAndRedoFollowEveryKindOfChange();
    void createMenuRemembersTheMode();
    void searchesApply();
    void projectMenuStaysOpenWhileTicking();
    void workspaceMenu();
    void guestIsAskedBeforeSigningOut_data();
    void guestIsAskedBeforeSigningOut();
    void failedSignOutStillLeaves();
    void userMenuLines();

private:
    HomePage &makePage();
    HomeTopBarStores topBarStores() const;
    void flush();
    HomeUserMenu &makeMenu(bool guest, std::function<QCoro::Task<Result<void>>()> signOut);

    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<FileDropHub> _hub;
    std::unique_ptr<HomePage> _page;
    std::unique_ptr<HomeUserMenu> _menu;
    FakePrompter _prompter;
    QStringList _calls;
};

void TestHomeFrame::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _hub = std::make_unique<FileDropHub>();
    // Drops the scripted answers and the recorded questions of the previous row, so that
    // asked.first() and titles() speak of the current one.
    _prompter = FakePrompter();
    _calls.clear();
}

HomeTopBarStores TestHomeFrame::topBarStores() const
{
    AppState &state = *_state;
    return {state.settings(), state.workspaces(), state.board(), state.accounts(), state, nullptr};
}

void TestHomeFrame::cleanup()
{
    // Widgets go before what they were built on: the menu and the page first, then the hub and the
    // look, and the state last. Another order would leave a widget holding a destroyed store.
    _menu.reset();
    _page.reset();
    _hub.reset();
    _look.reset();
    _state.reset();
}

void TestHomeFrame::flush()
{
    // Pushes out the pending changes of the three stores and then those of the state itself.
    // processEvents() afterwards handles the events they have posted, such as layout requests.
    _state->settings().flushChanges();
    _state->board().flushChanges();
    _state->workspaces().flushChanges();
    _state->flushChanges();
    QCoreApplication::processEvents();
}

HomePage &TestHomeFrame::makePage()
{
    _page = std::make_unique<HomePage>(*_state, HomePage::Inputs{.dropHub = _hub.get()});
    _page->resize(1280, 800);
    _page->show();
    // QVERIFY returns without a value on failure, which would not compile in a function that
    // returns a reference, hence the lambda. A failure is still recorded for the slot, but it only
    // leaves the lambda: the page is returned and the slot goes on.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_page.get())); }();
    return *_page;
}

void TestHomeFrame::railSwitchesSectionsAndModes()
{
    _state->settings().features().setEnableNotesStudio(false);
    flush();
    HomePage &page = makePage();
    HomeSectionRail *rail = page.sectionRail();
    QVERIFY(rail->isVisible());
    QVERIFY(!rail->notesButton()->isVisible());
    QVERIFY(!rail->adminButton()->isVisible());
    QVERIFY(rail->boardButton()->isActive());
    // The header carries the controls of the current mode: the completed toggle belongs to the
    // grid and the sort menu to the list, and the getter of the other one returns null. Ask for
    // them again after each switch instead of keeping a pointer.
    QVERIFY(page.sectionHeader()->completedToggle());
    QVERIFY(!page.sectionHeader()->sortMenu());

    QTest::mouseClick(rail->listButton(), Qt::LeftButton);
    QCOMPARE(page.controller().viewMode(), QStringLiteral("list"));
    QVERIFY(rail->listButton()->isActive());
    QVERIFY(!rail->boardButton()->isActive());
    QVERIFY(page.sectionHeader()->sortMenu());
    QVERIFY(!page.sectionHeader()->completedToggle());
    QCOMPARE(page.topBar()->model().title, QStringLiteral("List"));

    QTest::mouseClick(rail->insightsButton(), Qt::LeftButton);
    QCOMPARE(page.controller().section(), QStringLiteral("velocity"));
    QVERIFY(!page.sectionHeaderSlot()->isVisible());
    QVERIFY(!rail->listButton()->isActive());
    QVERIFY(!page.topBar()->searchField());

    // Back with the board button: the grid, its header and the board's search.
    QTest::mouseClick(rail->boardButton(), Qt::LeftButton);
    // The board button sets both values: it leaves the velocity section and also undoes the list
    // mode chosen earlier. The grid goes by the name "canvas".
    QCOMPARE(page.controller().viewMode(), QStringLiteral("canvas"));
    QVERIFY(page.sectionHeaderSlot()->isVisible());
    QCOMPARE(page.topBar()->searchField()->objectName(), QStringLiteral("search-board"));

    // The theme button switches the look and offers the other mode.
    QCOMPARE(rail->themeButton()->icon(), Icon::DarkMode);
    // Unlike a section switch, this goes through the settings store, hence the flush() before the
    // look and the icon are compared.
    QTest::mouseClick(rail->themeButton(), Qt::LeftButton);
    flush();
    QVERIFY(_state->settings().isDark());
    QCOMPARE(rail->themeButton()->icon(), Icon::LightMode);
}

void TestHomeFrame::topBarFollowsTheSection()
{
    // Mail is off before the bar is built, so inboxButton() is null below. The switcher differs:
    // it exists from the start and is only hidden while there are no workspaces.
    _state->settings().features().setEnableEmail(false);
    flush();
    HomeTopBar bar(topBarStores(), {});
    bar.show();
    QVERIFY(bar.searchField());
    QVERIFY(bar.createButton());
    QVERIFY(!bar.inboxButton());
    QVERIFY(!bar.workspaceSwitcher()->isVisible());
    QVERIFY(!bar.syncBadge()->isVisible());

    bar.setView(QStringLiteral("velocity"), QStringLiteral("canvas"), {});
    QVERIFY(!bar.searchField());
    QVERIFY(!bar.createButton());
    QVERIFY(bar.undoButton() && bar.redoButton());

    _state->settings().features().setEnableEmail(true);
    _state->workspaces().setWorkspaces({Workspace(QStringLiteral("w1"), QStringLiteral("Home"))});
    flush();
    QVERIFY(bar.inboxButton());
    QVERIFY(bar.workspaceSwitcher()->isVisible());

    // Each search field starts from its own target's text.
    bar.setView(QStringLiteral("notes"), QStringLiteral("canvas"), QStringLiteral("recipes"));
    QCOMPARE(bar.searchField()->objectName(), QStringLiteral("search-notes"));
    QCOMPARE(bar.searchField()->text(), QStringLiteral("recipes"));
    // "recipes" is the notes query here too; the board's own query is still empty, and that is
    // what its field has to show.
    bar.setView(QStringLiteral("canvas"), QStringLiteral("canvas"), QStringLiteral("recipes"));
    QCOMPARE(bar.searchField()->text(), QString());
}

void TestHomeFrame::sectionHeaderCountFollowsCompletions()
{
    AppState &state = *_state;
    HomeSectionHeader header(
        {state.board(), state.filters(), state.settings(), state.capacity(), state.completion()},
        {});
    header.resize(900, 52);
    header.show();
    // Replaces the whole board with one open node and the given number of done ones, so board(9)
    // seeds ten nodes. The header already exists at this point, hence the explicit notify(), which
    // the slots that seed before building their widget do without.
    const auto board = [&](int done) {
        QList<Node> nodes{Node(QStringLiteral("open"), QStringLiteral("Open"))};
        for (int i = 0; i < done; ++i)
            nodes.append(Node(QStringLiteral("d%1").arg(i), QStringLiteral("Done"))
                             .copyWith({.status = QStringLiteral("done")}));
        board_fixture::seedNodes(state.board(), NodeList::fromNodes(nodes));
        state.board().notify(state_aspects::board);
        flush();
    };
    board(9);
    UiBarToggle *completed = header.completedToggle();
    QCOMPARE(completed->count(), 9);
    // Nine is the largest one-digit count, so this width is the measure for the checks below:
    // wider at 10, the same at 1, narrower at 0.
    const int nineWide = completed->sizeHint().width();
    // Each completion or undo: the count and its tooltip follow, a second digit widens the
    // toggle, and none shows when nothing is done.
    board(10);
    QCOMPARE(header.completedToggle()->count(), 10);
    QCOMPARE(header.completedToggle()->toolTip(), QStringLiteral("Show completed (10)"));
    QVERIFY(header.completedToggle()->sizeHint().width() > nineWide);
    board(1);
    QCOMPARE(header.completedToggle()->count(), 1);
    QCOMPARE(header.completedToggle()->toolTip(), QStringLiteral("Show completed (1)"));
    // Within its digits the count keeps the width: the bar is not laid out again.
    QCOMPARE(header.completedToggle()->sizeHint().width(), nineWide);
    board(0);
    QVERIFY(header.completedToggle()->sizeHint().width() < nineWide);
    header.setView(QStringLiteral("canvas"), true);
    QVERIFY(header.completedToggle()->isActive());
    QCOMPARE(header.completedToggle()->toolTip(), QStringLiteral("Hide completed"));
}

void TestHomeFrame::undoAndRedoFollowEveryKindOfChange_data()
{
    QTest::addColumn<QString>("change");
    // Each name is both the row's label and the key for the branches in the test. A new name needs
    // its own branch there, since whatever matches none falls through to the last else and adds an
    // edge.
    for (const char *change : {"complete", "reopen", "create", "edit", "delete", "connect"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestHomeFrame::undoAndRedoFollowEveryKindOfChange()
{
    QFETCH(QString, change);
    Node open(QStringLiteral("a"), QStringLiteral("Write report"));
    Node done(QStringLiteral("b"), QStringLiteral("File taxes"));
    done.status = QStringLiteral("done");
    done.completedAt = QDateTime::currentDateTime();
    BoardStore &board = _state->board();
    board_fixture::seedNodes(board, NodeList::fromNodes({open, done}));
    flush();
    HomeTopBar bar(topBarStores(), {});
    bar.show();
    // Seeding must not count as a change of the user's, so both buttons start without a reaction.
    QVERIFY(!bar.undoButton()->parts().reacts);
    QVERIFY(!bar.redoButton()->parts().reacts);

    if (change == QLatin1String("complete"))
        test_support::awaitTask(board.completion().completeNode(open));
    else if (change == QLatin1String("reopen"))
        test_support::awaitTask(board.completion().reopenNode(done));
    else if (change == QLatin1String("create"))
        test_support::awaitTask(board.addNode(Node(QStringLiteral("c"), QStringLiteral("Call"))));
    else if (change == QLatin1String("edit"))
        board.updateNode(open.copyWith(NodeChanges{.title = QStringLiteral("Write the report")}));
    else if (change == QLatin1String("delete"))
        test_support::awaitTask(board.deleteNode(open.id));
    else
        test_support::awaitTask(
            board.relations().addEdge(Edge(open.id, done.id, QStringLiteral("related"))));
    flush();
    QVERIFY(bar.undoButton()->parts().reacts);
    QVERIFY(!bar.redoButton()->parts().reacts);

    // The button takes the change back, and redo becomes possible.
    QTest::mouseClick(bar.undoButton(), Qt::LeftButton);
    flush();
    // Undo is dead again after one click, which shows that the change made exactly one step in the
    // history.
    QVERIFY(!bar.undoButton()->parts().reacts);
    QVERIFY(bar.redoButton()->parts().reacts);
    QTest::mouseClick(bar.redoButton(), Qt::LeftButton);
    flush();
    QVERIFY(bar.undoButton()->parts().reacts);
    QVERIFY(!bar.redoButton()->parts().reacts);
}

void TestHomeFrame::createMenuRemembersTheMode()
{
    HomeTopBar::Inputs inputs;
    inputs.onQuickCapture = [this] { _calls.append(QStringLiteral("quick")); };
    inputs.onCreateForm = [this] { _calls.append(QStringLiteral("form")); };
    HomeTopBar bar(topBarStores(), std::move(inputs));
    bar.resize(1200, 56);
    bar.show();
    QCOMPARE(bar.createButton()->toolTip(), QStringLiteral("Quick capture · N or Ctrl+K"));

    QMenu *menu = bar.createButton()->buildMenu();
    QCOMPARE(menu->actions().size(), 2);
    // Entry 0 is quick capture and entry 1 the form. Choosing one runs it at once and also stores
    // it in the board store as the mode for the main button.
    menu->actions().at(1)->trigger();
    QCOMPARE(_calls, QStringList{"form"});
    QCOMPARE(_state->board().lastCreateMode(), QStringLiteral("form"));
    delete menu;
    flush();
    // From now on the main button opens the form, and tells no shortcut.
    QCOMPARE(bar.createButton()->toolTip(), QString());
    // The new mode gives the button another label and so another width. The click at x = 20 waits
    // until it is visible and wider than 60, so that it lands on the main part and not on the menu
    // part.
    QTRY_VERIFY(bar.createButton()->isVisible() && bar.createButton()->width() > 60);
    QTest::mouseClick(bar.createButton(), Qt::LeftButton, {}, QPoint(20, 17));
    QCOMPARE(_calls, (QStringList{"form", "form"}));

    // A very light primary colour: the foreground is the page's background colour.
    _state->settings().setPrimaryColor(0xFFFEF9C3);
    flush();
    const HomeCreateSplitButton *button = bar.createButton();
    QCOMPARE(HomeCreateSplitButton::foregroundFor(button->inputs().color, button->look().scaffold),
             button->look().scaffold);
}

void TestHomeFrame::searchesApply()
{
    HomePage &page = makePage();
    HomeSearchField *board = page.topBar()->searchField();
    QTest::keyClicks(board, QStringLiteral("tax"));
    // Typing in the board search is held back: right after the keys the filter is still empty, and
    // it has to hold "tax" within a second.
    QCOMPARE(_state->filters().searchQuery(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(_state->filters().searchQuery(), QStringLiteral("tax"), 1000);

    _state->settings().features().setEnableNotesStudio(true);
    flush();
    page.controller().showNotes();
    HomeSearchField *notes = page.topBar()->searchField();
    QCOMPARE(notes->objectName(), QStringLiteral("search-notes"));
    QTest::keyClicks(notes, QStringLiteral("soup"));
    // Unlike the board search, the notes query is there right after the last key.
    QCOMPARE(page.controller().notesQuery(), QStringLiteral("soup"));
}

void TestHomeFrame::projectMenuStaysOpenWhileTicking()
{
    for (const char *id : {"p1", "p2", "p3", "p4"})
        _state->projects().addProject(Project(QString::fromLatin1(id), QString::fromLatin1(id)));
    QList<Node> nodes;
    for (const char *id : {"p1", "p2", "p3", "p4"}) {
        Node node{QStringLiteral("n-") + QString::fromLatin1(id), QString::fromLatin1(id)};
        // One top-level node for each project, so the number of nodes left on the board equals the
        // number of ticked projects.
        node.projectId = QString::fromLatin1(id);
        nodes.append(node);
    }
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
    flush();
    HomePage &page = makePage();
    HomeProjectFilterSwitcher *filter = page.sectionHeader()->projectFilter();
    QVERIFY(filter->isVisible());
    QTest::mouseClick(filter, Qt::LeftButton);
    QMenu *menu = filter->openMenu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // The same row pointers are used through all three ticks, so a tick must update the rows in
    // place; rebuilding them would leave these pointers dangling.
    const QList<HomeProjectFilterMenuRow *> rows = menu->findChildren<HomeProjectFilterMenuRow *>();
    QCOMPARE(rows.size(), 4);
    // The fourth project stays unticked, otherwise the filter would take nothing away and the
    // board count below would prove nothing.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(rows.at(i), Qt::LeftButton);
        flush();
        QVERIFY(menu->isVisible());
        QVERIFY(rows.at(i)->isSelected());
    }
    QCOMPARE(_state->filters().projectFilters().size(), 3);
    QCOMPARE(filter->model().label, QStringLiteral("3 projects"));
    QCOMPARE(_state->board().rankedRootNodes().size(), 3);
    menu->close();

    // The close button clears the filter without opening the menu.
    QTest::mouseClick(filter, Qt::LeftButton, {}, filter->closePart().center().toPoint());
    flush();
    QVERIFY(!_state->filters().hasBoardFilters());
    QTRY_VERIFY(!filter->openMenu());
}

void TestHomeFrame::workspaceMenu()
{
    QStringList settings;
    WorkspaceSwitcher switcher(_state->workspaces(), *_state,
                               [&settings](const QString &key) { settings.append(key); });
    QVERIFY(!switcher.isVisible() && !switcher.model().visible);
    _state->workspaces().setWorkspaces({Workspace(QStringLiteral("w1"), QStringLiteral("Home")),
                                        Workspace(QStringLiteral("w2"), QStringLiteral("Office"))});
    flush();
    QMenu *menu = switcher.buildMenu();
    QStringList values;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            values.append(action->data().toString());
    // The entries carry workspace ids as their data, with "__manage__" after them as a value that
    // opens the settings instead of switching.
    QCOMPARE(values, (QStringList{"w1", "w2", "__manage__"}));
    QVERIFY(menu->actions().at(0)->isChecked());
    menu->actions().last()->trigger();
    QCOMPARE(settings, QStringList{"workspaces"});

    // While a switch runs, a choice changes nothing.
    _state->workspaces().setSwitching(true);
    flush();
    QVERIFY(switcher.model().switching);
    // w1 stays current and the running switch is not ended either, so choose() has to return
    // before it touches the store.
    switcher.choose(QStringLiteral("w2"));
    QVERIFY(_state->workspaces().isSwitchingWorkspace());
    QCOMPARE(switcher.model().currentId, QStringLiteral("w1"));
    delete menu;
}

HomeUserMenu &TestHomeFrame::makeMenu(bool guest,
                                      std::function<QCoro::Task<Result<void>>()> signOut)
{
    HomeUserMenu::Inputs calls;
    // Captured by value, because the menu calls this after makeMenu() has returned.
    calls.isGuest = [guest] { return guest; };
    calls.signOut = std::move(signOut);
    calls.goToAuth = [this] { _calls.append(QStringLiteral("/auth")); };
    calls.prompter = &_prompter;
    _menu = std::make_unique<HomeUserMenu>(
        _state->session(), _state->messages(), [this](const QString &key) { _calls.append(key); },
        std::move(calls));
    return *_menu;
}

void TestHomeFrame::guestIsAskedBeforeSigningOut_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("signedOut");
    // Declining and clicking beside the dialog are different answers with the same outcome: only
    // Confirmed may sign out. The answer travels as an int and is cast back in the test.
    QTest::newRow("stay") << int(ConfirmAnswer::Declined) << false;
    QTest::newRow("a click beside it") << int(ConfirmAnswer::Dismissed) << false;
    QTest::newRow("leave") << int(ConfirmAnswer::Confirmed) << true;
}

void TestHomeFrame::guestIsAskedBeforeSigningOut()
{
    QFETCH(int, answer);
    QFETCH(bool, signedOut);
    int signOuts = 0;
    _prompter.confirmAnswers = {ConfirmAnswer(answer)};
    HomeUserMenu &menu = makeMenu(true, [&signOuts]() -> QCoro::Task<Result<void>> {
        ++signOuts;
        co_return Result<void>();
    });
    test_support::awaitTask(menu.choose(QStringLiteral("logout")));
    QCOMPARE(_prompter.titles(), QStringList{"Leave the demo?"});
    QCOMPARE(_prompter.asked.first().confirm.declineLabel, QStringLiteral("Stay"));
    QCOMPARE(signOuts, signedOut ? 1 : 0);
    QCOMPARE(_calls, signedOut ? QStringList{"/auth"} : QStringList());
}

void TestHomeFrame::failedSignOutStillLeaves()
{
    // The task ends with a failure at once, so the path after a failed sign-out runs without a
    // server.
    HomeUserMenu &menu = makeMenu(false, []() -> QCoro::Task<Result<void>> {
        co_return BackendFailure::local(QStringLiteral("The server could not be reached."));
    });
    test_support::awaitTask(menu.choose(QStringLiteral("logout")));
    // A signed-in account is not asked.
    QVERIFY(_prompter.asked.isEmpty());
    // Only logged: the user is signed out all the same.
    QCOMPARE(_state->messages().lastError(), std::nullopt);
    QCOMPARE(_calls, QStringList{"/auth"});
    test_support::awaitTask(menu.choose(QStringLiteral("account")));
    QCOMPARE(_calls, (QStringList{"/auth", "account"}));
}

void TestHomeFrame::userMenuLines()
{
    // The empty sign-out function is never called, since this slot builds the menu but chooses
    // nothing.
    HomeUserMenu &menu = makeMenu(false, {});
    std::unique_ptr<QMenu> popup(menu.buildMenu());
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("userMenuName"))->text(),
             QStringLiteral("User"));
    QVERIFY(popup->findChild<QLabel *>(QStringLiteral("userMenuSecondLine")));
    // No version is set, so its label is not created, nor the second separator that would go with
    // it.
    QVERIFY(!popup->findChild<QLabel *>(QStringLiteral("userMenuVersion")));
    QCOMPARE(popup->findChildren<QWidget *>(QStringLiteral("userMenuSeparator")).size(), 1);
    QCOMPARE(menu.initialColour(), QColor(Qt::white));

    // The monochrome look in the dark draws a dark initial.
    _state->settings().setThemePreset();
    _state->settings().setDarkMode(true);
    flush();
    QCOMPARE(menu.initialColour(), QColor(0x0F172A));
}

// Q_OBJECT sits in a .cpp file here, so its moc output has to be included after the class.
WEXO_WIDGET_TEST_MAIN(TestHomeFrame)
#include "tst_home_frame.moc"
