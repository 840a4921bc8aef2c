/*
 * Builds fixture pages for the zoom window: its grouped cards, its type columns, its tiles and the
 * whole window over a home page. Each builder first runs zoomShotSetUp, which applies the theme
 * and seeds the board in the state's stores, and then makes widgets on top of those stores. Three
 * of them wrap their content in zoomShotPage; window() seeds the board again with a third level
 * and opens the modal from a timer, after it has returned. The set-up must come first, since the
 * look, the language and the parent node are read from what it leaves behind.
 */
#include "screens/zoom_gallery.h"

#include "attachments/store_files.h"
#include "board/store/board_store.h"
#include "home/home_modal_stack.h"
#include "home/home_page.h"
#include "look/kit_look_provider.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "time/local_calendar.h"
#include "zoom/zoom_by_type_columns_view.h"
#include "zoom/zoom_grouped_cards_view.h"
#include "zoom/zoom_subnode_tile.h"
#include "zoom/zoom_view_modal.h"

#include <QGridLayout>
#include <QPalette>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zoom_gallery {

namespace {

// The literals hold umlauts, so both are decoded as UTF-8. Node ids go through fromLatin1 instead
// and have to stay plain ASCII.
QString zoomShotText(bool german, const char *de, const char *en)
{
    return QString::fromUtf8(german ? de : en);
}

// Counts calendar days from today's local midnight, so the fixture keeps its distance to whatever
// day the clock shows. With today at 18 March, zoomShotDay(-2, 9) is 16 March, 09:00.
QDateTime zoomShotDay(qint64 days, int hour = 10)
{
    return local_calendar::startOfDay(local_calendar::today().addDays(days)).addSecs(hour * 3600);
}

// A website launch with two groups, loose children of every kind and a goal beside it.
QList<Node> zoomShotNodes(bool german)
{
    QList<Node> nodes;
    Node parent(QStringLiteral("launch"),
                zoomShotText(german, "Website-Relaunch", "Website relaunch"));
    parent.createdAt = zoomShotDay(-30);
    nodes.append(parent);
    // The goal gets no parentId, so it stands beside the launch and is not one of its children.
    Node goal(QStringLiteral("goal-q3"),
              zoomShotText(german, "Q3: Neue Kunden", "Q3: new customers"), QStringLiteral("goal"));
    goal.goalMode = QStringLiteral("manual");
    goal.goalCurrent = 40;
    // A window of sixty days with today halfway through it.
    goal.goalStart = zoomShotDay(-30);
    goal.goalEnd = zoomShotDay(30);
    goal.createdAt = zoomShotDay(-40);
    nodes.append(goal);

    // Returns a node that is not yet in the list: the caller fills in the rest and appends it. The
    // creation day follows the order, so order 0 was created 20 days ago and order 3 17 days ago,
    // and siblings of one group sort the same way by either.
    const auto child = [&](const char *id, const char *de, const char *en, const char *kind,
                           std::optional<QString> group, double order) {
        Node node(QString::fromLatin1(id), zoomShotText(german, de, en), QString::fromLatin1(kind));
        node.parentId = parent.id;
        node.groupId = std::move(group);
        node.sortOrder = order;
        node.createdAt = zoomShotDay(-20 + int(order));
        return node;
    };
    const QString design = QStringLiteral("group-design");
    const QString content = QStringLiteral("group-content");

    Node mockups =
        child("mockups", "Entwürfe abstimmen", "Agree on the mockups", "task", design, 0);
    mockups.deadline = zoomShotDay(0, 17);
    mockups.estimateMin = 90;
    mockups.stars = 2;
    mockups.body = zoomShotText(german, "Mit dem Team am Donnerstag", "With the team on Thursday");
    nodes.append(mockups);
    Node styles = child("styles", "Farben und Schriften", "Colours and type", "task", design, 1);
    styles.dueDate = zoomShotDay(1, 9);
    styles.estimateMin = 45;
    // Ties this task to the goal outside the launch, so one child carries a goal link.
    styles.goalId = goal.id;
    nodes.append(styles);
    // Three steps one level below the children, the first done and the others open. The ids run
    // from styles-0 to styles-2, the titles from Step 1 to Step 3.
    for (int i = 0; i < 3; ++i) {
        Node sub(QStringLiteral("styles-%1").arg(i), QStringLiteral("Step %1").arg(i + 1));
        sub.parentId = styles.id;
        sub.status = i == 0 ? QStringLiteral("done") : QStringLiteral("open");
        nodes.append(sub);
    }
    Node brief = child("brief", "Redaktionsplan", "Editorial plan", "note", content, 0);
    brief.body = zoomShotText(german, "Themen, Termine, Zuständige", "Topics, dates, owners");
    nodes.append(brief);
    Node guide = child("guide", "Styleguide der Marke", "Brand style guide", "link", content, 1);
    nodes.append(guide);
    Node sheet = child("sheet", "Sitemap.pdf", "Sitemap.pdf", "file", content, 2);
    // The file entry is just a name and a size; no content is seeded for it.
    sheet.fileName = QStringLiteral("Sitemap.pdf");
    sheet.fileSize = 248000;
    nodes.append(sheet);
    Node texts = child("texts", "Texte korrigieren", "Proofread the texts", "task", content, 3);
    // The status and the completion time are set together, so the done child has a day on which it
    // was finished.
    texts.status = QStringLiteral("done");
    texts.completedAt = zoomShotDay(-1);
    nodes.append(texts);

    // From here on the children have no group. Their order starts at 0 again, as it does within
    // each group.
    Node hosting =
        child("hosting", "Hosting kündigen", "Cancel the old hosting", "task", std::nullopt, 0);
    // On hold, put off three times and two days past its due date: one child carries all three
    // states.
    hosting.hold = true;
    hosting.deferCount = 3;
    hosting.dueDate = zoomShotDay(-2, 9);
    nodes.append(hosting);
    Node reach =
        child("reach", "Besucher verdoppeln", "Double the visitors", "goal", std::nullopt, 1);
    // A measured goal at 3200 of 5000, which is 64 percent, with 20 of its 60 days gone.
    reach.goalMode = QStringLiteral("metric");
    reach.goalCurrent = 3200;
    reach.goalTarget = 5000;
    reach.goalStart = zoomShotDay(-20);
    reach.goalEnd = zoomShotDay(40);
    nodes.append(reach);
    return nodes;
}

// Puts the body into a scroll area on a page in the scaffold colour. The colour is read once,
// here, so the look must be settled before the call. The body ends up owned by the page, while the
// page has no parent and belongs to the caller.
QWidget *zoomShotPage(QWidget *body)
{
    auto *page = new QWidget;
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kit_look::current().scaffold);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport. With the horizontal bar off, it is laid out to
    // that width and scrolls only in height.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(24, 24, 24, 24);
    innerColumn->addWidget(body);
    // Takes up the spare height, so a short body stays at the top instead of being stretched.
    innerColumn->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll);
    return page;
}

