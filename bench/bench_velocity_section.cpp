// The statistics canvas over a year of work: 10,000 nodes on the board, one finished task on
// most days of the year among them and 3,000 more that left it. Times the canvas's build (the
// throughput worked out anew, the nine cards made) together with its first paint, and a
// rebuild after a change that leaves the figures as they were. Prints the median of several runs.
//
//   QT_QPA_PLATFORM=offscreen bench_velocity_section

#include "app_state/app_state.h"
#include "bench_setup.h"
#include "bench_timing.h"
#include "board/store/board_store.h"
#include "settings/store/settings_store.h"
#include "statistics/velocity_section.h"
#include "time/local_calendar.h"

#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QDateTime velocityBenchDaysAgo(qint64 days)
{
    return local_calendar::startOfDay(local_calendar::today().addDays(-days)).addSecs(10 * 3600);
}

QList<Node> velocityBenchYear(int total)
{
    QList<Node> nodes;
    for (int i = 0; i < total; ++i) {
        Node node(QStringLiteral("n%1").arg(i), QStringLiteral("Task %1").arg(i));
        node.projectId = QStringLiteral("p%1").arg(i % 9);
        node.estimateMin = 15 + (i % 8) * 15;
        node.createdAt = velocityBenchDaysAgo(365 - (i * 7) % 365);
        if (i % 3 == 0) {
            node.status = QStringLiteral("done");
            node.completedAt = velocityBenchDaysAgo((i * 13) % 365 + 1);
        } else {
            node.deferCount = i % 7;
            if (i % 11 == 0)
                node.deadline = velocityBenchDaysAgo(-(i % 60));
        }
        nodes.append(node);
    }
    return nodes;
}

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);

    bench_setup::StatisticsState statistics;
    AppState &state = statistics.state;
    const StatisticsStores &stores = statistics.stores;
    constexpr int gone = 3000;
    const QList<Node> all =
        bench_setup::seedWithLeavers(state, velocityBenchYear(10000 + gone), gone);
    std::printf("nodes %lld\n", qint64(all.size()));

    QImage image(QSize(1320, 1800), QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    bench_timing::report(
        "canvas build and first paint", bench_timing::medianMs(7, [&] {
            // A new node list: the throughput is worked out anew.
            flip = !flip;
            board_fixture::seedNodes(
                state.board(),
                NodeList::fromNodes(flip ? all : QList<Node>(all.cbegin(), all.cend() - 1)));
            VelocitySection section(stores, {});
            section.resize(image.size());
            image.fill(Qt::transparent);
            QPainter painter(&image);
            section.render(&painter);
        }));
    VelocitySection section(stores, {});
    section.resize(image.size());
    bench_timing::report("rebuild after an unrelated change", bench_timing::medianMs(9, [&] {
                             state.board().notify(StateAspect::Projects);
                             state.board().flushChanges();
                             state.flushChanges();
                         }));
    return 0;
}
