// What assistive technology reads of the board: walking the window's accessible tree reaches
// every tile, rail button and top-bar control with a role of its own and a name, the names
// follow a renamed node and a new language, and a tile's press selects it. The sign-in screen
// before it names its fields, icon buttons and legal links in both languages.
#include "../auth/fake_auth_calls.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "auth/auth_legal_link.h"
#include "auth/auth_screen.h"
#include "board/store/board_store.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "home/board/node_tile.h"
#include "home/home_page.h"
#include "home/menus/home_user_menu.h"
#include "home/rail/home_rail_button.h"
#include "home/rail/home_section_rail.h"
#include "home/time_rail/time_rail.h"
#include "home/top_bar/home_top_bar.h"
#include "router/app_router.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>

// Tests what the accessible tree of a shown window reports, first for the board page and then for
// the sign-in screen. Before a test, init() seeds a state with one workspace and three nodes.
// makePage() shows the page over that state, and walk() turns the tree into a map from widget to
// accessible interface, in which the tests look up the controls they found through the widget API.
// A change made to the state must be followed by settle() before names are read, because stores
// deliver their changes late. The sign-in test builds its own screen and shares only the state and
// walkFrom().
class TestHomeAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so the two
    // language rows of the sign-in test start from separate states.
    void init();
    void cleanup();
    void everyTileAndButtonHasRoleAndName();
    void namesFollowTheNodeAndTheLanguage();
    void signInScreenNamesEveryControl_data();
    void signInScreenNamesEveryControl();

private:
    // Call this before walk(), which reads _page without a check.
    HomePage &makePage();
    void settle();
    // The objects the tree reaches from the page's window, with what it says of each.
    QHash<QObject *, QAccessibleInterface *> walk() const;
    // Static and given its window, so that the sign-in test can walk a screen of its own while
    // _page is null.
    static QHash<QObject *, QAccessibleInterface *> walkFrom(QWidget *window);

    // Members are destroyed in reverse order, so the page would go first and the state last, the
    // same order that cleanup() spells out.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<FileDropHub> _hub;
    std::unique_ptr<HomePage> _page;
};

namespace {

// The workspace id is the one init() loads as "Studio", so each seeded node belongs to a workspace
// the state knows.
Node boardNode(const QString &id, const QString &title, const QString &kind)
{
    Node node(id, title, kind);
    node.workspaceId = QStringLiteral("ws-1");
    return node;
}

// Walks depth first and fills the map that the tests search by widget. A control missing from the
// map is one that cannot be reached from the window through child(), even if asking Qt for its
// interface directly would succeed.
void collect(QAccessibleInterface *iface, QHash<QObject *, QAccessibleInterface *> &reached,
             QSet<QAccessibleInterface *> &seen)
{
    // An interface may return null for a child, and the tree may lead to the same interface twice.
    // Both end here, which also keeps the recursion finite if the tree has a loop.
    if (!iface || seen.contains(iface))
        return;
    seen.insert(iface);
    // An interface need not stand for a QObject. Such a one gets no entry in the map, but its
    // children are still visited below.
    if (iface->object())
        reached.insert(iface->object(), iface);
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), reached, seen);
}

// Roles that say nothing of a control: what a plain container reports.
bool generic(QAccessible::Role role)
{
    // Client is the role QAccessibleWidget falls back on when none is given, so a self-painted
    // control without its own role is caught by this check.
    return role == QAccessible::NoRole || role == QAccessible::Client;
}

} // namespace

