#pragma once

// What the widget benchmarks set up before they time anything: the application off screen, the
// state in English, the kit's look and the board they draw.

#include "app_state/app_state.h"
#include "bench_timing.h"
#include "board/store/board_store.h"
#include "board_fixture.h"
#include "look/kit_look_provider.h"
#include "look/kit_motion.h"
#include "settings/store/settings_store.h"
#include "state_bridge/state_look_feed.h"
#include "statistics/statistics_stores.h"
#include "theme/font_manager.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <utility>

namespace bench_setup {

// The widgets' application: off screen unless a platform is named, no motion (a frame shows where
// an animation ends) and the kit's font loaded, so every run paints the same.
class WidgetApp
{
public:
    WidgetApp(int &argc, char **argv)
        : _app(offscreenUnlessNamed(argc), argv)
    {
        kit_motion::setEnabled(false);
        FontManager::ensureFontLoaded(QStringLiteral("Inter"));
    }

private:
    // Runs before the application reads its platform.
    static int &offscreenUnlessNamed(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication _app;
};

// The state in English with the kit's look fed from its settings, as the window has it. Lives as
// long as the widgets that read the look.
class EnglishLook
{
public:
    explicit EnglishLook(AppState &state)
    {
        state.settings().setLanguage(QStringLiteral("en"));
        KitLookProvider::install(&_provider);
        feedKitLook(state.settings(), _provider);
    }

    const KitLook &look() const { return _provider.look(); }

private:
    KitLookProvider _provider;
};

// An English state with the kit's look, and the statistics' view of its stores.
struct StatisticsState
{
    StatisticsState()
        : state({})
        , stores{state.board(), state.capacity(), state.workspaces(), state.accounts(),
                 state.settings()}
        , look(state)
    {}

    AppState state;
    const StatisticsStores stores;
    const EnglishLook look;
};

// Puts every node on the board and gives back all but the first `gone`: once the rest is put on the
// board, those have left it, as deleted work leaves its finished tasks behind.
inline QList<Node> seedWithLeavers(AppState &state, QList<Node> all, int gone)
{
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(all));
    all.remove(0, gone);
    return all;
}

// The state in English with the benchmark board of the given size on it.
inline void seedBoard(AppState &state, int size)
{
    state.settings().setLanguage(QStringLiteral("en"));
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(makeBoard(size)));
}

// The benchmark board of the given size in an English state, at the benchmarks' pinned clock.
struct BoardState
{
    explicit BoardState(int size)
        : state({})
    {
        seedBoard(state, size);
    }

    const std::unique_ptr<ScopedClock> clock = pinBenchClock();
    AppState state;
};

// Ranks the board and works out every root's scores: the state's own cost, whatever shows it.
inline void warmScores(BoardStore &board)
{
    for (const NodePtr &node : board.rankedRootNodes())
        board.getContainerScoreRefs(*node);
}

// One edit as the state makes it: a new list with the node's title changed, and its caches warmed.
inline void retitle(BoardStore &board, const QString &id, const QString &title)
{
    QList<NodePtr> list = board.nodes().items();
    const qsizetype at = board.nodes().indexOf(id);
    Node changed = *list[at];
    changed.title = title;
    list[at] = std::make_shared<const Node>(changed);
    board_fixture::seedNodes(board, NodeList(list));
    warmScores(board);
}

// Twenty edits of one node's title, each timed in two halves: the state's new list and caches,
// then what shows the board catching up. The medians of each.
inline std::pair<double, double> timeEdits(BoardStore &board, const QString &id,
                                           const std::function<void()> &catchUp)
{
    int edit = 0;
    return bench_timing::medianMsOfTwo(
        20, [&] { retitle(board, id, QStringLiteral("Edited %1").arg(++edit)); }, catchUp);
}

} // namespace bench_setup
