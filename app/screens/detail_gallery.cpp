/*
 * Builds the pictures of the detail panel, each as a page with the panel at its right edge.
 * prepare() comes first in each picture: it sets the look, adds the project and seeds the board,
 * after which a node is looked up by id and a DetailSidebar is built on it. Pictures that need
 * other values change a copy of a node, seed the board again and look the node up anew. Dialogs,
 * menus and scrolling need a laid-out panel, so they are queued with a zero timer that runs after
 * the page has been returned. The AppState must therefore outlive the page.
 */
#include "screens/detail_gallery.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "board/store/relations_store.h"
#include "dates/date_picker.h"
#include "detail/detail_comments_section.h"
#include "detail/detail_connected_nodes_section.h"
#include "detail/detail_effort_menu_row.h"
#include "detail/detail_goal_tracker_card.h"
#include "detail/detail_header_block.h"
#include "detail/detail_score_chip.h"
#include "detail/detail_sidebar.h"
#include "detail/detail_subnodes_section.h"
#include "detail/goal_task_link_dialog.h"
#include "detail/maybe_prompt_remove_parent_duration.h"
#include "detail/show_postpone_dialog.h"
#include "detail/show_postpone_relevance_dialog.h"
#include "detail/toggle_done_with_prompt.h"
#include "editing/ui_inline_edit_row.h"
#include "editing/ui_inline_title.h"
#include "look/kit_look_provider.h"
#include "messages/state_messages.h"
#include "notes/notes_store.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace detail_gallery {

// Filled by position, so the order here must follow the fields of DetailStores.
DetailStores detailStores(AppState &state)
{
    const ScreenStores stores = ScreenStores::of(state);
    return {stores.board,
            stores.relations,
            stores.notes,
            stores.settings,
            stores.messages,
            nullptr,
            [stores](QWidget *window) {
                // Runs only when the panel asks for its files, with the window known by then. The
                // lambda holds its own copy of the store bundle, because the local one is gone at
                // that point.
                return StoreFiles::of(stores.notes, stores.messages, stores.urlOpener, stores.files)
                    .context(window);
            },
            &StoreNoteImages::of(stores.notes, stores.messages, stores.urlOpener, stores.files)};
}

namespace {

// The board's place, left plain so the panel is what the picture shows.
class Backdrop : public QWidget
{
protected:
    // The colour is read at each paint, not kept, so the backdrop takes the look that is current
    // when it is drawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kit_look::current().scaffold);
    }
};