void TestHomeAccessibility::init()
{
    // Made first, since the look and later the page are built on this state.
    _state = std::make_unique<AppState>(AppStateOptions{});
    // The tests compare with literal English texts, so the language is pinned and does not depend
    // on the machine.
    _state->settings().setLanguage(QStringLiteral("en"));
    _state->workspaces().setLoadedWorkspaces({Workspace(QStringLiteral("ws-1"), "Studio")});
    Node offer = boardNode(QStringLiteral("offer"), QStringLiteral("Send the offer"),
                           QStringLiteral("task"));
    // Counted from now, so the deadline lies ahead on whatever day the test runs. The date text
    // therefore varies, and the test on it checks only how the description starts.
    offer.deadline = QDateTime::currentDateTime().addDays(3);
    // What the taxes tile shows as marks: paused, 45 minutes, two stars.
    Node taxes =
        boardNode(QStringLiteral("taxes"), QStringLiteral("Taxes"), QStringLiteral("task"));
    taxes.hold = true;
    taxes.estimateMin = 45;
    taxes.stars = 2;
    board_fixture::seedNodes(
        _state->board(),
        NodeList::fromNodes(
            {offer,
             boardNode(QStringLiteral("launch"), QStringLiteral("Launch"), QStringLiteral("goal")),
             taxes}));
    // The time rail shows only with the calendar feature on, and the tile test requires it to be
    // visible.
    _state->settings().features().setEnableCalendar(true);
    // The controls speak the state's language, as in the program.
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    _hub = std::make_unique<FileDropHub>();
}

// Takes things down against the order of their making: the page uses the hub and the state, and
// the look was built from the state, so the state goes last.
void TestHomeAccessibility::cleanup()
{
    _page.reset();
    _hub.reset();
    _look.reset();
    _state.reset();
}

HomePage &TestHomeAccessibility::makePage()
{
    // The page gets a plain pointer to the hub. Ownership stays with _hub, which must outlive the
    // page.
    _page = std::make_unique<HomePage>(*_state, HomePage::Inputs{.dropHub = _hub.get()});
    _page->resize(1280, 800);
    _page->show();
    // On failure QVERIFY leaves its function with a bare return, which does not compile in one
    // that returns a reference. The lambda gives it a void function to leave. The failure is
    // recorded, but makePage() itself carries on.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(_page.get())); }();
    // What init() changed may still be waiting for delivery. Settling here means that a walk right
    // after makePage() sees the finished page.
    settle();
    return *_page;
}

// Delivers pending changes at once instead of on a later turn of the event loop. The stores are
// flushed before the state, which may pass on what they report, and the event loop runs last so
// that posted events such as layout requests are handled too.
void TestHomeAccessibility::settle()
{
    _state->settings().flushChanges();
    _state->workspaces().flushChanges();
    _state->board().flushChanges();
    _state->flushChanges();
    QCoreApplication::processEvents();
}

QHash<QObject *, QAccessibleInterface *> TestHomeAccessibility::walk() const
{
    return walkFrom(_page->window());
}

QHash<QObject *, QAccessibleInterface *> TestHomeAccessibility::walkFrom(QWidget *window)
{
    // The map holds pointers that Qt's accessibility cache owns. They are good as long as their
    // widgets live, and a widget created after the walk is not in the map.
    QHash<QObject *, QAccessibleInterface *> reached;
    QSet<QAccessibleInterface *> seen;
    collect(QAccessible::queryAccessibleInterface(window), reached, seen);
    return reached;
}

