// The classic list over a board of about a thousand root tasks and goals, offscreen at
// 1200 x 900: the list's model alone, the first build and paint, and one edited node (the
// list's diff and its repaint). Prints the median of several runs of each.
//
//   QT_QPA_PLATFORM=offscreen bench_classic_list

#include "app_state/app_state.h"
#include "bench_timing.h"
#include "board/board_store.h"
#include "board_fixture.h"
#include "home/list/classic_list_model.h"
#include "home/list/task_classic_list_view.h"
#include "look/kit_motion.h"
#include "settings/settings_store.h"
#include "theme/font_manager.h"
#include "time/domain_clock.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench_timing::medianMs;
using bench_timing::report;

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit_motion::setEnabled(false);
    FontManager::ensureFontLoaded(QStringLiteral("Inter"));
    const auto clock = pinBenchClock();

    AppState state({});
    state.settings().setLanguage(QStringLiteral("en"));
    state.board().setNodes(NodeList::fromNodes(makeBoard(5700)));
    // The tree and the scores are the state's own cost, whatever shows the board.
    for (const NodePtr &node : state.board().rankedRootNodes())
        state.board().getContainerScoreRefs(*node);

    const ClassicListModel model = ClassicListModel::build(
        state.board().nodes().items(), ClassicListSettings::of(state.board()),
        ClassicListReads::of(state.board()), DomainClock::now(), {}, false, Translator::english());
    std::printf("rows in the list: %lld in %lld groups\n", qint64(model.visible.size()),
                qint64(model.groups.size()));
    report("list model (filters, sort, groups)", medianMs(20, [&] {
               ClassicListModel::build(state.board().nodes().items(),
                                       ClassicListSettings::of(state.board()),
                                       ClassicListReads::of(state.board()), DomainClock::now(), {},
                                       false, Translator::english());
           }));

    std::unique_ptr<TaskClassicListView> list;
    report("first build and offscreen paint, 1200 x 900", medianMs(5, [&] {
               list.reset();
               list = std::make_unique<TaskClassicListView>(state.board(), state.settings(),
                                                            TaskClassicListView::Inputs{});
               list->resize(1200, 900);
               list->show();
               list->repaint();
           }));
    report("build with nothing changed (every row model)", medianMs(20, [&] { list->build(); }));

    int edit = 0;
    const QString editedId = model.visible.at(std::min<qsizetype>(3, model.visible.size() - 1))->id;
    std::vector<double> stateTimes;
    std::vector<double> listTimes;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        QList<NodePtr> nodes = state.board().nodes().items();
        const qsizetype at = state.board().nodes().indexOf(editedId);
        Node changed = *nodes[at];
        changed.title = QStringLiteral("Edited %1").arg(++edit);
        nodes[at] = std::make_shared<const Node>(changed);
        state.board().setNodes(NodeList(nodes));
        for (const NodePtr &node : state.board().rankedRootNodes())
            state.board().getContainerScoreRefs(*node);
        stateTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        list->build();
        QCoreApplication::processEvents();
        listTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(stateTimes.begin(), stateTimes.end());
    std::sort(listTimes.begin(), listTimes.end());
    report("one edit, the state's new list and caches", stateTimes[10]);
    report("one edit, the list's diff and repaint", listTimes[10]);
    return 0;
}