// The nodes hang together by id: year holds finance, finance holds tax, link, photo and notice,
// and tax holds receipts. The goal stands apart from that tree; tax and rates point to it through
// goalId. The pictures look nodes up by these ids, so renaming one here breaks the lookups below.
// Dates are counted from the domain clock, which keeps their distance from today the same on any
// day.
QList<Node> detailFixtureNodes(bool german)
{
    const QDateTime now = DomainClock::now();
    // Both languages are written as UTF-8 literals, so umlauts and dashes survive the conversion.
    const auto text = [german](const char *de, const char *en) {
        return QString::fromUtf8(german ? de : en);
    };
    QList<Node> nodes;
    Node year(QStringLiteral("year"), text("Jahresabschluss 2026", "Year-end closing 2026"));
    nodes.append(year);
    Node finance(QStringLiteral("finance"), text("Finanzen ordnen", "Sort the finances"));
    finance.parentId = year.id;
    nodes.append(finance);
    Node goal(QStringLiteral("goal"), text("Schuldenfrei bis Sommer", "Debt-free by summer"),
              QStringLiteral("goal"));
    goal.goalMode = QStringLiteral("subtasks");
    // The goal is under way: 20 of its 110 days have passed.
    goal.goalStart = now.addDays(-20);
    goal.goalEnd = now.addDays(90);
    // Must match the id of the project that prepare() adds.
    goal.projectId = QStringLiteral("office");
    goal.stars = 2;
    goal.body = text("Jeden Monat eine Rate **extra** zahlen.",
                     "Pay one **extra** instalment every month.");
    nodes.append(goal);
    Node tax(QStringLiteral("tax"), text("Steuererklärung abgeben", "File the tax return"));
    // Several pictures open this task, so it carries many properties at once: a start tomorrow, a
    // deadline a day later, an estimate, one postponement and a yearly repeat. editor() overrides
    // some of them for its variants.
    tax.parentId = finance.id;
    tax.projectId = QStringLiteral("office");
    tax.goalId = goal.id;
    tax.stars = 2;
    tax.deadline = now.addDays(2);
    tax.reminderDays = 1;
    tax.dueDate = now.addDays(1);
    tax.hardStart = true;
    tax.estimateMin = 90;
    tax.deferCount = 1;
    tax.recurrenceFreq = QStringLiteral("yearly");
    tax.body =
        text("Belege aus dem **Ordner** nehmen:\n- Spendenquittungen\n- Handwerkerrechnungen",
             "Take the receipts from the **folder**:\n- Donation receipts\n- Repair bills");
    nodes.append(tax);
    Node receipts(QStringLiteral("receipts"), text("Belege sammeln", "Collect the receipts"));
    receipts.parentId = tax.id;
    // question() passes the same 30 minutes and this node's id when it asks about the parent's
    // duration; keep them in step.
    receipts.estimateMin = 30;
    receipts.dueDate = now;
    nodes.append(receipts);
    Node link(QStringLiteral("link"), text("Elster-Anleitung", "Filing guide"),
              QStringLiteral("link"));
    // A link node keeps its target in the body.
    link.body = QStringLiteral("https://wexo.app/docs/steuer");
    link.parentId = finance.id;
    nodes.append(link);
    Node rates(QStringLiteral("rates"), text("Kredit umschulden", "Refinance the loan"));
    rates.goalId = goal.id;
    rates.estimateMin = 60;
    rates.deadline = now.addDays(14);
    nodes.append(rates);
    Node photo(QStringLiteral("photo"), text("Foto der Quittung", "Photo of the receipt"),
               QStringLiteral("file"));
    photo.fileName = QStringLiteral("quittung-werkstatt.png");
    photo.filePath = QStringLiteral("ws/photo/quittung-werkstatt-1.png");
    // 1800 KiB; the PDF below has 246 KiB.
    photo.fileSize = 1843200;
    photo.parentId = finance.id;
    nodes.append(photo);
    Node notice(QStringLiteral("notice"), text("Steuerbescheid", "Tax assessment"),
                QStringLiteral("file"));
    notice.fileName = text("Steuerbescheid 2025 – Finanzamt Mitte, endgültige Fassung.pdf",
                           "Tax assessment 2025 – central tax office, final version.pdf");
    notice.filePath = QStringLiteral("ws/notice/steuerbescheid-1.pdf");
    notice.fileSize = 251904;
    notice.parentId = finance.id;
    nodes.append(notice);
    return nodes;
}

// The project's name and the node texts are picked by the language the settings hold at this
// moment, so the language has to be set before this call. Calling it again on the same state seeds
// the whole node list afresh, which drops changes made to the nodes by an earlier picture.
void prepare(AppState &state, bool dark)
{
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The write is refused without a backend; the list is what the picture needs.
    ScreenStores::of(state).board.projects().addProject(
        Project(QStringLiteral("office"),
                ScreenStores::of(state).settings.isGerman() ? QStringLiteral("Büro")
                                                            : QStringLiteral("Office"),
                QStringLiteral("#DB2777")));
    board_fixture::seedNodes(
        ScreenStores::of(state).board,
        NodeList::fromNodes(detailFixtureNodes(ScreenStores::of(state).settings.isGerman())));
    // The panel is built from the kit's look: it follows the mode set above now, not a turn later.
    ScreenStores::of(state).settings.flushChanges();
}