void TestHomeAccessibility::everyTileAndButtonHasRoleAndName()
{
    HomePage &page = makePage();
    // Taken once, after the page has settled. The checks up to the press at the end change
    // nothing, so one walk serves them.
    const QHash<QObject *, QAccessibleInterface *> reached = walk();

    QList<NodeTile *> tiles;
    for (NodeTile *tile : page.findChildren<NodeTile *>())
        if (tile->isVisible())
            tiles.append(tile);
    // One tile for each node seeded by init(). The count also keeps the loop below from passing
    // over an empty list.
    QCOMPARE(tiles.size(), 3);
    for (NodeTile *tile : std::as_const(tiles)) {
        // value() gives null for a tile the walk did not reach, and the next line then fails with
        // the node's id as its message.
        QAccessibleInterface *iface = reached.value(tile);
        QVERIFY2(iface, qPrintable(tile->node()->id));
        QCOMPARE(iface->role(), QAccessible::ListItem);
        QCOMPARE(iface->text(QAccessible::Name), tile->node()->title);
        QVERIFY(iface->state().focusable);
    }
    // The kind, and the deadline the tile shows, describe it.
    QAccessibleInterface *offer = nullptr;
    for (NodeTile *tile : std::as_const(tiles))
        if (tile->node()->id == QLatin1String("offer"))
            offer = reached.value(tile);
    // Stays null if no visible tile holds the node, so it is checked before the description is
    // read. The same interface is pressed at the end.
    QVERIFY(offer);
    QVERIFY2(offer->text(QAccessible::Description).startsWith(QStringLiteral("Task · ")),
             qPrintable(offer->text(QAccessible::Description)));
    // Paused, its effort and its stars are said, not only painted.
    for (NodeTile *tile : std::as_const(tiles))
        if (tile->node()->id == QLatin1String("taxes"))
            QCOMPARE(reached.value(tile)->text(QAccessible::Description),
                     QStringLiteral("Task · On hold · Effort: 45 min · Priority: 2"));
    // The day rail is a named group that tells its day.
    auto *rail = page.findChild<TimeRail *>();
    QVERIFY(rail && rail->isVisible());
    QAccessibleInterface *railFacts = reached.value(rail);
    QVERIFY(railFacts);
    QCOMPARE(railFacts->role(), QAccessible::Grouping);
    QCOMPARE(railFacts->text(QAccessible::Name), QStringLiteral("Time rail"));
    // Compared with the rail's own model instead of a literal, as the label changes with the day.
    QCOMPARE(railFacts->text(QAccessible::Description), rail->model().dateLabel);

    QList<QWidget *> controls;
    for (HomeRailButton *button : page.sectionRail()->findChildren<HomeRailButton *>())
        if (button->isVisible())
            controls.append(button);
    // A lower bound, so that the loop over the controls cannot pass merely because few or no rail
    // buttons were found.
    QVERIFY(controls.size() >= 6);
    controls.append(page.sectionRail()->userMenu());
    HomeTopBar *bar = page.topBar();
    // The accessors return different widget classes, while a braced list in a for loop needs one
    // element type, hence the casts.
    for (QWidget *control :
         {static_cast<QWidget *>(bar->workspaceSwitcher()),
          static_cast<QWidget *>(bar->searchField()), static_cast<QWidget *>(bar->undoButton()),
          static_cast<QWidget *>(bar->redoButton()), static_cast<QWidget *>(bar->createButton())})
        controls.append(control);
    // The class name goes along as the message, since the failing line alone would not tell which
    // control of the list was meant.
    for (QWidget *control : std::as_const(controls)) {
        QVERIFY2(control->isVisible(), control->metaObject()->className());
        QAccessibleInterface *iface = reached.value(control);
        QVERIFY2(iface, control->metaObject()->className());
        QVERIFY2(!generic(iface->role()), control->metaObject()->className());
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), control->metaObject()->className());
    }
    QCOMPARE(reached.value(bar->undoButton())->text(QAccessible::Name),
             QStringLiteral("Undo change (Ctrl+Z / Cmd+Z)"));
    // This name is data, the title of the workspace loaded in init(), and not a translated text.
    QCOMPARE(reached.value(bar->workspaceSwitcher())->text(QAccessible::Name),
             QStringLiteral("Studio"));
    // Nothing to undo yet: the button says so.
    QVERIFY(reached.value(bar->undoButton())->state().disabled);
    QAccessibleInterface *board = reached.value(page.sectionRail()->boardButton());
    QCOMPARE(board->role(), QAccessible::Button);
    QVERIFY(board->state().checked);

    // Pressing a tile selects its node, as Enter does.
    QAccessibleActionInterface *press = offer->actionInterface();
    // An interface that offers no actions returns null here, so this is checked before the action
    // is called.
    QVERIFY(press);
    QVERIFY(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Calls the action as a screen reader would, with no mouse or key event involved.
    press->doAction(QAccessibleActionInterface::pressAction());
    // Guards the next line, which reads the id through this pointer.
    QVERIFY(_state->board().selectedNode());
    QCOMPARE(_state->board().selectedNode()->id, QStringLiteral("offer"));
}

