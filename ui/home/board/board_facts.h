#pragma once

#include <QColor>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class BoardStore;
class CapacityStore;
class SettingsStore;
class ShellHost;

// What the board reads: the nodes with their filters, projects and comments, the settings it
// paints with, today's capacity, and the shell's load flag and notices (a load's end, the
// working day's changes).
struct BoardStores
{
    ShellHost &shell;
    BoardStore &board;
    SettingsStore &settings;
    CapacityStore &capacity;
};

// What the board reads of the state besides its nodes and their tree: whether filters are set,
// the today-capacity outline, projects and comments. One seam, so the board can be shown over
// fixed values as well as over the live state.
struct BoardFacts
{
    std::function<bool()> isLoading;
    std::function<bool()> hasBoardFilters;
    std::function<bool()> showTodayCapacityOutline;
    std::function<bool(const QString &nodeId)> isNodeFittingToday;
    // By project id or name.
    std::function<std::optional<QString>(const QString &projectRef)> projectName;
    std::function<QColor(const QString &projectRef)> projectColor;
    // Comments per node id, for the whole board at once.
    std::function<QHash<QString, int>()> commentCounts;

    // The live stores' answers.
    static BoardFacts of(const BoardStores &stores);
};
