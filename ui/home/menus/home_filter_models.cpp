/*
 * Works out what the workspace button and the project filter button show, from plain facts without
 * a widget or store. The of() templates in the header do the colour lookups around these parts:
 * base() runs before the marker's colour is looked up, finish() after the selection and the dots
 * are filled in.
 */
#include "home/menus/home_filter_models.h"

#include "app_translations.h"

WorkspaceSwitcherModel WorkspaceSwitcherModel::base(const Facts &facts)
{
    WorkspaceSwitcherModel model;
    model.visible = !facts.workspaces.isEmpty();
    if (!model.visible)
        return model;
    // The list is not empty here, so first() is valid and shown holds a workspace from this point
    // on.
    const std::optional<Workspace> shown =
        facts.active ? facts.active : std::optional<Workspace>(facts.workspaces.first());
    model.name = shown && !shown->name.isEmpty()
                     ? shown->name
                     : facts.texts(QStringLiteral("workspace_switcher_workspace"));
    model.currentId = !facts.workspaceId.isEmpty() ? facts.workspaceId : shown->id;
    model.marker = facts.accent;
    model.switching = facts.switching;
    return model;
}

void ProjectFilterModel::finish(ProjectFilterModel &model, const Translator &texts)
{
    const int count = int(model.selected.size());
    model.filtered = count >= 1;
    model.label = count == 0   ? texts(QStringLiteral("home_project_filter_switcher_all_projects"))
                  : count == 1 ? model.selected.first().name
                               : texts(QStringLiteral("project_filter_n_projects"),
                                       {{QStringLiteral("count"), count}});
    // Dots are 8 px wide and start 5 px apart: one needs 8 px, three need 5 * 2 + 8 = 18.
    model.dotStripWidth = model.dots.isEmpty() ? 0 : 5.0 * (model.dots.size() - 1) + 8;
}

int ProjectFilterModel::openRootCount(const NodeList &nodes, const QString &projectId)
{
    int count = 0;
    for (const NodePtr &node : nodes) {
        if (node->parentId || node->status != QLatin1String("open"))
            continue;
        if (node->projectId == projectId || node->project == projectId)
            ++count;
    }
    return count;
}
