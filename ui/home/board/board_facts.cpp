/*
 * Binds each of the board's questions to the live store that answers it. Nothing is read while
 * binding: every function asks its store when called, so answers follow the current state, and the
 * stores must outlive the returned facts.
 */
#include "home/board/board_facts.h"
#include "capacity/capacity_store.h"

#include "app_state/shell_host.h"
#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "board/store/projects_store.h"
#include "board/store/relations_store.h"

BoardFacts BoardFacts::of(const BoardStores &stores)
{
    // The lambdas capture these store pointers and not the struct passed in, which may therefore
    // be a temporary.
    const ShellHost *shell = &stores.shell;
    const FiltersStore *filters = &stores.board.filters();
    const CapacityStore *capacity = &stores.capacity;
    const ProjectsStore *projects = &stores.board.projects();
    const RelationsStore *relations = &stores.board.relations();
    BoardFacts facts;
    facts.isLoading = [shell] { return shell->isLoading(); };
    facts.hasBoardFilters = [filters] { return filters->hasBoardFilters(); };
    facts.showTodayCapacityOutline = [capacity] { return capacity->showTodayCapacityOutline(); };
    facts.isNodeFittingToday = [capacity](const QString &id) {
        return capacity->isNodeFittingToday(id);
    };
    facts.projectName = [projects](const QString &ref) -> std::optional<QString> {
        if (const std::optional<Project> project = projects->getProjectById(ref))
            return project->name;
        return std::nullopt;
    };
    facts.projectColor = [projects](const QString &ref) {
        // The colour is taken with its alpha; fromRgb would make it opaque.
        return QColor::fromRgba(projects->getProjectColor(ref));
    };
    // One pass over the comments for the whole board rather than one per tile.
    facts.commentCounts = [relations] {
        QHash<QString, int> counts;
        // A missing key starts at 0, so comments on a, b, a give a=2, b=1. Nodes without comments
        // get no entry.
        for (const NodeComment &comment : relations->comments())
            ++counts[comment.nodeId];
        return counts;
    };
    return facts;
}
