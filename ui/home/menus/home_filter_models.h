#pragma once

#include "board/nodes/node_list.h"
#include "records/project.h"
#include "records/workspace.h"
#include "translator.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The workspace button: which workspace it names and ticks, in which colour.
struct WorkspaceSwitcherModel
{
    bool visible = false;
    QString name;
    // The ticked workspace's id; empty without one.
    QString currentId;
    QColor marker;
    bool switching = false;

    struct Facts
    {
        QList<Workspace> workspaces;
        std::optional<Workspace> active;
        QString workspaceId;
        bool switching = false;
        Translator texts;
        QColor accent;
    };
    // colourOf answers a workspace's colour by id.
    template<typename ColourOf>
    static WorkspaceSwitcherModel of(const Facts &facts, ColourOf colourOf)
    {
        WorkspaceSwitcherModel model = base(facts);
        if (model.visible && !model.currentId.isEmpty())
            model.marker = colourOf(model.currentId);
        return model;
    }

private:
    static WorkspaceSwitcherModel base(const Facts &facts);
};

// The project filter's button and its menu rows.
struct ProjectFilterModel
{
    bool visible = false;
    // The filtering projects that exist, in project order.
    QList<Project> selected;
    bool filtered = false;
    QColor colour;
    QString label;
    // The first three selected projects' dots, 5 px apart.
    QList<QColor> dots;
    qreal dotStripWidth = 0;

    struct Facts
    {
        QList<Project> projects;
        QSet<QString> filters;
        Translator texts;
        QColor accent;
    };
    template<typename ColourOf> static ProjectFilterModel of(const Facts &facts, ColourOf colourOf)
    {
        ProjectFilterModel model;
        model.visible = !facts.projects.isEmpty();
        for (const Project &project : facts.projects) {
            if (facts.filters.contains(project.id))
                model.selected.append(project);
        }
        for (int i = 0; i < std::min<int>(3, int(model.selected.size())); ++i)
            model.dots.append(colourOf(model.selected.at(i).id));
        model.colour =
            model.selected.size() == 1 ? colourOf(model.selected.first().id) : facts.accent;
        finish(model, facts.texts);
        return model;
    }
    // The open top-level nodes of the project, as its menu row counts them.
    static int openRootCount(const NodeList &nodes, const QString &projectId);

private:
    static void finish(ProjectFilterModel &model, const Translator &texts);
};
