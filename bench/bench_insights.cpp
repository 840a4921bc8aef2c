// The statistics views over a year of work: 10,000 nodes on the board and 3,000 finished tasks
// that left it. Times each insights card's rebuild after a change (its values worked out anew)
// and its repaint, and the goal burn-up chart's repaint under a moving pointer over a 365-day
// window. Prints the median of several runs of each.
//
//   QT_QPA_PLATFORM=offscreen bench_insights

#include "app_state/app_state.h"
#include "bench_setup.h"
#include "bench_timing.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "settings/store/settings_store.h"
#include "statistics/insights_history_cards.h"
#include "statistics/insights_parts.h"
#include "statistics/insights_task_cards.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "zoom/zoom_goal_burnup_chart.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using bench_timing::medianMs;
using bench_timing::report;

// A negative count gives a day ahead: daysAgo(-165) is 165 days from today. Every time in the data
// set is built here, so two calls with the same count on the same day give the same moment.
QDateTime daysAgo(qint64 days)
{
    // The ten hours are counted from the start of the local day, which keeps the time well away
    // from midnight; on a day when the clocks change it may read 9 or 11 o'clock.
    return local_calendar::startOfDay(local_calendar::today().addDays(-days)).addSecs(10 * 3600);
}

// A year of work: open tasks with deadlines and estimates, finished tasks spread over the
// year, postponed tasks, 20 goals with their subtasks, nine projects. The first `gone` finished
// tasks are those that leave the board.
QList<Node> yearOfWork(int gone)
{
    QList<Node> nodes;
    for (int i = 0; i < 13000; ++i) {
        Node node(QStringLiteral("n%1").arg(i), QStringLiteral("Task %1").arg(i));
        node.projectId = QStringLiteral("p%1").arg(i % 9);
        node.estimateMin = 15 + (i % 8) * 15;
        // The remainder runs from 0 to 364, so creation falls 1 to 365 days back. As 7 and 365
        // share no factor, the tasks spread evenly over all those days.
        node.createdAt = daysAgo(365 - (i * 7) % 365);
        // Below `gone` every task is finished and no goal is added between them, so the first
        // `gone` entries of the list are exactly the leavers. Above it, every third task is
        // finished too and stays.
        if (i < gone || i % 3 == 0) {
            node.status = QStringLiteral("done");
            node.completedAt = daysAgo((i * 13) % 365);
            // The deadline lies i % 5 - 1 days after completion, from one day before it to three
            // days after. Task 10 is finished 130 days ago and was due 131 days ago, a day late;
            // task 2 is finished 26 days ago and was due 25 days ago, a day early.
            if (i % 2 == 0)
                node.deadline = daysAgo((i * 13) % 365 - (i % 5) + 1);
        } else {
            // Open deadlines run from today to 59 days ahead, so none lies on an earlier day.
            if (i % 11 == 0)
                node.deadline = daysAgo(-(i % 60));
            node.deferCount = i % 7;
            if (i % 500 == 0) {
                Node goal(QStringLiteral("g%1").arg(i), QStringLiteral("Goal %1").arg(i),
                          QStringLiteral("goal"));
                goal.goalMode = QStringLiteral("subtasks");
                // 200 days back and 165 ahead make a window of 365 days, with today inside it.
                goal.goalStart = daysAgo(200);
                goal.goalEnd = daysAgo(-165);
                nodes.append(goal);
            }
            if (i % 5 == 0)
                node.goalId = QStringLiteral("g%1").arg(i - i % 500);
        }
        nodes.append(node);
    }
    return nodes;
}

