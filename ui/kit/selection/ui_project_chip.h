#pragma once

#include "look/kit_widget.h"
#include "records/node.h"
#include "records/project.h"

#include <QMenu>
#include <QPointer>

#include <functional>
#include <optional>

// The project of an item as a coloured chip; a click opens a menu of the projects (built each
// time it opens) and "no project". A choice reports a copy of the item with the new project;
// the chip writes nothing itself. Projects come from the owner, looked up each time they are
// needed.
class UiProjectChip : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal maxLabelWidth = 170;

    using Projects = std::function<QList<Project>()>;
    using Changed = std::function<void(const Node &)>;

    // The key a node names its project by: its project id, else its legacy project name.
    static std::optional<QString> projectKeyOf(const Node &node);
    // The first project whose id equals the key or whose name equals it in any case.
    static std::optional<Project> projectById(const QList<Project> &projects,
                                              const std::optional<QString> &key);
    // A project's stored colour; the primary colour when it cannot be read.
    static QColor projectColour(const Project &project, const KitLook &look);

    struct Parts
    {
        std::optional<Project> project;
        QString label;
        QColor colour;
        QColor fill;   // transparent without a project
        QColor border; // transparent with a project
        bool ringDot = false;
    };
    static Parts partsFor(const Node &node, const QList<Project> &projects, const KitLook &look);

    struct MenuEntry
    {
        QString value; // a project id, or empty for no project
        QString label;
        QColor dot;
        bool current = false;
        bool separator = false;
    };
    static QList<MenuEntry> menuFor(const Node &node, const QList<Project> &projects,
                                    const KitLook &look);
    // The node with the chosen project (an id) or none (empty), stamped with the domain clock.
    static Node chosen(const Node &node, const QString &value, const QList<Project> &projects);

    UiProjectChip(const Node &node, Changed onChanged, Projects projects,
                  QWidget *parent = nullptr);

    void setNode(const Node &node);
    // The label as drawn: cut with an ellipsis at 170 px.
    QString shownLabel() const;
    // The menu while it is open.
    QMenu *openMenu() const { return _menu; }
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    void _openMenu();

    Node _node;
    Changed _onChanged;
    Projects _projects;
    QPointer<QMenu> _menu;
};
