// What the home page's frame shows, as plain values: the top bar, the sync badge, the rail, the
// board header, the user menu, the workspace button and the project filter.
#include "home/menus/home_filter_models.h"
#include "home/menus/home_user_menu_model.h"
#include "home/rail/home_rail_model.h"
#include "home/top_bar/home_create_split_button.h"
#include "home/top_bar/home_top_bar_model.h"
#include "test_registry.h"

#include <QTest>

// Checks the plain functions that turn facts about the app into what the home page's frame shows.
// A test fills a Facts value or passes the inputs directly, calls a static function such as a
// model's of(), and compares the result, so no store or widget takes part. Where a test has rows,
// they come from the matching _data slot, and the names given to QFETCH and QTEST must match its
// columns exactly. Colours of workspaces and projects come from small lookup functions, which lets
// a test tell an item's own colour from the accent.
class TestHomeFrameModels : public QObject
{
    Q_OBJECT

private slots:
    void topBar_data();
    void topBar();
    void createModes();
    void syncBadge_data();
    void syncBadge();
    void createForeground_data();
    void createForeground();
    void rail_data();
    void rail();
    void sectionHeader_data();
    void sectionHeader();
    void userMenu_data();
    void userMenu();
    void workspaceButton();
    void projectFilter_data();
    void projectFilter();
    void projectRowCountsOpenTopLevelNodes();
};

namespace {

// The starting point of the top bar tests: workspaces and mail are on, so a row can switch them
// off, while the view mode and the last create mode keep their defaults. The fallback key is named
// as the language names it, Strg or Ctrl.
HomeTopBarFacts frameFacts(const QString &section, bool german = false)
{
    HomeTopBarFacts facts;
    facts.section = section;
    facts.texts = Translator(german);
    facts.hasWorkspaces = true;
    facts.emailEnabled = true;
    facts.shortcutLabel = QStringLiteral("N");
    facts.fallbackLabel = german ? QStringLiteral("Strg+K") : QStringLiteral("Ctrl+K");
    return facts;
}

} // namespace

void TestHomeFrameModels::topBar_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("viewMode");
    QTest::addColumn<bool>("workspaces");
    QTest::addColumn<bool>("email");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("searchKey");
    QTest::addColumn<int>("create");

    QTest::newRow("grid") << "canvas"
                          << "canvas" << true << true << "Board"
                          << "search-board" << int(HomeTopBarModel::Create::TwoMode);
    QTest::newRow("list") << "canvas"
                          << "list" << true << true << "List"
                          << "search-board" << int(HomeTopBarModel::Create::TwoMode);
    // The view mode does not matter here: outside the canvas section the title comes from the
    // section, as "Insights" does in the next row although its mode is list.
    QTest::newRow("notes") << "notes"
                           << "canvas" << true << true << "Notes"
                           << "search-notes" << int(HomeTopBarModel::Create::NewNote);
    QTest::newRow("insights: no search, no create") << "velocity"
                                                    << "list" << true << true << "Insights"
                                                    << "" << int(HomeTopBarModel::Create::None);
    // Without workspaces and mail the title, the search and the create button stay the same; only
    // the two show flags change.
    QTest::newRow("no workspace, mail off")
        << "canvas"
        << "canvas" << false << false << "Board"
        << "search-board" << int(HomeTopBarModel::Create::TwoMode);
}

void TestHomeFrameModels::topBar()
{
    QFETCH(QString, section);
    QFETCH(QString, viewMode);
    QFETCH(bool, workspaces);
    QFETCH(bool, email);
    HomeTopBarFacts facts = frameFacts(section);
    facts.viewMode = viewMode;
    facts.hasWorkspaces = workspaces;
    facts.emailEnabled = email;
    const HomeTopBarModel model = HomeTopBarModel::of(facts);
    QTEST(model.title, "title");
    QTEST(model.searchKey, "searchKey");
    QTEST(int(model.create), "create");
    // Undo, redo and the badge always stay; the switcher and the inbox follow their facts.
    QCOMPARE(model.showsWorkspaceSwitcher, workspaces);
    QCOMPARE(model.showsInbox, email);
    QCOMPARE(model.searchHint.isEmpty(), model.searchKey.isEmpty());
}