void paintInto(QWidget &widget, QImage &image)
{
    // The image is reused between runs and render() draws over what is there, so without the
    // clearing translucent pixels would build up from one run to the next. The clearing counts in
    // the measured time.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget.render(&painter);
}

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);

    bench_setup::StatisticsState statistics;
    AppState &state = statistics.state;
    const StatisticsStores &stores = statistics.stores;
    constexpr int gone = 3000;
    const QList<Node> all = bench_setup::seedWithLeavers(state, yearOfWork(gone), gone);
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(all));
    std::printf("nodes %lld, tombstones %lld\n", qint64(state.board().nodes().size()),
                qint64(state.board().completionTombstones().size()));

    // The cards that list tasks need a callback for opening one; nothing is opened here, so it
    // does nothing.
    const auto openTask = [](const Node &) {};
    std::vector<std::pair<const char *, std::unique_ptr<InsightsCard>>> cards;
    cards.emplace_back("outlook", std::make_unique<InsightsOutlookCard>(stores, openTask));
    cards.emplace_back("goals", std::make_unique<InsightsGoalsCard>(stores, openTask));
    cards.emplace_back("postponed", std::make_unique<InsightsPostponedCard>(stores, openTask));
    cards.emplace_back("flow", std::make_unique<InsightsFlowCard>(stores));
    cards.emplace_back("adherence", std::make_unique<InsightsAdherenceCard>(stores));
    cards.emplace_back("projects", std::make_unique<InsightsProjectsCard>(stores));

    const KitLook &kit = statistics.look.look();
    // These run the calculations alone, without a card, and drop the results. The lambdas hold
    // references to locals of main, so they must not outlive it.
    const std::vector<std::pair<const char *, std::function<void()>>> values{
        {"values: outlook",
         [&] { insights_parts::outlookValues(state.capacity().outlook(), kit); }},
        {"values: goals", [&] { insights_parts::goalsValues(state.board(), kit); }},
        {"values: postponed", [&] { insights_parts::postponedValues(state.board(), kit); }},
        {"values: flow",
         [&] { insights_parts::flowValues(insights_parts::flowWeeksOf(state.board()), 72, kit); }},
        {"values: adherence",
         [&] { insights_parts::adherenceValues(insights_parts::adherenceOf(state.board()), kit); }},
        {"values: projects", [&] {
             insights_parts::projectValues(insights_parts::projectTimeOf(state.board()),
                                           state.board(), kit);
         }}};
    for (const auto &[name, run] : values)
        report(name, medianMs(5, run));
    // Main never enters the event loop, so each run flushes the board and then the state itself,
    // to have the work fall inside the measured time.
    report("all six rebuilt after one change", medianMs(5, [&] {
               state.board().notify(StateAspect::Nodes | StateAspect::Velocity |
                                    StateAspect::Capacity);
               state.board().flushChanges();
               state.flushChanges();
           }));
    for (auto &[name, card] : cards) {
        card->resize(380, card->sizeHint().height());
        // Allocated outside the timed lambda, so that only clearing and painting are measured.
        QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
        const QByteArray repaint = QByteArray("repaint: ") + name;
        report(repaint.constData(), medianMs(21, [&] { paintInto(*card, image); }));
    }

    // One goal over a 365-day window with a year of finished subtasks, under a moving pointer.
    Node goal(QStringLiteral("year-goal"), QStringLiteral("Year goal"), QStringLiteral("goal"));
    goal.goalMode = QStringLiteral("subtasks");
    goal.goalStart = daysAgo(200);
    goal.goalEnd = daysAgo(-165);
    QList<Node> subtasks;
    for (int i = 0; i < 400; ++i) {
        Node task(QStringLiteral("s%1").arg(i), QStringLiteral("Step %1").arg(i));
        // Even steps are finished, one a day from today back to 199 days ago (step 398), so all
        // 200 completions fall inside the goal's window.
        if (i % 2 == 0) {
            task.status = QStringLiteral("done");
            task.completedAt = daysAgo(i / 2);
        }
        subtasks.append(task);
    }
    // The burn-up is computed once, before the timing, so the runs below measure pointer handling
    // and painting only.
    ZoomGoalBurnupChart chart(goal_burnup::computeGoalBurnup(goal, subtasks), false);
    chart.resize(284, ZoomGoalBurnupChart::chartHeight);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    int x = 36;
    report("burn-up repaint under a moving pointer", medianMs(101, [&] {
               // x keeps its value between runs, so the pointer is somewhere new each time: 39, 42
               // and so on up to 276, then back to 36, always within the width of 284.
               x = x >= 274 ? 36 : x + 3;
               QMouseEvent move(QEvent::MouseMove, QPointF(x, 90), QPointF(x, 90), Qt::NoButton,
                                Qt::NoButton, Qt::NoModifier);
               // sendEvent returns only after the chart has handled the move, so the paint that
               // follows already shows the new pointer position.
               QApplication::sendEvent(&chart, &move);
               paintInto(chart, image);
           }));
    return 0;
}
