/*
 * Builds four sample pages of the task list and the completed-tasks panel from one set of made-up
 * tasks. Each entry function first runs fillList, which puts the look into the settings and the
 * tasks and projects into the board store. It then sets its filters, if it has any, and builds the
 * widgets last, over the stores of the same state. The order matters because the backdrop reads
 * its colour a single time, while it is being built. The stores belong to the state passed in, so
 * the state has to outlive the returned page.
 */
#include "screens/list_gallery.h"

#include "board/store/board_store.h"
#include "home/completed/completed_tasks_sidebar.h"
#include "home/list/task_classic_list_view.h"
#include "home/list/task_list_sort_menu.h"
#include "home/list/task_list_status_segments.h"
#include "look/kit_look_provider.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace list_gallery {

namespace {

// A page in the background colour of the look, behind the list and the panel.
QWidget *listBackdrop()
{
    // The colour is copied into the palette here and does not follow a later change of look, so
    // fillList has to run first. A plain child widget paints its palette's window colour only with
    // autoFillBackground on.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kit_look::current().scaffold);
    page->setPalette(palette);
    return page;
}

QList<Node> listFixtureNodes(bool german)
{
    // Read once, so that all dates below are offsets from the same instant and the tasks stay
    // equally overdue or upcoming whenever the page is built.
    const QDateTime now = DomainClock::now();
    const auto text = [german](const char *de, const char *en) {
        return QString::fromUtf8(german ? de : en);
    };
    QList<Node> nodes;
    // Returns a reference into the list, and the next append may move the elements. Finish setting
    // up one node before adding another, as the code below does.
    const auto add = [&](const char *id, const char *de, const char *en, int createdDaysAgo,
                         const std::optional<QString> &parent = std::nullopt) -> Node & {
        Node node(QString::fromLatin1(id), text(de, en));
        node.createdAt = now.addDays(-createdDaysAgo);
        node.parentId = parent;
        nodes.append(node);
        return nodes.last();
    };
    Node &tax = add("tax", "Umsatzsteuer-Voranmeldung", "VAT return", 12);
    tax.deadline = now.addDays(-1);
    tax.estimateMin = 90;
    tax.stars = 2;
    tax.projectId = QStringLiteral("office");
    Node &invoice = add("invoice", "Rechnung März schreiben", "Write the March invoice", 40);
    invoice.deadline = now.addDays(-3);
    invoice.estimateMin = 30;
    Node &offer = add("offer", "Angebot für Lena fertigstellen", "Finish the offer for Lena", 3);
    offer.projectId = QStringLiteral("clients");
    offer.estimateMin = 45;
    offer.stars = 3;
    // The two dates differ on purpose of the data: the deadline is today while dueDate was
    // yesterday.
    offer.deadline = now;
    offer.dueDate = now.addDays(-1);
    Node &gym = add("gym", "Training", "Workout", 60);
    gym.recurrenceFreq = QStringLiteral("weekly");
    gym.estimateMin = 60;
    gym.dueDate = now;
    Node &move = add("move", "Umzug vorbereiten", "Prepare the move", 45);
    move.dueDate = now.addDays(1);
    // The link to the parent is by id, so the string must equal the id given to "move" above. Of
    // its two children this one stays open and the next is done.
    add("boxes", "Kartons bestellen", "Order boxes", 5, QStringLiteral("move")).estimateMin = 20;
    Node &mail = add("mail", "Nachsendeauftrag stellen", "Set up mail forwarding", 5,
                     QStringLiteral("move"));
    mail.estimateMin = 15;
    mail.status = QStringLiteral("done");
    Node &goal = add("goal", "10 Kunden gewinnen", "Win 10 clients", 20);
    goal.kind = QStringLiteral("goal");
    goal.facets = {QStringLiteral("goal")};
    goal.deadline = now.addDays(30);
    goal.projectId = QStringLiteral("clients");
    Node &site = add("site", "Webseite überarbeiten", "Rework the website", 90);
    site.estimateMin = 120;
    site.stars = 1;
    add("call", "Anna zurückrufen", "Call Anna back", 2).estimateMin = 10;
    Node &read = add("read", "Artikel lesen", "Read the article", 35);
    read.body = text("Über Planung in kleinen Schritten.", "On planning in small steps.");
    // Adds a finished task, created 10 days ago. Keep hoursAgo below 240, or the task would be
    // completed before it was created; the largest value used, 200, is 8 days and 8 hours back.
    const auto done = [&](const char *id, const char *de, const char *en, qint64 hoursAgo,
                          const char *areaDe = nullptr, const char *areaEn = nullptr) -> Node & {
        Node &node = add(id, de, en, 10);
        node.status = QStringLiteral("done");
        node.completedAt = now.addSecs(-3600 * hoursAgo);
        // Without a German area name the node keeps its default area. Pass both names or neither,
        // since this test looks at the German one alone.
        if (areaDe)
            node.area = text(areaDe, areaEn);
        return node;
    };
    done("plants", "Pflanzen gießen", "Water the plants", 1);
    // Among the completed tasks, this is the one whose text contains "Lena", and it does so in the
    // body, not the title. The search typed in completed() depends on that word in both languages.
    done("receipts", "Belege sortieren", "Sort the receipts", 20, "Finanzen", "Finances").body =
        text("Alle Belege für die Rechnung an Lena.", "All receipts for the invoice to Lena.");
    done("dentist", "Zahnarzttermin ausmachen", "Book the dentist", 80);
    Node &link = done("article", "Artikel über Rechnungen", "Article on invoices", 200);
    link.kind = QStringLiteral("link");
    return nodes;
}

void fillList(AppState &state, bool dark)
{
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The look the screens read follows the settings at the end of a turn: now.
    ScreenStores::of(state).settings.flushChanges();
    const bool german = ScreenStores::of(state).settings.isGerman();
    board_fixture::seedNodes(ScreenStores::of(state).board,
                             NodeList::fromNodes(listFixtureNodes(german)));
    // The ids here and in the next call match the projectId values of the sample tasks.
    ScreenStores::of(state).board.projects().addProject(Project(
        QStringLiteral("clients"), german ? QStringLiteral("Kunden") : QStringLiteral("Clients"),
        QStringLiteral("#0284C7")));
    ScreenStores::of(state).board.projects().addProject(
        Project(QStringLiteral("office"), QStringLiteral("Büro"), QStringLiteral("#DB2777")));
}

QWidget *listPage(AppState &state)
{
    QWidget *page = listBackdrop();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(20, 0, 20, 0);
    controls->addWidget(new TaskListStatusSegments(ScreenStores::of(state).board));
    controls->addStretch(1);
    controls->addWidget(new TaskListSortMenu(ScreenStores::of(state).board));
    column->addLayout(controls);
    // The stretch factor of 1 gives the list the height that the row of controls leaves over. The
    // segments, the sort menu and the list share one board store.
    column->addWidget(new TaskClassicListView(ScreenStores::of(state).board,
                                              ScreenStores::of(state).settings, {}),
                      1);
    return page;
}

} // namespace