void TestHomeFrameModels::createModes()
{
    HomeTopBarModel quick = HomeTopBarModel::of(frameFacts(QStringLiteral("canvas")));
    QCOMPARE(quick.createLabel, QStringLiteral("Quick capture"));
    QCOMPARE(quick.createIcon, Icon::Bolt);
    QCOMPARE(quick.createTooltip, QStringLiteral("Quick capture · N or Ctrl+K"));
    QCOMPARE(quick.menuValues, (QStringList{"quick", "form"}));
    // The menu shows just the main key; the fallback key appears in the tooltip alone. The empty
    // second hint keeps the list as long as menuValues, entry by entry.
    QCOMPARE(quick.menuHints, (QStringList{"N", ""}));
    QVERIFY(!quick.formMode);
    const HomeTopBarModel german = HomeTopBarModel::of(frameFacts(QStringLiteral("canvas"), true));
    QCOMPARE(german.createTooltip, QStringLiteral("Schnellerfassung · N oder Strg+K"));

    HomeTopBarFacts facts = frameFacts(QStringLiteral("canvas"));
    // This one changed fact turns the label, the icon and the tooltip together. The tooltip goes
    // empty, as the keys it names belong to quick capture.
    facts.lastCreateMode = QStringLiteral("form");
    const HomeTopBarModel form = HomeTopBarModel::of(facts);
    QVERIFY(form.formMode);
    QCOMPARE(form.createLabel, QStringLiteral("New task"));
    QCOMPARE(form.createIcon, Icon::Add);
    QCOMPARE(form.createTooltip, QString());
}

void TestHomeFrameModels::syncBadge_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("pending");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("online, nothing waits") << false << 0 << false << ""
                                           << "";
    QTest::newRow("offline, nothing waits")
        << true << 0 << true << ""
        << "No connection. Changes will be saved once you're back online.";
    // One change has its own singular wording, and a waiting change takes the tooltip even
    // offline, where the no-connection text stands only for a count of 0.
    QTest::newRow("one waits, offline") << true << 1 << true << "1"
                                        << "1 change pending";
    QTest::newRow("three wait") << false << 3 << true << "3"
                                << "3 changes pending";
    QTest::newRow("99 still counted") << true << 99 << true << "99"
                                      << "99 changes pending";
    // The cap sits between 99 and 120 in these rows and touches the badge text alone: the tooltip
    // still gives the full number.
    QTest::newRow("120 capped") << true << 120 << true << "99+"
                                << "120 changes pending";
}

void TestHomeFrameModels::syncBadge()
{
    QFETCH(bool, offline);
    QFETCH(int, pending);
    const SyncBadgeModel model = SyncBadgeModel::of(offline, pending, Translator::english());
    QTEST(model.visible, "visible");
    QTEST(model.countText, "count");
    QTEST(model.tooltip, "tooltip");
}

void TestHomeFrameModels::createForeground_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<bool>("dark");
    QTest::newRow("indigo") << QColor(0x6366F1) << false;
    QTest::newRow("black") << QColor(Qt::black) << false;
    QTest::newRow("very light yellow") << QColor(0xFEF08A) << true;
    QTest::newRow("white") << QColor(Qt::white) << true;
    // 0.55 lies between these two greys.
    QTest::newRow("grey just under") << QColor(0xC0C0C0) << false;
    // The measure is the relative luminance of linearised sRGB, not the plain channel value: C0 is
    // 192 / 255 = 0.753 and linearises to about 0.527, C4 is 196 / 255 = 0.769 and gives about
    // 0.552. So the first gets white on it and the second the dark scaffold colour.
    QTest::newRow("grey just over") << QColor(0xC4C4C4) << true;
}

void TestHomeFrameModels::createForeground()
{
    QFETCH(QColor, fill);
    QFETCH(bool, dark);
    const QColor scaffold(0x0F1115);
    QCOMPARE(HomeCreateSplitButton::foregroundFor(fill, scaffold),
             dark ? scaffold : QColor(Qt::white));
}

void TestHomeFrameModels::rail_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("viewMode");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("lit");
    QTest::newRow("board") << "canvas"
                           << "canvas" << false << true << "board";
    QTest::newRow("list") << "canvas"
                          << "list" << false << true << "list";
    QTest::newRow("notes") << "notes"
                           << "canvas" << false << true << "notes";
    // With the feature off the notes section cannot be lit, so the rail falls back to the view
    // mode as if the section were the board.
    QTest::newRow("notes off: the board by grid") << "notes"
                                                  << "canvas" << false << false << "board";
    QTest::newRow("notes off: the list by mode") << "notes"
                                                 << "list" << false << false << "list";
    QTest::newRow("insights: neither board nor list") << "velocity"
                                                      << "list" << false << true << "insights";
    QTest::newRow("admin") << "admin"
                           << "canvas" << true << true << "admin";
    // The admin section without the admin right is treated like notes switched off: the mode
    // decides, here list.
    QTest::newRow("admin for another user") << "admin"
                                            << "list" << false << true << "list";
}