// Keeps the interfaces obtained at the start and reads them again after each change, as a screen
// reader that holds on to an object would.
void TestHomeAccessibility::namesFollowTheNodeAndTheLanguage()
{
    HomePage &page = makePage();
    NodeTile *tile = nullptr;
    for (NodeTile *shown : page.findChildren<NodeTile *>())
        if (shown->node() && shown->node()->id == QLatin1String("launch"))
            tile = shown;
    // Null if no tile shows the node. The loop tests node() first, so a tile without one is passed
    // over.
    QVERIFY(tile);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tile);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Launch"));

    // The same tile shows the renamed node.
    const NodePtr launch = _state->board().findNodeById(QStringLiteral("launch"));
    // Rebuilds the whole list from copies, because seeding takes a full set of nodes. Only the
    // node with the id "launch" gets another title, and its id stays the same, so the tile can be
    // matched to it again.
    QList<Node> nodes;
    for (const NodePtr &node : _state->board().nodes())
        nodes.append(node == launch ? node->copyWith({.title = QStringLiteral("Launch day")})
                                    : *node);
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
    // Reports the nodes as changed explicitly, so that the settle() below has a change to bring to
    // the page.
    _state->board().notify(StateAspect::Nodes);
    settle();
    // The tile still answers through the same interface, so the new name on the next line is read
    // live and is not a copy made when the interface was created.
    QCOMPARE(QAccessible::queryAccessibleInterface(tile), iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Launch day"));

    HomeRailButton *notes = page.sectionRail()->notesButton();
    QAccessibleInterface *rail = QAccessible::queryAccessibleInterface(notes);
    // Held by value, to compare with once the language has changed.
    const QString english = rail->text(QAccessible::Name);
    QVERIFY(!english.isEmpty());
    _state->settings().setLanguage(QStringLiteral("de"));
    settle();
    // Checked apart from the comparison below, because an empty name would differ from the English
    // one as well.
    QVERIFY(!rail->text(QAccessible::Name).isEmpty());
    QVERIFY(rail->text(QAccessible::Name) != english);
    QCOMPARE(
        QAccessible::queryAccessibleInterface(page.topBar()->undoButton())->text(QAccessible::Name),
        QStringLiteral("Rückgängig machen (Strg+Z / Cmd+Z)"));
}

void TestHomeAccessibility::signInScreenNamesEveryControl_data()
{
    // Each row runs the test once with a fresh state. init() sets English, so the German row
    // really switches the language.
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << QStringLiteral("de");
    QTest::newRow("English") << QStringLiteral("en");
}