// Returns the launch node as the board holds it. The builders dereference it without a check,
// which relies on the id "launch" being among the nodes seeded here.
NodePtr zoomShotSetUp(AppState &state, bool dark)
{
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The look the screens read follows the settings at the end of a turn: now.
    ScreenStores::of(state).settings.flushChanges();
    // The language is not chosen here: it is the one the settings already hold, and it decides
    // every title below.
    const bool german = ScreenStores::of(state).settings.isGerman();
    board_fixture::seedNodes(ScreenStores::of(state).board,
                             NodeList::fromNodes(zoomShotNodes(german)));
    ScreenStores::of(state).board.projects().setGroupTitle(
        QStringLiteral("group-design"), zoomShotText(german, "Gestaltung", "Design"));
    ScreenStores::of(state).board.projects().setGroupTitle(
        QStringLiteral("group-content"), zoomShotText(german, "Inhalte", "Content"));
    // No seeded node belongs to this group. It has a title only, for groupedCards to show it as a
    // pending group.
    ScreenStores::of(state).board.projects().setGroupTitle(QStringLiteral("group-later"),
                                                           zoomShotText(german, "Später", "Later"));
    // The card and column views get the same id through setSelectedId, so the board and the view
    // agree on the selection.
    ScreenStores::of(state).board.selectNode(
        ScreenStores::of(state).board.findNodeById(QStringLiteral("mockups")));
    return ScreenStores::of(state).board.findNodeById(QStringLiteral("launch"));
}

// The result is filled by position, so the order here must follow the members of ZoomStores.
// StoreFiles and StoreNoteImages are looked up with the same four stores.
ZoomStores zoomStores(AppState &state)
{
    const ScreenStores stores = ScreenStores::of(state);
    return {stores.board,
            stores.settings,
            StoreFiles::of(stores.notes, stores.messages, stores.urlOpener, stores.files),
            stores.notes,
            stores.session,
            stores.relations,
            stores.messages,
            stores.shell,
            stores.urlOpener,
            &StoreNoteImages::of(stores.notes, stores.messages, stores.urlOpener, stores.files)};
}

} // namespace

QWidget *groupedCards(AppState &state, bool dark)
{
    const NodePtr parent = zoomShotSetUp(state, dark);
    auto *view = new ZoomGroupedCardsView(zoomStores(state), *parent);
    // The group has no child that would lead the view to it, so it is named explicitly.
    view->setPendingGroupIds({QStringLiteral("group-later")});
    view->setSelectedId(QStringLiteral("mockups"));
    return zoomShotPage(view);
}

// Takes the same set-up and selection as groupedCards, but names no pending group.
QWidget *typeColumns(AppState &state, bool dark)
{
    const NodePtr parent = zoomShotSetUp(state, dark);
    auto *view = new ZoomByTypeColumnsView(zoomStores(state), *parent);
    view->setSelectedId(QStringLiteral("mockups"));
    return zoomShotPage(view);
}

