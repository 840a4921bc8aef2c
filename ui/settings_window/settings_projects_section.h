#pragma once

#include "records/project.h"
#include "settings_window/settings_design_card.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class BoardStore;
class Prompter;
class ProjectsStore;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SettingsSwatchRowDialog;

// The projects of the active workspace with how many items carry each: create one with a name,
// a colour and a description, edit one, delete one after a question that says how many items
// stay without it.
class SettingsProjectsSection : public SettingsDesignCard
{
    Q_OBJECT

public:
    SettingsProjectsSection(BoardStore &board, ProjectsStore &projects, SettingsStore &settings,
                            Prompter &prompter, QWidget *parent = nullptr);

    struct Row
    {
        QString id;
        QWidget *row = nullptr;
        QLabel *name = nullptr;
        QLabel *counts = nullptr;
        QLabel *description = nullptr; // null without one
        QToolButton *edit = nullptr;
        QToolButton *remove = nullptr;
    };
    const QList<Row> &rows() const { return _rows; }
    QWidget *emptyState() const { return _empty; }
    QPushButton *addButton() const { return _add; }

    SettingsSwatchRowDialog *showAddEditProjectDialog(std::optional<Project> existing = {});
    QCoro::Task<> showDeleteConfirmation(Project project);
    static QColor parseHex(const QString &text, const QColor &fallback);

protected:
    void refreshLook() override;

private:
    void _rebuildRows();
    void _refreshRows();
    static QStringList _shownOf(const QList<Project> &projects);
    QString _countsText(const QString &projectId) const;

    BoardStore &_board;
    ProjectsStore &_projects;
    Prompter &_prompter;
    QPushButton *_add;
    QLabel *_hint;
    QWidget *_empty;
    QLabel *_emptyIcon;
    QLabel *_emptyTitle;
    QLabel *_emptyLine;
    QVBoxLayout *_list;
    QList<Row> _rows;
    // What the rows show of the projects, to tell a board edit from a change of projects.
    QStringList _shown;
};
