// The admin console's line chart over a year of days in three series, 1,000 px wide: one
// pointer move to the next day, the chart's new painting worked out and the chart painted
// (with its read-out card), as a frame would. Prints the median, the 95th percentile and the
// slowest of the moves across the year three times over, and the read-out card alone.
//
//   QT_QPA_PLATFORM=offscreen bench_admin_chart

#include "bench_setup.h"
#include "bench_timing.h"
#include "console/admin_chart_tooltip.h"
#include "console/admin_line_chart.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

AdminLineChart::Inputs adminChartBenchYear()
{
    AdminLineChart::Inputs inputs;
    const QDate first(2024, 6, 1);
    AdminChartSeries registered{
        QStringLiteral("Registered"), QColor(0x64, 0x74, 0x8B, 178), {}, {}, {}};
    AdminChartSeries active{QStringLiteral("Active"), QColor(0x02, 0x84, 0xC7), {}, {}, {}};
    AdminChartSeries items{QStringLiteral("New and changed"), QColor(0x10, 0xB9, 0x81), {}, {}, {}};
    for (int i = 0; i < 365; ++i) {
        inputs.days.append(QDateTime(first.addDays(i), QTime(0, 0)));
        registered.values.append(qint64(std::lround(3 + 2 * std::sin(i * 0.7))));
        active.values.append(qint64(std::lround(40 + i * 0.2 + 12 * std::sin(i * 0.9))));
        items.values.append(qint64(std::lround(150 + i + 60 * std::sin(i * 0.3))));
        items.details.append(
            QStringLiteral("%1 new, %2 changed").arg(40 + i % 9).arg(110 + i % 13));
    }
    inputs.series = {registered, active, items};
    inputs.height = 220;
    return inputs;
}

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);

    AdminLineChart chart(adminChartBenchYear());
    chart.resize(1000, 220);
    chart.show();
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> moves;
    for (int round = 0; round < 3; ++round) {
        for (qsizetype day = 0; day < 365; ++day) {
            QElapsedTimer timer;
            timer.start();
            // What a move does: the index for the pointer, the new painting, the frame.
            const int x = int(AdminLineChartPainter::xOf(
                day, 365, AdminLineChartPainter::plotOf(QSizeF(chart.size()))));
            chart.setHoverIndex(AdminLineChart::indexAt(x, 365, chart.width()));
            QPainter painter(&image);
            chart.render(&painter);
            painter.end();
            moves.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(moves.begin(), moves.end());
    std::printf("moves %lld\n", qint64(moves.size()));
    bench_timing::report("one hover move and its repaint, median", moves[moves.size() / 2]);
    bench_timing::report("the same, 95th percentile", moves[moves.size() * 95 / 100]);
    bench_timing::report("the same, slowest of the moves", moves.back());
    bench_timing::report("the read-out card alone", bench_timing::medianMs(101, [&] {
                             QPainter painter(&image);
                             chart.tooltip()->render(&painter);
                         }));
    return 0;
}