void TestHomeFrameModels::rail()
{
    QFETCH(QString, section);
    QFETCH(QString, viewMode);
    QFETCH(bool, admin);
    QFETCH(bool, notes);
    QFETCH(QString, lit);
    const HomeRailModel model = HomeRailModel::of(section, viewMode, admin, notes, false);
    QCOMPARE(model.showsAdmin, admin);
    QCOMPARE(model.showsNotes, notes);
    QStringList active;
    // The first entry spells out std::pair and so fixes the element type; the braced ones after it
    // convert to it. Collecting the names of all lit buttons, instead of checking one flag, also
    // catches two lit at once.
    for (const auto &[name, on] : {std::pair{"board", model.boardActive},
                                   {"list", model.listActive},
                                   {"notes", model.notesActive},
                                   {"insights", model.insightsActive},
                                   {"admin", model.adminActive}})
        if (on)
            active.append(QString::fromLatin1(name));
    QCOMPARE(active, QStringList{lit});

    // The theme button offers the other mode.
    QCOMPARE(model.themeLabelKey, QStringLiteral("menu_dark_mode"));
    const HomeRailModel dark = HomeRailModel::of(section, viewMode, admin, notes, true);
    QCOMPARE(dark.themeLabelKey, QStringLiteral("menu_light_mode"));
    QCOMPARE(dark.themeIcon, Icon::LightMode);
}