void TestHomeAccessibility::signInScreenNamesEveryControl()
{
    QFETCH(QString, language);
    // Set before the screen is built, so its texts are in this language from the start.
    _state->settings().setLanguage(language);
    settle();
    const bool german = language == QLatin1String("de");
    // Expected texts are looked up by key in the same tables. The checks are thus about which text
    // a control uses in either language, and rewording a translation does not break them.
    const auto t = [german](const char *key) {
        return AppTranslations::t(QString::fromLatin1(key), german);
    };
    // Declared before the screen, which is handed the router, so that it is destroyed after it.
    AppRouter router([] { return false; });
    router.go(QStringLiteral("/auth"));
    AuthScreen screen(_state->settings(), _state->urlOpener(), router,
                      std::make_unique<FakeAuthCalls>(), nullptr);
    screen.resize(900, 1000);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Walked once the window is exposed. The interfaces in the map are read again after the eye
    // button is pressed, so later names come from the live widgets.
    const QHash<QObject *, QAccessibleInterface *> reached = walkFrom(&screen);

    const auto field = [&](const char *name) {
        // A missing field gives a null key. The walk stores no null keys, so the result is null
        // too and the check below catches it.
        return reached.value(screen.findChild<QLineEdit *>(QString::fromLatin1(name)));
    };
    QAccessibleInterface *email = field("email");
    QAccessibleInterface *password = field("password");
    QVERIFY(email && password);
    QCOMPARE(email->role(), QAccessible::EditableText);
    QCOMPARE(email->text(QAccessible::Name), t("field_email"));
    QCOMPARE(password->text(QAccessible::Name), t("auth_password"));
    // Not the hint's dots: what the field asks for.
    QCOMPARE(password->text(QAccessible::Description), t("auth_password_must_at_least"));

    // The icon buttons inside the fields say what they are and what a press does.
    const auto iconButton = [&](const char *fieldName) -> QAccessibleInterface * {
        auto *input = screen.findChild<QLineEdit *>(QString::fromLatin1(fieldName));
        // Takes the first button inside the field that is visible and was reached by the walk. A
        // hidden one is skipped, and null means there is none.
        for (QToolButton *button : input->findChildren<QToolButton *>())
            if (button->isVisible() && reached.contains(button))
                return reached.value(button);
        return nullptr;
    };
    QAccessibleInterface *eye = iconButton("password");
    QVERIFY(eye);
    QCOMPARE(eye->role(), QAccessible::Button);
    QCOMPARE(eye->text(QAccessible::Name), t("auth_show_password"));
    eye->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Normal echo shows the typed text, which proves that the accessible press did its work and
    // did not only change the name.
    QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("password"))->echoMode(),
             QLineEdit::Normal);
    // The same interface now names the opposite action: what read as showing the password reads as
    // hiding it.
    QCOMPARE(eye->text(QAccessible::Name), t("auth_hide_password"));
    QAccessibleInterface *mail = iconButton("email");
    QVERIFY(mail);
    QCOMPARE(mail->text(QAccessible::Name), t("field_email"));

    // The legal links are links, named by their pages.
    const QList<AuthLegalLink *> links = screen.findChildren<AuthLegalLink *>();
    // Without this the loop would pass on a screen that has no legal links at all.
    QVERIFY(!links.isEmpty());
    for (AuthLegalLink *link : links) {
        QAccessibleInterface *facts = reached.value(link);
        QVERIFY(facts);
        QCOMPARE(facts->role(), QAccessible::Link);
        QCOMPARE(facts->text(QAccessible::Name), link->label());
        // The comparison above also holds if name and label are both empty, so the label is
        // checked on its own.
        QVERIFY(!link->label().isEmpty());
    }
    // Nothing a user can press or type into is left without a name.
    for (auto it = reached.cbegin(); it != reached.cend(); ++it) {
        // The map may hold objects that are not widgets. The cast gives null for them and they are
        // skipped, as are hidden widgets.
        auto *widget = qobject_cast<QWidget *>(it.key());
        const QAccessible::Role role = it.value()->role();
        if (!widget || !widget->isVisible())
            continue;
        // Only these roles must have a name. Containers and others may go without, so the loop
        // does not complain about them.
        if (role == QAccessible::Button || role == QAccessible::Link ||
            role == QAccessible::EditableText || role == QAccessible::CheckBox)
            QVERIFY2(!it.value()->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName() + u' ' + widget->metaObject()->className()));
    }
}

// The Q_OBJECT class is defined in a .cpp, so the moc output included below has to come after it
// in the same file.
WEXO_WIDGET_TEST_MAIN(TestHomeAccessibility)
#include "tst_home_accessibility.moc"