// The layout makes the panel a child of the page, so the caller owns one widget and deletes both
// with it. The stretch takes the spare width and pushes the panel to the right.
QWidget *beside(QWidget *panel)
{
    auto *page = new Backdrop;
    page->setObjectName(QStringLiteral("page"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(panel);
    return page;
}

// The id must belong to a fixture node, and the lookup has to follow prepare(), which puts the
// nodes on the board.
QWidget *panelFor(AppState &state, bool dark, const QString &id)
{
    prepare(state, dark);
    DetailSidebar::Inputs inputs;
    inputs.node = ScreenStores::of(state).board.findNodeById(id);
    return beside(new DetailSidebar(detailStores(state), inputs));
}

// Shows the goal with its progress measured in another way than by subtasks. The changed goal goes
// through the board instead of straight into the panel, so the panel and its stores see the same
// values.
QWidget *detailGoalInMode(AppState &state, bool dark, const QString &mode)
{
    prepare(state, dark);
    // A copy, since the board's own node is not to be changed in place.
    Node goal = *ScreenStores::of(state).board.findNodeById(QStringLiteral("goal"));
    goal.goalMode = mode;
    if (mode == QLatin1String("manual")) {
        goal.goalCurrent = 35;
    } else {
        // 12.5 of 40 km is a progress of 31.25 percent.
        goal.goalCurrent = 12.5;
        goal.goalTarget = 40;
        goal.goalUnit = QStringLiteral("km");
    }
    QList<Node> nodes;
    // Each other node is copied as it is and the order is kept; only the goal is swapped.
    for (const NodePtr &node : ScreenStores::of(state).board.nodes())
        nodes.append(node->id == goal.id ? goal : *node);
    board_fixture::seedNodes(ScreenStores::of(state).board, NodeList::fromNodes(nodes));
    DetailSidebar::Inputs inputs;
    // Looked up again, because the node found before the seeding still has the old mode.
    inputs.node = ScreenStores::of(state).board.findNodeById(goal.id);
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    // The editor of a fresh panel is closed, so one toggle opens it. Both modes use the same key.
    panel->goalCard()->toggleEditor(DetailGoalTrackerModel::valueKey);
    return beside(panel);
}

// Only the pointer to the addresses is passed on, so the caller must keep them alive as long as
// the page. The other calls of the file context stay null.
QWidget *detailFilePanel(AppState &state, bool dark, const QString &id, FileAddresses &addresses)
{
    prepare(state, dark);
    DetailSidebar::Inputs inputs;
    inputs.node = ScreenStores::of(state).board.findNodeById(id);
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    panel->setFileContext(NodeFileCalls{nullptr, nullptr, nullptr, &addresses, nullptr});
    return beside(panel);
}

} // namespace

QWidget *task(AppState &state, bool dark)
{
    return panelFor(state, dark, QStringLiteral("tax"));
}

QWidget *titleEditing(AppState &state, bool dark)
{
    prepare(state, dark);
    DetailSidebar::Inputs inputs;
    inputs.node = ScreenStores::of(state).board.findNodeById(QStringLiteral("tax"));
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    // Started at once, without a timer, as it opens no window that has to be placed.
    panel->headerBlock()->title()->start();
    return beside(panel);
}

QWidget *link(AppState &state, bool dark)
{
    return panelFor(state, dark, QStringLiteral("link"));
}

QWidget *goal(AppState &state, bool dark)
{
    return panelFor(state, dark, QStringLiteral("goal"));
}

QWidget *goalManual(AppState &state, bool dark)
{
    return detailGoalInMode(state, dark, QStringLiteral("manual"));
}

QWidget *goalMetric(AppState &state, bool dark)
{
    return detailGoalInMode(state, dark, QStringLiteral("metric"));
}

QWidget *fileImage(AppState &state, bool dark, FileAddresses &addresses)
{
    return detailFilePanel(state, dark, QStringLiteral("photo"), addresses);
}

QWidget *filePdf(AppState &state, bool dark, FileAddresses &addresses)
{
    return detailFilePanel(state, dark, QStringLiteral("notice"), addresses);
}

namespace {

// Relations and comments of the finances, so the lower sections have something to show.
void withRelationsAndComments(AppState &state)
{
    // Finance stands on both sides of a "blocks" edge: it blocks rates and is blocked by receipts.
    // With the "related" edge to year, the list shows three different kinds of entry.
    ScreenStores::of(state).relations.setLoadedEdges(
        {Edge(QStringLiteral("finance"), QStringLiteral("rates"), QStringLiteral("blocks")),
         Edge(QStringLiteral("receipts"), QStringLiteral("finance"), QStringLiteral("blocks")),
         Edge(QStringLiteral("finance"), QStringLiteral("year"), QStringLiteral("related"))});
    const bool german = ScreenStores::of(state).settings.isGerman();
    const QDateTime now = DomainClock::now();
    NodeComment first(QStringLiteral("comm-1"), QStringLiteral("ws"), QStringLiteral("finance"),
                      german ? QStringLiteral("Kontoauszüge liegen im Ordner.")
                             : QStringLiteral("The bank statements are in the folder."),
                      now.addDays(-3), now.addDays(-3));
    first.authorName = QStringLiteral("Anna Weber");
    // Its two times lie 40 minutes apart, while those of the first comment are equal.
    NodeComment second(QStringLiteral("comm-2"), QStringLiteral("ws"), QStringLiteral("finance"),
                       german ? QStringLiteral("Bis Freitag erledigen?")
                              : QStringLiteral("Done by Friday?"),
                       now.addSecs(-3600), now.addSecs(-1200));
    second.authorName = QStringLiteral("Jonas");
    ScreenStores::of(state).relations.setLoadedComments({first, second});
}

// The panel scrolled down to its lists, once it is laid out.
DetailSidebar *sectionsPanel(AppState &state, const QString &id)
{
    DetailSidebar::Inputs inputs;
    inputs.node = ScreenStores::of(state).board.findNodeById(id);
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    // The panel is the timer's context, so the call is dropped if the panel is deleted before it
    // runs.
    QTimer::singleShot(0, panel, [panel] {
        const QWidget *lists = panel->subnodesSection();
        // Measures the section's top within the scrolled content and stops 8 pixels above it: a
        // top at 600 gives a scroll value of 592. The scroll bar clamps values outside its range,
        // so a short panel simply stays where it is.
        panel->body()->verticalScrollBar()->setValue(
            lists->mapTo(panel->body()->widget(), QPoint()).y() - 8);
    });
    return panel;
}

} // namespace

QWidget *sections(AppState &state, bool dark)
{
    prepare(state, dark);
    // Loaded before the panel is built, so its lists and the comment edited below are there from
    // the start.
    withRelationsAndComments(state);
    DetailSidebar *panel = sectionsPanel(state, QStringLiteral("finance"));
    panel->commentsSection()->startEdit(QStringLiteral("comm-2"));
    return beside(panel);
}

QWidget *goalTasks(AppState &state, bool dark)
{
    prepare(state, dark);
    // The tasks listed here are tax and rates, the nodes whose goalId names this goal.
    return beside(sectionsPanel(state, QStringLiteral("goal")));
}

QWidget *goalLinkDialog(AppState &state, bool dark)
{
    prepare(state, dark);
    const NodePtr goal = ScreenStores::of(state).board.findNodeById(QStringLiteral("goal"));
    auto *panel = sectionsPanel(state, goal->id);
    QWidget *page = beside(panel);
    // Queued behind the scrolling that sectionsPanel() has already posted. The node is captured by
    // value and the state by reference, so the state has to be alive when the timer fires.
    QTimer::singleShot(0, panel, [panel, &state, goal] {
        goal_task_link_dialog::showGoalTaskLinkDialog(panel, ScreenStores::of(state).board, *goal);
    });
    return page;
}

QWidget *nodePicker(AppState &state, bool dark)
{
    prepare(state, dark);
    withRelationsAndComments(state);
    DetailSidebar *panel = sectionsPanel(state, QStringLiteral("finance"));
    QWidget *page = beside(panel);
    // Waits for the event loop, so the picker opens over a panel that already has its place in the
    // window.
    QTimer::singleShot(0, panel, [panel] { panel->connectionsSection()->openAddConnection(); });
    return page;
}

QWidget *scoreDialog(AppState &state, bool dark)
{
    prepare(state, dark);
    DetailSidebar::Inputs inputs;
    inputs.node = ScreenStores::of(state).board.findNodeById(QStringLiteral("tax"));
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    QWidget *page = beside(panel);
    // Opened as a tap opens it, once the panel lies in the window.
    QTimer::singleShot(0, panel, [panel] { panel->scoreChip()->openDialog(); });
    return page;
}

QWidget *datePicker(AppState &state, bool dark)
{
    prepare(state, dark);
    DetailSidebar::Inputs inputs;
    inputs.node = ScreenStores::of(state).board.findNodeById(QStringLiteral("tax"));
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    QWidget *page = beside(panel);
    // The deadline row's picker, over the panel.
    const DatePickRequest request = DetailSidebarModel::deadlineRequest(
        *inputs.node, DomainClock::now().date(),
        Translator(ScreenStores::of(state).settings.isGerman()));
    QTimer::singleShot(
        0, panel, [panel, request] { CalendarDatePicker::shared().pickDate(panel, request, {}); });
    return page;
}

// The name must be one of "work", "reminder", "effort" and "repeat". The first chain prepares the
// data for that editor, the second half opens it: three of them inside the panel, the effort menu
// as a picture laid over the page.
QWidget *editor(AppState &state, bool dark, const QString &which)
{
    prepare(state, dark);
    const NodePtr held = ScreenStores::of(state).board.findNodeById(QStringLiteral("tax"));
    Node tax = *held;
    if (which == QLatin1String("work")) {
        tax.deferCount = 2;
    } else if (which == QLatin1String("reminder")) {
        // The one variant that changes a setting and leaves the task as it was seeded.
        ScreenStores::of(state).settings.features().setEmailTaskReminders(false);
    } else if (which == QLatin1String("effort")) {
        tax.estimateMin = 50;
    } else {
        tax.recurrenceFreq = QStringLiteral("weekly");
        tax.recurrenceInterval = 2;
        // With a step of two weeks, 120 days leave room for eight repeats, the last after 112
        // days.
        tax.recurrenceUntil = local_calendar::startOfDay(DomainClock::now().date().addDays(120));
    }
    // The whole list is seeded again with the changed task in its old position, so the tree around
    // it stays intact.
    QList<Node> nodes = ScreenStores::of(state).board.nodes().toNodes();
    for (Node &node : nodes)
        if (node.id == tax.id)
            node = tax;
    board_fixture::seedNodes(ScreenStores::of(state).board, NodeList::fromNodes(nodes));
    DetailSidebar::Inputs inputs;
    // The pointer held above is from before the seeding and lacks the changes, hence the second
    // lookup.
    inputs.node = ScreenStores::of(state).board.findNodeById(tax.id);
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    QWidget *page = beside(panel);
    if (which != QLatin1String("effort")) {
        panel->openEditor(which == QLatin1String("repeat")     ? DetailSidebarModel::repeatKey
                          : which == QLatin1String("reminder") ? DetailSidebarModel::reminderKey
                                                               : DetailSidebarModel::workKey);
        return page;
    }
    // The menu pops up as a window of its own: its picture is laid into the page where it shows,
    // so the page's picture holds it.
    QTimer::singleShot(0, panel, [panel, page] {
        DetailEffortMenuRow *row = panel->effortRow();
        QMenu *menu = row->makeMenu();
        // Without a menu there is nothing to picture, and the page stays as it is.
        if (!menu)
            return;
        // In the page's coordinates, just below the row's line. The same point serves the menu,
        // mapped to the screen, and the label, which is a child of the page.
        const QPoint at = row->row()->mapTo(
            page, QPoint(DetailEffortMenuRow::menuShift, row->row()->line()->height()));
        // popup() returns at once where exec() would wait for a choice, so the picture can be
        // taken in the same turn.
        menu->popup(page->mapToGlobal(at));
        auto *shot = new QLabel(page);
        shot->setPixmap(menu->grab());
        shot->adjustSize();
        shot->move(at);
        // A child added to a page that is already visible stays hidden until it is shown.
        shot->show();
        // Closed only after the grab; the label keeps the pixmap.
        menu->close();
    });
    return page;
}

// Each question is asked over the panel of the tax task. A name other than the first three leads
// to the question about the parent's duration.
QWidget *question(AppState &state, bool dark, const QString &which)
{
    prepare(state, dark);
    DetailSidebar::Inputs inputs;
    inputs.node = ScreenStores::of(state).board.findNodeById(QStringLiteral("tax"));
    auto *panel = new DetailSidebar(detailStores(state), inputs);
    QWidget *page = beside(panel);
    // Copied, because the inputs are gone when the timer fires; the name is captured by value for
    // the same reason.
    const Node tax = *inputs.node;
    // Asked as the panel asks, once it lies in the window.
    QTimer::singleShot(0, panel, [&state, panel, tax, which] {
        const bool german = ScreenStores::of(state).settings.isGerman();
        const auto t = [german](const char *key, const AppTranslations::Args &args = {}) {
            return AppTranslations::t(QString::fromLatin1(key), german, args);
        };
        if (which == QLatin1String("complete-parent")) {
            // The texts are resolved here from their keys, with the task's title filled into the
            // description; the other questions are given no texts from here.
            toggle_done_with_prompt::askDoneCascade(
                panel, WindowPrompter::shared(),
                QColor::fromRgba(ScreenStores::of(state).settings.primaryAccentColor()),
                t("prompt_complete_parent_title"),
                t("prompt_complete_parent_desc", {{QStringLiteral("title"), tax.title}}),
                t("prompt_complete_parent_confirm"), t("prompt_complete_parent_keep"));
        } else if (which == QLatin1String("postpone")) {
            show_postpone_dialog::showPostponeDialog(panel, ScreenStores::of(state).board, tax);
        } else if (which == QLatin1String("relevance")) {
            show_postpone_relevance_dialog::showPostponeRelevanceDialog(panel);
        } else {
            // Here tax is the parent, with 90 minutes of its own, and receipts the child with 30.
            maybe_prompt_remove_parent_duration::maybePromptRemoveParentDuration(
                ScreenStores::of(state).board, panel, 30, tax, QStringLiteral("receipts"));
        }
    });
    return page;
}

} // namespace detail_gallery