void TestHomeFrameModels::sectionHeader_data()
{
    QTest::addColumn<QString>("viewMode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("showsCapacity");
    // An empty optional is not the same as 0: it means that there is no number at all. Test data
    // must be streamed with the exact column type, hence the spelled-out std::optional<int> in the
    // rows.
    QTest::addColumn<std::optional<int>>("count");
    QTest::addColumn<QString>("tooltip");
    // Three results hang on different inputs. showsCapacity needs the grid and the setting; the
    // count depends on the outline being shown; the tooltip speaks of fitting tasks when both the
    // setting and the outline are on. So this row has a count of 4 although the control itself is
    // not shown.
    QTest::newRow("setting off") << "canvas" << false << true << false << std::optional<int>(4)
                                 << "Day capacity off. Click to turn on.";
    QTest::newRow("list never") << "list" << true << true << false << std::optional<int>(4)
                                << "4 tasks fit into 2 h 5 min. Click to turn off.";
    QTest::newRow("hidden: no count") << "canvas" << true << false << true << std::optional<int>()
                                      << "Day capacity off. Click to turn on.";
    QTest::newRow("shown: count, hours and minutes")
        << "canvas" << true << true << true << std::optional<int>(4)
        << "4 tasks fit into 2 h 5 min. Click to turn off.";
}

void TestHomeFrameModels::sectionHeader()
{
    QFETCH(QString, viewMode);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    HomeSectionHeaderModel::Facts facts;
    facts.viewMode = viewMode;
    facts.texts = Translator(false);
    facts.outlineEnabled = enabled;
    facts.outlineShown = shown;
    facts.fittingCount = 4;
    // 125 minutes are split into 125 / 60 = 2 hours and a rest of 5, the "2 h 5 min" of the rows.
    facts.remainingMinutes = 125;
    facts.completedCount = 7;
    const HomeSectionHeaderModel model = HomeSectionHeaderModel::of(facts);
    QTEST(model.showsCapacity, "showsCapacity");
    QTEST(model.capacityCount, "count");
    QTEST(model.capacityTooltip, "tooltip");
    // The completed count shows while the panel is closed, too.
    QCOMPARE(model.completedCount, 7);
    QCOMPARE(model.completedTooltip, QStringLiteral("Show completed (7)"));
    facts.showCompleted = true;
    QCOMPARE(HomeSectionHeaderModel::of(facts).completedTooltip, QStringLiteral("Hide completed"));
    // A day already over never shows negative minutes.
    facts.remainingMinutes = -30;
    // A row may have switched either of these off, and then the tooltip would be the off text.
    // With both on, -30 is held at 0 before the split, which gives "0 h 0 min".
    facts.outlineEnabled = facts.outlineShown = true;
    QCOMPARE(HomeSectionHeaderModel::of(facts).capacityTooltip,
             QStringLiteral("4 tasks fit into 0 h 0 min. Click to turn off."));
}

void TestHomeFrameModels::userMenu_data()
{
    QTest::addColumn<bool>("guest");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("secondLine");
    QTest::addColumn<bool>("twoLines");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("entry");

    QTest::newRow("name and address") << false << false << "ada lovelace"
                                      << "ada@example.org"
                                      << "ada lovelace"
                                      << "ada@example.org" << true << "A"
                                      << "Account";
    // The address moves up to be the name. secondLine is still filled with it, and showsSecondLine
    // is what keeps it from appearing twice, so a view has to look at the flag.
    QTest::newRow("no display name: the address, one line") << false << false << ""
                                                            << "bo@example.org"
                                                            << "bo@example.org"
                                                            << "bo@example.org" << false << "B"
                                                            << "Account";
    QTest::newRow("neither") << false << false << ""
                             << ""
                             << "User"
                             << "user@example.com" << true << "U"
                             << "Account";
    // A guest's own name and address are ignored, which is why this row passes some: "x" must not
    // turn up.
    QTest::newRow("guest, German") << true << true << "x"
                                   << "x@example.org"
                                   << "Gast"
                                   << "Demo ohne Konto" << true << "G"
                                   << "Konto anlegen";
    QTest::newRow("guest, English") << true << false << ""
                                    << ""
                                    << "Guest"
                                    << "Demo without an account" << true << "G"
                                    << "Create account";
    QTest::newRow("the first whole character") << false << false << "élodie"
                                               << ""
                                               << "élodie"
                                               << "user@example.com" << true << "É"
                                               << "Account";
    // This letter takes two UTF-16 units in a QString. Cutting off the first QChar would leave
    // half a surrogate pair, so the initial has to be taken by whole character.
    QTest::newRow("a character beyond 16 bits") << false << false << "𝒜lex"
                                                << ""
                                                << "𝒜lex"
                                                << "user@example.com" << true << "𝒜"
                                                << "Account";
}

void TestHomeFrameModels::userMenu()
{
    HomeUserMenuModel::Facts facts;
    QFETCH(bool, guest);
    QFETCH(bool, german);
    QFETCH(QString, displayName);
    QFETCH(QString, email);
    facts.guest = guest;
    facts.texts = Translator(german);
    facts.displayName = displayName;
    facts.email = email;
    const HomeUserMenuModel model = HomeUserMenuModel::of(facts);
    QTEST(model.name, "name");
    QTEST(model.secondLine, "secondLine");
    QTEST(model.showsSecondLine, "twoLines");
    QTEST(model.initial, "initial");
    QTEST(model.accountLabel, "entry");
    // The label is translated, the value is not: it is the key handed on when the entry is chosen,
    // so it must stay the same in each language.
    QCOMPARE(model.accountValue,
             guest ? QStringLiteral("create_account") : QStringLiteral("account"));
    // Without a published version: no version line (nor its separator).
    QCOMPARE(model.versionLine, QString());
    facts.version = QStringLiteral("2.4.0");
    QCOMPARE(HomeUserMenuModel::of(facts).versionLine, QStringLiteral("Wexo 2.4.0"));
}

void TestHomeFrameModels::workspaceButton()
{
    // w1 is green, any other id red, and both differ from the accent, so a marker colour tells
    // which id was looked up.
    const auto colourOf = [](const QString &id) {
        return id == QLatin1String("w1") ? QColor(0x10B981) : QColor(0xEF4444);
    };
    WorkspaceSwitcherModel::Facts facts;
    facts.texts = Translator(false);
    facts.accent = QColor(0x6366F1);
    QVERIFY(!WorkspaceSwitcherModel::of(facts, colourOf).visible);

    // No id and no active workspace: the first is shown and ticked, in its colour.
    facts.workspaces = {Workspace(QStringLiteral("w1"), QStringLiteral("Home")),
                        Workspace(QStringLiteral("w2"), QStringLiteral("Office"))};
    WorkspaceSwitcherModel model = WorkspaceSwitcherModel::of(facts, colourOf);
    QVERIFY(model.visible);
    QCOMPARE(model.name, QStringLiteral("Home"));
    QCOMPARE(model.currentId, QStringLiteral("w1"));
    QCOMPARE(model.marker, QColor(0x10B981));

    facts.active = facts.workspaces.at(1);
    facts.workspaceId = QStringLiteral("w2");
    facts.switching = true;
    model = WorkspaceSwitcherModel::of(facts, colourOf);
    QCOMPARE(model.name, QStringLiteral("Office"));
    QCOMPARE(model.marker, QColor(0xEF4444));
    QVERIFY(model.switching);

    // A workspace without a name is called by the word.
    facts.active = Workspace(QStringLiteral("w2"), QString());
    // The list still calls w2 "Office", so the button reads the name from the active workspace and
    // does not search the list for a better one.
    QCOMPARE(WorkspaceSwitcherModel::of(facts, colourOf).name, QStringLiteral("Workspace"));
}

void TestHomeFrameModels::projectFilter_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("dots");
    QTest::addColumn<qreal>("stripWidth");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("none") << QStringList() << false << "All projects" << 0 << 0.0
                          << QColor(0x6366F1);
    QTest::newRow("one: its colour and name")
        << QStringList{"p2"} << true << "Garden" << 1 << 8.0 << QColor(0x22C55E);
    // Dots stop at three. Side by side they would take 3 × 8 = 24; the strip is 18, so they
    // overlap, 8 for the first and 10 for the other two. The colour is the accent again, as no
    // single project is chosen.
    QTest::newRow("five: three dots, 18 wide") << QStringList{"p1", "p2", "p3", "p4", "p5"} << true
                                               << "5 projects" << 3 << 18.0 << QColor(0x6366F1);
    // Ids without a project, as after a deletion, are left out before anything is counted, so the
    // button looks unfiltered though the set is not empty.
    QTest::newRow("only unknown ids count as none")
        << QStringList{"gone", "also-gone"} << false << "All projects" << 0 << 0.0
        << QColor(0x6366F1);
}