QWidget *tiles(AppState &state, bool dark)
{
    const NodePtr parent = zoomShotSetUp(state, dark);
    // Taken after the set-up, as the current look follows the dark setting only once that has been
    // flushed.
    const ZoomTileLook look = ZoomTileLook::of(kit_look::current());
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // Equal stretch keeps both columns the same width, whatever the tiles hold.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int cell = 0;
    for (const NodePtr &child : ScreenStores::of(state).board.getChildNodes(parent->id)) {
        auto *tile = new ZoomSubnodeTile(zoomStores(state));
        tile->setInputs(child, *parent, child->id == QLatin1String("mockups"), look);
        // Fills the grid two to a row: cell 4 goes to row 2, column 0, and cell 5 to row 2, column
        // 1.
        grid->addWidget(tile, cell / 2, cell % 2, Qt::AlignTop);
        ++cell;
    }
    // The feedback copy of a drag, as the pointer carries it.
    auto *dragged = new ZoomSubnodeTile(zoomStores(state));
    // Shows the styles child a second time. The loop has left cell one past the last child, so the
    // copy takes the next free place.
    dragged->setInputs(ScreenStores::of(state).board.findNodeById(QStringLiteral("styles")),
                       *parent, false, look);
    dragged->setDragging(true);
    grid->addWidget(dragged, cell / 2, cell % 2, Qt::AlignTop);
    return zoomShotPage(body);
}

// The modal is not open yet when this returns: it opens in a later turn of the event loop, which
// has to run before a picture is taken. The callback keeps a reference to the state, so the state
// must outlive the page.
QWidget *window(AppState &state, bool dark, WindowPicture picture)
{
    zoomShotSetUp(state, dark);
    // Undoes the selection of the mockups that the set-up has made, before the home page is built.
    ScreenStores::of(state).board.selectNode(nullptr);
    const bool german = ScreenStores::of(state).settings.isGerman();
    // A third level under the mockups: the home page's layout in two groups.
    QList<Node> nodes;
    // Copies the nodes out of the board, so the second seeding passes the complete set, the
    // earlier nodes as well as the new ones.
    for (const NodePtr &held : ScreenStores::of(state).board.nodes())
        nodes.append(*held);
    // Unlike the child helper of zoomShotNodes, this one appends the node itself and returns a
    // copy. A change to that copy does not reach the list by itself.
    const auto under = [&](const char *id, const char *parent, const char *de, const char *en,
                           const char *kind, std::optional<QString> group, double order) {
        Node node(QString::fromLatin1(id), zoomShotText(german, de, en), QString::fromLatin1(kind));
        node.parentId = QString::fromLatin1(parent);
        node.groupId = std::move(group);
        node.sortOrder = order;
        node.createdAt = zoomShotDay(-10 + int(order));
        nodes.append(node);
        return node;
    };
    Node home = under("home", "mockups", "Startseite", "Home page", "task", std::nullopt, 0);
    home.body = zoomShotText(german, "Erster Eindruck: **klar** und schnell.",
                             "First impression: **clear** and fast.");
    // Writes the body back into the list. This must happen before the next call of under(), while
    // home is still the last entry.
    nodes.last() = home;
    const QString above = QStringLiteral("group-above");
    const QString below = QStringLiteral("group-below");
    under("hero", "home", "Bühnenbild wählen", "Pick the hero image", "task", above, 0);
    under("claim", "home", "Claim texten", "Write the claim", "task", above, 1);
    under("teasers", "home", "Teaser anordnen", "Arrange the teasers", "task", below, 0);
    under("footer", "home", "Fußzeile", "Footer", "task", below, 1);
    under("ideas", "home", "Ideensammlung", "Collected ideas", "note", std::nullopt, 0);
    board_fixture::seedNodes(ScreenStores::of(state).board, NodeList::fromNodes(nodes));
    ScreenStores::of(state).board.projects().setGroupTitle(
        above, zoomShotText(german, "Oberhalb", "Above the fold"));
    ScreenStores::of(state).board.projects().setGroupTitle(
        below, zoomShotText(german, "Unterhalb", "Below the fold"));

    // The page is also the context object of the timer, so the callback is dropped if the page is
    // deleted first.
    auto *page = new HomePage(state, {});
    // Opened as the program opens it, once the page lies in its window.
    QTimer::singleShot(0, page, [page, picture, &state] {
        const auto find = [&state](const char *id) {
            return ScreenStores::of(state).board.findNodeById(QString::fromLatin1(id));
        };
        page->openZoomViewModal(picture == WindowPicture::goal ? find("goal-q3") : find("launch"));
        // The cast gives null when no window is open or it is of another kind; the page then stays
        // as it is.
        auto *zoom = qobject_cast<ZoomViewModal *>(page->modals().window());
        if (!zoom)
            return;
        ZoomViewModalState &view = zoom->viewState();
        switch (picture) {
        case WindowPicture::depthTwo:
            // The order is the path through the tree: home lies under the mockups, and these lie
            // under the launch opened above.
            view.pushZoom(*find("mockups"));
            view.pushZoom(*find("home"));
            break;
        case WindowPicture::goal:
            // The goal was already chosen when the window was opened, so nothing is left to do.
            break;
        case WindowPicture::creating:
            view.startCreating();
            break;
        case WindowPicture::detail:
            view.startEditing(*find("mockups"));
            break;
        }
    });
    return page;
}

} // namespace zoom_gallery
