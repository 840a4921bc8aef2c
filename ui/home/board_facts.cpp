/*
 * Fills a BoardFacts with closures that query the AppState on each call, so answers follow the
 * state without rebuilding the facts. They capture a plain pointer, so the AppState must outlive
 * every copy of them.
 */
#include "home/board_facts.h"

#include "app_state/app_state.h"

namespace {

// Matches a project by exact id or by name in any case. It is a single pass, so the first project
// matching either way wins.
const Project *projectByRef(const AppState &state, const QString &ref)
{
    if (ref.isEmpty())
        return nullptr;
    for (const Project &project : state.projects())
        if (project.id == ref || project.name.compare(ref, Qt::CaseInsensitive) == 0)
            return &project;
    return nullptr;
}

} // namespace

BoardFacts BoardFacts::of(const AppState &state)
{
    const AppState *s = &state;
    BoardFacts facts;
    facts.isLoading = [s] { return s->isLoading(); };
    facts.hasBoardFilters = [s] {
        // A search of nothing but spaces does not count as a filter.
        return !s->searchQuery().trimmed().isEmpty() || s->facetFilter() != QLatin1String("all") ||
               !s->projectFilterIds().isEmpty();
    };
    facts.showTodayCapacityOutline = [s] { return s->showTodayCapacityOutline(); };
    facts.isNodeFittingToday = [s](const QString &id) { return s->isNodeFittingToday(id); };
    facts.projectName = [s](const QString &ref) -> std::optional<QString> {
        if (const Project *project = projectByRef(*s, ref))
            return project->name;
        return std::nullopt;
    };
    facts.projectColor = [s](const QString &ref) {
        // An unknown project and an unreadable colour both fall through to the primary colour.
        if (const Project *project = projectByRef(*s, ref))
            if (const QColor colour = QColor::fromString(project->color); colour.isValid())
                return colour;
        return QColor::fromRgba(s->primaryColor());
    };
    facts.commentCounts = [s] {
        QHash<QString, int> counts;
        // Nodes without comments get no entry.
        for (const NodeComment &comment : s->comments())
            ++counts[comment.nodeId];
        return counts;
    };
    return facts;
}