void TestHomeFrameModels::projectFilter()
{
    QFETCH(QStringList, filters);
    ProjectFilterModel::Facts facts;
    facts.texts = Translator(false);
    facts.accent = QColor(0x6366F1);
    for (const auto &[id, name] : {std::pair{"p1", "Office"},
                                   {"p2", "Garden"},
                                   {"p3", "Travel"},
                                   {"p4", "Music"},
                                   {"p5", "Health"}})
        facts.projects.append(Project(QString::fromLatin1(id), QString::fromLatin1(name)));
    facts.filters = QSet<QString>(filters.cbegin(), filters.cend());
    const ProjectFilterModel model = ProjectFilterModel::of(facts, [](const QString &id) {
        // p1, p3, p4 and p5 share a blue that is neither the accent nor the green of p2, so a
        // button that takes a project's colour by mistake is noticed.
        return id == QLatin1String("p2") ? QColor(0x22C55E) : QColor(0x0EA5E9);
    });
    QVERIFY(model.visible);
    QTEST(model.filtered, "filtered");
    QTEST(model.label, "label");
    QTEST(int(model.dots.size()), "dots");
    QTEST(model.dotStripWidth, "stripWidth");
    QTEST(model.colour, "colour");

    facts.projects.clear();
    QVERIFY(!ProjectFilterModel::of(facts, [](const QString &) { return QColor(); }).visible);
}

void TestHomeFrameModels::projectRowCountsOpenTopLevelNodes()
{
    const auto node = [](const char *id, const char *project, bool byName, const char *status,
                         bool child) {
        Node made{QString::fromLatin1(id), QString::fromLatin1(id)};
        // A node can point to its project through either of two fields; byName picks project
        // instead of projectId. The same "p1" is written in both cases.
        if (byName)
            made.project = QString::fromLatin1(project);
        else
            made.projectId = QString::fromLatin1(project);
        made.status = QString::fromLatin1(status);
        // No node with this id is in the list; carrying a parent id is enough to make the node a
        // child.
        if (child)
            made.parentId = QStringLiteral("root");
        return made;
    };
    const NodeList nodes = NodeList::fromNodes(
        QList<Node>{node("a", "p1", false, "open", false), node("b", "p1", true, "open", false),
                    node("c", "p1", false, "done", false), node("d", "p1", false, "open", true),
                    node("e", "p2", false, "open", false)});
    // a counts by projectId and b by project. c is done, d has a parent and e belongs to p2, so
    // two are left.
    QCOMPARE(ProjectFilterModel::openRootCount(nodes, QStringLiteral("p1")), 2);
    QCOMPARE(ProjectFilterModel::openRootCount(nodes, QStringLiteral("p3")), 0);
}

WEXO_TEST_GUILESS_MAIN(TestHomeFrameModels)
#include "tst_home_frame_models.moc"
