// The classic list over a board of about a thousand root tasks and goals, offscreen at
// 1200 x 900: the list's model alone, the first build and paint, and one edited node (the
// list's diff and its repaint). Prints the median of several runs of each.
//
//   QT_QPA_PLATFORM=offscreen bench_classic_list

#include "app_state/app_state.h"
#include "bench_setup.h"
#include "bench_timing.h"
#include "board/store/board_store.h"
#include "board_fixture.h"
#include "home/list/classic_list_model.h"
#include "home/list/task_classic_list_view.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"

#include <algorithm>
#include <cstdio>

namespace {

using bench_timing::medianMs;
using bench_timing::report;

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);

    // Declared before the list, so the state outlives the view that is handed its stores.
    bench_setup::BoardState seeded(5700);
    AppState &state = seeded.state;
    bench_setup::warmScores(state.board());

    // This untimed model supplies the counts printed next and, further down, the id of the row to
    // edit.
    const ClassicListModel model = ClassicListModel::build(
        state.board().nodes().items(), ClassicListSettings::of(state.board()),
        ClassicListFacts::of(state.board()), DomainClock::now(), {}, false, Translator::english());
    std::printf("rows in the list: %lld in %lld groups\n", qint64(model.visible.size()),
                qint64(model.groups.size()));
    // Settings, facts and the current time are gathered anew in each run, so their cost is part of
    // this figure.
    report("list model (filters, sort, groups)", medianMs(20, [&] {
               ClassicListModel::build(state.board().nodes().items(),
                                       ClassicListSettings::of(state.board()),
                                       ClassicListFacts::of(state.board()), DomainClock::now(), {},
                                       false, Translator::english());
           }));

    std::unique_ptr<TaskClassicListView> list;
    report("first build and offscreen paint, 1200 x 900", medianMs(5, [&] {
               // Drops the previous view first, so two never exist at once. Its destruction counts
               // towards every run but the first, and the view of the fifth run stays for the
               // measurements below.
               list.reset();
               list = std::make_unique<TaskClassicListView>(state.board(), state.settings(),
                                                            TaskClassicListView::Inputs{});
               list->resize(1200, 900);
               list->show();
               // Paints synchronously; after show() alone the paint could wait for the event loop
               // and miss the timing.
               list->repaint();
           }));
    report("build with nothing changed (every row model)", medianMs(20, [&] { list->build(); }));

    // Takes the fourth visible row, or the last one of a shorter list. At least one row must be
    // visible, as an empty list would give index -1.
    const QString editedId = model.visible.at(std::min<qsizetype>(3, model.visible.size() - 1))->id;
    const auto [stateMs, listMs] = bench_setup::timeEdits(state.board(), editedId, [&] {
        list->build();
        // Runs the update events the build has posted, so the repaint counts towards the list's
        // share of the edit.
        QCoreApplication::processEvents();
    });
    report("one edit, the state's new list and caches", stateMs);
    report("one edit, the list's diff and repaint", listMs);
    return 0;
}