QWidget *grouped(AppState &state, bool dark)
{
    fillList(state, dark);
    return listPage(state);
}

QWidget *review(AppState &state, bool dark)
{
    fillList(state, dark);
    // Set before the widgets exist, so they are built with the mode already on. The open sample
    // tasks are between 2 days ("call") and 90 days ("site") old, which gives the mode something
    // to drop and something to keep.
    ScreenStores::of(state).filters.setListReviewAging(true);
    return listPage(state);
}

QWidget *empty(AppState &state, bool dark)
{
    fillList(state, dark);
    // No goal is due today.
    ScreenStores::of(state).filters.setFacetFilter(QStringLiteral("goal"));
    // Works together with the facet filter: "goal" is the one task given that facet here, and its
    // deadline lies 30 days ahead.
    ScreenStores::of(state).filters.setListStatusFilter(QStringLiteral("due_soon"));
    return listPage(state);
}

QWidget *completed(AppState &state, bool dark)
{
    fillList(state, dark);
    QWidget *page = listBackdrop();
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    CompletedTasksSidebar::Inputs inputs;
    // Asks the store anew on each call instead of holding a fixed list. It captures the state by
    // reference, so the panel must not call it after the state is gone.
    inputs.completedTasks = [&state] {
        return ScreenStores::of(state).board.completion().completedTasks();
    };
    const ScreenStores stores = ScreenStores::of(state);
    // A picture: nothing changes under the panel.
    auto *panel = new CompletedTasksSidebar(stores.board, stores.settings, stores.board, inputs);
    // Typed through the field itself, after construction, so the panel gets the text by the
    // field's change signal, as with real input.
    panel->searchField()->setText(QStringLiteral("lena"));
    row->addWidget(panel);
    return page;
}

} // namespace list_gallery
