/*
 * Builds the statistics views with example data: the velocity section, the goal sidebar and the
 * six insights cards. The three functions at the end share one order: set the mode, flush the
 * settings so that the look is current, put nodes into the board, then create the widgets that
 * read them. The helpers before them make those nodes. All dates are counted back from today, so
 * the pictures keep the same spread whenever they are taken.
 */
#include "screens/statistics_gallery.h"

#include "board/store/board_store.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "statistics/insights_history_cards.h"
#include "statistics/insights_task_cards.h"
#include "statistics/velocity_section.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "zoom/zoom_goal_stats_sidebar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

namespace statistics_gallery {

namespace {

// Gathers the stores that the velocity section and the insights cards take.
StatisticsStores storesOf(AppState &state)
{
    return {ScreenStores::of(state).board, ScreenStores::of(state).capacity,
            ScreenStores::of(state).workspaces, ScreenStores::of(state).accounts,
            ScreenStores::of(state).settings};
}

// The page in the scaffold colour, so that the views are what the picture shows.
QWidget *plainPage()
{
    // A plain QWidget does not paint its own background as a child, so autofill is turned on along
    // with the palette colour. The colour is read here once, so the settings have to be flushed
    // before this is called.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kit_look::current().scaffold);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    return page;
}

// The literals contain umlauts, so they are decoded as UTF-8.
QString text(bool german, const char *de, const char *en)
{
    return QString::fromUtf8(german ? de : en);
}

// Gives a time on a day counted back from today, at 10 o'clock unless told otherwise. Negative
// days lie ahead: daysAgo(-1, 17) is tomorrow at 17.
QDateTime daysAgo(qint64 days, int hour = 10)
{
    return local_calendar::startOfDay(local_calendar::today().addDays(-days)).addSecs(hour * 3600);
}

// Makes one goal and, except for the manual one, ten subtasks. The goal's id has to stay "goal",
// since goalSidebar() looks it up by that.
QList<Node> goalNodes(bool german, GoalPicture picture)
{
    QList<Node> nodes;
    Node goal(QStringLiteral("goal"), text(german, "Umzug vorbereiten", "Prepare the move"),
              QStringLiteral("goal"));
    goal.createdAt = daysAgo(40);
    switch (picture) {
    case GoalPicture::subtasks:
    // Both run from 28 days ago to 28 days ahead, so today is the middle of the period. They
    // differ only in how many subtasks are done.
    case GoalPicture::reached:
        goal.goalMode = QStringLiteral("subtasks");
        goal.goalStart = daysAgo(28);
        goal.goalEnd = daysAgo(-28);
        break;
    case GoalPicture::manual:
        goal.title = text(german, "Spanisch lernen", "Learn Spanish");
        goal.goalMode = QStringLiteral("manual");
        // A manual goal carries its progress itself. Here it is 35, with 20 of the 60 days gone.
        goal.goalCurrent = 35;
        goal.goalStart = daysAgo(20);
        goal.goalEnd = daysAgo(-40);
        break;
    case GoalPicture::overdue:
        goal.title = text(german, "Garten winterfest", "Garden ready for winter");
        goal.goalMode = QStringLiteral("subtasks");
        goal.goalStart = daysAgo(60);
        // The end is 12 days in the past while four of the ten subtasks are still open, which
        // makes the goal overdue.
        goal.goalEnd = daysAgo(12);
        break;
    }
    nodes.append(goal);
    // Progress is typed in for a manual goal, so it gets no subtasks.
    if (picture == GoalPicture::manual)
        return nodes;
    const char *titles[][2] = {
        {"Kartons besorgen", "Get boxes"},           {"Keller ausmisten", "Clear the cellar"},
        {"Nachsendeauftrag", "Forward the mail"},    {"Umzugshelfer fragen", "Ask for helpers"},
        {"Strom ummelden", "Move the power"},        {"Internet kündigen", "Cancel the internet"},
        {"Küche abbauen", "Take the kitchen down"},  {"Transporter mieten", "Rent a van"},
        {"Wohnung übergeben", "Hand the flat over"}, {"Adresse ändern", "Change the address"}};
    // Out of ten subtasks, 10 are done when reached, 6 when overdue and 4 otherwise.
    const int done = picture == GoalPicture::reached ? 10 : picture == GoalPicture::overdue ? 6 : 4;
    for (int i = 0; i < 10; ++i) {
        Node task(QStringLiteral("sub-%1").arg(i), text(german, titles[i][0], titles[i][1]));
        task.goalId = goal.id;
        task.createdAt = daysAgo(30);
        if (i < done) {
            task.status = QStringLiteral("done");
            // Outside the overdue case the finished subtasks are spread by whole-number division.
            // With 4 done the step is 5 and they end 24, 19, 14 and 9 days ago; with 10 done the
            // step is 2, from 24 down to 6 days ago.
            task.completedAt = picture == GoalPicture::overdue ? daysAgo(50 - i * 6)
                                                               : daysAgo(24 - i * (20 / done));
        }
        nodes.append(task);
    }
    return nodes;
}

// The stretch takes the free width, so the panel sits at the right edge. Adding it to the layout
// makes the page its parent.
QWidget *besideBackdrop(QWidget *panel)
{
    QWidget *page = plainPage();
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(panel);
    return page;
}

// Makes an open task created ten days ago with an estimate in minutes. Callers overwrite the
// creation date where it matters.
Node task(const QString &id, const QString &title, qint64 estimate)
{
    Node node(id, title);
    node.estimateMin = estimate;
    node.createdAt = daysAgo(10);
    return node;
}

// Makes the data for the insights cards: open tasks, running and reached goals, finished tasks and
// newly created ones. velocityNodes() starts from the same list, so a change here shows in both
// pictures.
QList<Node> insightsNodes(bool german)
{
    QList<Node> nodes;
    // Open work, two deadlines too close to fit.
    Node report =
        task(QStringLiteral("report"), text(german, "Quartalsbericht", "Quarterly report"), 960);
    // The report takes 960 minutes, or 16 hours, and is due tomorrow; the audit below takes 25
    // hours and is due in three days. Together that is 41 hours.
    report.deadline = daysAgo(-1, 17);
    report.projectId = QStringLiteral("office");
    nodes.append(report);
    Node audit =
        task(QStringLiteral("audit"), text(german, "Audit vorbereiten", "Prepare the audit"), 1500);
    audit.deadline = daysAgo(-3, 17);
    audit.projectId = QStringLiteral("office");
    nodes.append(audit);
    Node offer =
        task(QStringLiteral("offer"), text(german, "Angebot schreiben", "Write the offer"), 120);
    // The three postponed tasks have the counts 4, 2 and 3, so they are all different and not
    // added in sorted order.
    offer.deferCount = 4;
    offer.projectId = QStringLiteral("office");
    nodes.append(offer);
    Node dentist =
        task(QStringLiteral("dentist"), text(german, "Zahnarzt anrufen", "Call the dentist"), 15);
    dentist.deferCount = 2;
    dentist.projectId = QStringLiteral("home");
    nodes.append(dentist);
    Node bike =
        task(QStringLiteral("bike"), text(german, "Fahrrad reparieren", "Fix the bike"), 60);
    bike.deferCount = 3;
    nodes.append(bike);

    Node goal(QStringLiteral("goal-run"),
              text(german, "Halbmarathon laufen", "Run a half marathon"), QStringLiteral("goal"));
    goal.goalMode = QStringLiteral("manual");
    // Progress of 40 with 60 of 80 days gone.
    goal.goalCurrent = 40;
    goal.goalStart = daysAgo(60);
    goal.goalEnd = daysAgo(-20);
    goal.createdAt = daysAgo(60);
    nodes.append(goal);
    Node books(QStringLiteral("goal-books"), text(german, "12 Bücher lesen", "Read 12 books"),
               QStringLiteral("goal"));
    books.goalMode = QStringLiteral("metric");
    // 9 of 12 is 75 percent, with 200 of 260 days gone, about 77 percent.
    books.goalCurrent = 9;
    books.goalTarget = 12;
    books.goalStart = daysAgo(200);
    books.goalEnd = daysAgo(-60);
    books.createdAt = daysAgo(200);
    nodes.append(books);
    for (int i = 0; i < 2; ++i) {
        Node reached(QStringLiteral("reached-%1").arg(i),
                     i == 0 ? text(german, "Steuer erledigt", "Taxes filed")
                            : text(german, "Keller leer", "Cellar cleared"),
                     QStringLiteral("goal"));
        reached.status = QStringLiteral("done");
        // The two reached goals were completed 5 and 14 days ago.
        reached.completedAt = daysAgo(5 + 9 * i);
        nodes.append(reached);
    }

    // Eight weeks of finished work, most of it on time.
    const QStringList projects{QStringLiteral("office"), QStringLiteral("home"),
                               QStringLiteral("sport"), QString()};
    // Each round moves two days closer to today: the first task was finished 50 days ago, the last
    // one day ago. The i % 3 shifts the finish by up to two days, yet creation always stays two to
    // four days before it.
    for (int i = 0; i < 26; ++i) {
        Node done = task(QStringLiteral("done-%1").arg(i), QStringLiteral("Done %1").arg(i),
                         30 + (i % 4) * 25);
        done.status = QStringLiteral("done");
        done.createdAt = daysAgo(54 - i * 2);
        done.completedAt = daysAgo(50 - i * 2 + (i % 3));
        // Every second task has a deadline, 13 in all. Task 2 was finished 48 days ago and due 47
        // days ago, so it is early; task 6 was finished 38 days ago and due 39 days ago, so it is
        // late. Late are 6, 12, 18 and 24, while 4, 16 and 22 finish exactly at the deadline.
        if (i % 2 == 0)
            done.deadline = daysAgo(50 - i * 2 + (i % 5 == 0 ? -2 : 1));
        // The empty fourth name stands for no project, so tasks 3, 7, 11 and so on keep the field
        // unset.
        if (!projects.at(i % 4).isEmpty())
            done.projectId = projects.at(i % 4);
        nodes.append(done);
    }
    for (int i = 0; i < 9; ++i) {
        Node fresh = task(QStringLiteral("new-%1").arg(i), QStringLiteral("New %1").arg(i), 30);
        // Replaces the ten days set by task(), so that the open tasks were created at five-day
        // steps, from today back to 40 days ago.
        fresh.createdAt = daysAgo(i * 5);
        nodes.append(fresh);
    }
    return nodes;
}

// The ids "office", "home" and "sport" are the ones insightsNodes() puts into projectId, so they
// have to stay the same in both places.
void addStatisticsProjects(AppState &state, bool german)
{
    // Kept in memory only: there is no backend behind the pictures.
    ScreenStores::of(state).board.projects().addProject(Project(
        QStringLiteral("office"), text(german, "Büro", "Office"), QStringLiteral("#DB2777")));
    ScreenStores::of(state).board.projects().addProject(Project(
        QStringLiteral("home"), text(german, "Zuhause", "Home"), QStringLiteral("#0EA5E9")));
    ScreenStores::of(state).board.projects().addProject(
        Project(QStringLiteral("sport"), QStringLiteral("Sport"), QStringLiteral("#22C55E")));
}

// Finished work on most past work days of the last ten weeks, about three quarters of a day's
// free time, and yesterday a task without an estimate at the top and one inside a parent.
QList<Node> velocityNodes(bool german)
{
    QList<Node> nodes = insightsNodes(german);
    const char *titles[][2] = {{"Angebot prüfen", "Review the offer"},
                               {"Folien bauen", "Build the slides"},
                               {"Rechnungen buchen", "Book the invoices"},
                               {"Team-Update schreiben", "Write the team update"},
                               {"Vertrag lesen", "Read the contract"}};
    int count = 0;
    for (int ago = 1; ago <= 70; ++ago) {
        const QDate day = local_calendar::today().addDays(-ago);
        // Leaves out weekends and, beyond them, every ninth day counted back (4, 13, 22 and so
        // on), which puts gaps between the work days.
        if (local_calendar::isoWeekday(day) > 5 || ago % 9 == 4)
            continue;
        // Two to four tasks a day, depending on the distance from today.
        const int tasks = 2 + (ago % 3);
        for (int i = 0; i < tasks; ++i) {
            // The estimate varies in steps of 30 but is the same on every run. Yesterday has three
            // tasks of 120, 60 and 150 minutes. Days more than 35 back get 30 minutes less per
            // task, so the older half has less work in it.
            Node done = task(QStringLiteral("velocity-%1").arg(count),
                             text(german, titles[count % 5][0], titles[count % 5][1]),
                             60 + ((ago * 7 + i * 13) % 5) * 30 + (ago > 35 ? -30 : 0));
            done.status = QStringLiteral("done");
            done.createdAt = daysAgo(ago + 3);
            done.completedAt = daysAgo(ago, 11 + i);
            nodes.append(done);
            // Counts across all days, which keeps the ids unique and moves through the five titles
            // in turn.
            ++count;
        }
    }
    // Built without task(), which would have given it an estimate.
    Node loose(QStringLiteral("velocity-loose"),
               text(german, "Paket abholen", "Pick up the parcel"));
    loose.status = QStringLiteral("done");
    loose.createdAt = daysAgo(3);
    loose.completedAt = daysAgo(1, 16);
    nodes.append(loose);
    Node inner(QStringLiteral("velocity-inner"),
               text(german, "Kartons beschriften", "Label the boxes"));
    // "velocity-0" is the first task the loop made, so it belongs to the latest work day:
    // yesterday, or Friday when today is Sunday or Monday.
    inner.parentId = QStringLiteral("velocity-0");
    inner.status = QStringLiteral("done");
    inner.createdAt = daysAgo(3);
    inner.completedAt = daysAgo(1, 17);
    nodes.append(inner);
    return nodes;
}

} // namespace

// With data, projects and nodes are added before the section is created. Without it, the section
// is built on the state as it was handed in.
QWidget *velocityCanvas(AppState &state, bool dark, bool withData)
{
    const bool german = ScreenStores::of(state).settings.isGerman();
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The look the screens read follows the settings at the end of a turn: now.
    ScreenStores::of(state).settings.flushChanges();
    if (withData) {
        addStatisticsProjects(state, german);
        board_fixture::seedNodes(ScreenStores::of(state).board,
                                 NodeList::fromNodes(velocityNodes(german)));
    }
    QWidget *page = plainPage();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // The callback looks the node up again by id when it is called. It holds the state by
    // reference, so the state has to outlive the page.
    column->addWidget(new VelocitySection(storesOf(state), [&state](const Node &node) {
        ScreenStores::of(state).board.selectNode(
            ScreenStores::of(state).board.findNodeById(node.id));
    }));
    return page;
}

QWidget *goalSidebar(AppState &state, bool dark, GoalPicture picture)
{
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The look the screens read follows the settings at the end of a turn: now.
    ScreenStores::of(state).settings.flushChanges();
    board_fixture::seedNodes(
        ScreenStores::of(state).board,
        NodeList::fromNodes(goalNodes(ScreenStores::of(state).settings.isGerman(), picture)));
    // Dereferenced without a test, which relies on goalNodes() putting a node with this id into
    // every variant.
    const NodePtr goal = ScreenStores::of(state).board.findNodeById(QStringLiteral("goal"));
    return besideBackdrop(new ZoomGoalStatsSidebar(ScreenStores::of(state).board, *goal));
}

QWidget *insightsCards(AppState &state, bool dark)
{
    const bool german = ScreenStores::of(state).settings.isGerman();
    ScreenStores::of(state).settings.setDarkMode(dark);
    // The look the screens read follows the settings at the end of a turn: now.
    ScreenStores::of(state).settings.flushChanges();
    addStatisticsProjects(state, german);
    board_fixture::seedNodes(ScreenStores::of(state).board,
                             NodeList::fromNodes(insightsNodes(german)));
    QWidget *page = plainPage();
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(16);
    const auto open = [&state](const Node &node) {
        ScreenStores::of(state).board.selectNode(
            ScreenStores::of(state).board.findNodeById(node.id));
    };
    const StatisticsStores stores = storesOf(state);
    // The cards in the first row get the callback that selects a node on the board; those in the
    // second row take only the stores. Top alignment keeps each card at its own height instead of
    // stretching it to the tallest in its row.
    grid->addWidget(new InsightsOutlookCard(stores, open), 0, 0, Qt::AlignTop);
    grid->addWidget(new InsightsGoalsCard(stores, open), 0, 1, Qt::AlignTop);
    grid->addWidget(new InsightsPostponedCard(stores, open), 0, 2, Qt::AlignTop);
    grid->addWidget(new InsightsFlowCard(stores), 1, 0, Qt::AlignTop);
    grid->addWidget(new InsightsAdherenceCard(stores), 1, 1, Qt::AlignTop);
    grid->addWidget(new InsightsProjectsCard(stores), 1, 2, Qt::AlignTop);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    // Row 2 holds no card and takes the spare height, so both rows of cards stay at the top.
    grid->setRowStretch(2, 1);
    return page;
}

} // namespace statistics_gallery
