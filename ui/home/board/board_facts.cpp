#include "home/board/board_facts.h"
#include "capacity/capacity_store.h"

#include "app_state/app_state.h"
#include "board/board_store.h"

BoardFacts BoardFacts::of(const AppState &state)
{
    const AppState *s = &state;
    BoardFacts facts;
    facts.isLoading = [s] { return s->isLoading(); };
    facts.hasBoardFilters = [s] { return s->filters().hasBoardFilters(); };
    facts.showTodayCapacityOutline = [s] { return s->capacity().showTodayCapacityOutline(); };
    facts.isNodeFittingToday = [s](const QString &id) {
        return s->capacity().isNodeFittingToday(id);
    };
    facts.projectName = [s](const QString &ref) -> std::optional<QString> {
        if (const std::optional<Project> project = s->projects().getProjectById(ref))
            return project->name;
        return std::nullopt;
    };
    facts.projectColor = [s](const QString &ref) {
        return QColor::fromRgba(s->projects().getProjectColor(ref));
    };
    // One pass over the comments for the whole board rather than one per tile.
    facts.commentCounts = [s] {
        QHash<QString, int> counts;
        for (const NodeComment &comment : s->relations().comments())
            ++counts[comment.nodeId];
        return counts;
    };
    return facts;
}
