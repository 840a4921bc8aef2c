// The board of about a thousand tiles, offscreen at 1600 x 1000: the layout alone, every tile
// model, the grid's first build and paint, one edited node (the diff and its repaint) and one
// scroll step. Prints the median of several runs of each.
//
//   QT_QPA_PLATFORM=offscreen bench_board_tiles

#include "app_state/app_state.h"
#include "bench_setup.h"
#include "bench_timing.h"
#include "board/store/board_store.h"
#include "board_fixture.h"
#include "home/board/board_layout.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "settings/store/settings_store.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench_timing::medianMs;
using bench_timing::report;

// Paints what is due now (only the regions marked dirty), as the next frame would.
void paintNow()
{
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);

    // 5,700 nodes of the benchmark board's kind: about a thousand tiles with their subtrees.
    bench_setup::BoardState seeded(5700);
    AppState &state = seeded.state;
    const QList<NodePtr> roots = state.board().rankedRootNodes();

    QList<BoardLayoutItem> items;
    for (const NodePtr &node : roots)
        items.append({node->id, state.board().getContainerScoreRefs(*node).lane,
                      node->status == QLatin1String("open"), false});
    report("layoutBoard", medianMs(50, [&] { layoutBoard(items, QSizeF(1600, 1000)); }));

    MurtaGrid::Inputs inputs;
    const BoardStores stores{state, state.board(), state.settings(), state.capacity()};
    const auto makeGrid = [&] { return std::make_unique<MurtaGrid>(stores, inputs); };
    std::unique_ptr<MurtaGrid> grid;
    const double first = medianMs(5, [&] {
        grid.reset();
        grid = makeGrid();
        grid->resize(1600, 1000);
        grid->show();
        grid->repaint();
    });
    std::printf("tiles on the board: %d\n", grid->tileCount());
    report("first build and offscreen paint, 1600 x 1000", first);
    report("build with nothing changed (every tile model)", medianMs(20, [&] { grid->build(); }));

    NodeTileLook look;
    NodeTileFacts facts;
    report("tile models alone (NodeTileModel::build)", medianMs(20, [&] {
               for (const NodePtr &node : roots) {
                   facts.lane = QStringLiteral("m");
                   NodeTileModel::build(*node, facts, look);
               }
           }));

    // One edit: the state installs a new list with one title changed and warms its caches (its
    // own cost, whatever shows the board); then the grid's diff and the repaint of what changed.
    const QString editedId = roots.at(std::min<qsizetype>(3, roots.size() - 1))->id;
    const auto [stateMs, gridMs] = bench_setup::timeEdits(state.board(), editedId, [&] {
        grid->build();
        paintNow();
    });
    report("one edit, the state's new list and caches", stateMs);
    report("one edit, the grid's diff and repaint", gridMs);

    QScrollBar *bar = grid->horizontalBar();
    int step = 0;
    const auto tilePaints = [&] {
        long long paints = 0;
        for (const NodePtr &node : roots)
            if (const NodeTile *tile = grid->tileOf(node->id))
                paints += tile->paintCount();
        return paints;
    };
    const long long paintsBefore = tilePaints();
    report("one scroll step of 40 px and its paint", medianMs(40, [&] {
               bar->setValue(bar->value() + (++step % 20 < 10 ? 40 : -40));
               paintNow();
           }));
    // Only the tiles in the strip that comes into view should paint.
    std::printf("tiles painted a scroll step: %.1f\n", double(tilePaints() - paintsBefore) / 40);
    return 0;
}
