#pragma once

#include "records/project.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRgb>
#include <QString>

#include <optional>

class BoardSubstoresHost;
class BoardStore;
class Node;

// The projects of the active workspace (with a device copy per workspace, so the board has
// colours and names before the backend answers) and the board's groups: their titles and the
// order of their members. Notes Projects, Groups and, for what the board shows of them, Nodes;
// says so at once to the board, whose screens hear of them with its nodes.
class ProjectsStore : public StateStore
{
    Q_OBJECT

public:
    explicit ProjectsStore(QObject *parent = nullptr);
    ~ProjectsStore() override;

    // Set by the board it belongs to, with the part of the board only its parts reach; none
    // once the board goes.
    void setBoard(BoardStore *board, BoardSubstoresHost *parts)
    {
        _board = board;
        _parts = parts;
    }

    // --- Projects (board_projects.cpp) -------------------------------------------------------
    const QList<Project> &projects() const { return _projects; }
    // The workspace the projects in memory belong to: the device list of a workspace may only
    // be uploaded into, or mirrored for, that workspace.
    const QString &projectsWorkspaceId() const { return _projectsWorkspaceId; }
    QCoro::Task<> addProject(Project project);
    QCoro::Task<> updateProject(Project project);
    QCoro::Task<> deleteProject(QString id);
    // By exact id or by name ignoring case, whichever comes first in the list.
    std::optional<Project> getProjectById(const std::optional<QString> &key) const;
    QRgb getProjectColor(const std::optional<QString> &key) const;
    // The project of the node or of its nearest ancestor that names one.
    std::optional<QString> projectKeyOf(const Node &node) const;
    // Held as if a load had read them (also pictures and tests); notes Projects.
    void setLoadedProjects(const QList<Project> &projects, const QString &workspaceId);
    // What the device kept: the active workspace's projects, every group title (the board's
    // start). They notify.
    void loadFromDevice();
    // The projects go (switch, sign-out); the group titles stay. Does not notify.
    void clear();

    // --- Board groups (board_groups.cpp) -----------------------------------------------------
    // Board group id to its title.
    const QMap<QString, QString> &groupTitles() const { return _groupTitles; }
    QString getGroupTitle(const QString &groupId) const;
    void setGroupTitle(const QString &groupId, const QString &title);
    // Titles of the settings row join those held, each also stored on the device. Does not
    // notify.
    void mergeGroupTitles(const QList<QPair<QString, QString>> &titles);
    // Writes the renumbered members one after the other; an absent group is the ungrouped set.
    QCoro::Task<> moveNodeToGroup(QString nodeId, std::optional<QString> groupId,
                                  std::optional<int> insertIndex = std::nullopt);

signals:
    // A noted change, sent at once.
    void noted(StateAspects aspects);

private:
    void _noteChange(StateAspects aspects);
    // What the device kept: the active workspace's projects, every group title. They notify.
    void _loadProjects();
    void _loadGroupTitles();
    QCoro::Task<> _saveProjects();
    // Writes the project with the active workspace; a failure shows `key`.
    QCoro::Task<> _upsertProject(Project project, QString context, QString key);
    // Stores one title on the device ("group_title_" + id).
    void _saveGroupTitleToPrefs(const QString &groupId, const QString &title);

    // Set by the board it belongs to.
    BoardStore *_board = nullptr;
    BoardSubstoresHost *_parts = nullptr;
    QList<Project> _projects;
    QString _projectsWorkspaceId;
    QMap<QString, QString> _groupTitles{
        {QStringLiteral("group-security"), QStringLiteral("Security & BSI Auditing")},
        {QStringLiteral("group-compliance"), QStringLiteral("Compliance & GoBD")}};
};
