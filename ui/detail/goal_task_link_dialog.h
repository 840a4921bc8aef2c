#pragma once

#include "board/nodes/node_list.h"
#include "detail/goal_task_link_model.h"
#include "detail/searchable_node_list.h"

class BoardStore;
class QLineEdit;

// Links existing tasks to a goal or creates new ones linked to it; stays open for several.
class GoalTaskLinkDialog : public SearchableNodeList
{
    Q_OBJECT

public:
    GoalTaskLinkDialog(BoardStore &board, Node goal, QWidget *parent = nullptr);

    // 0.6 of the window's height in 320..460, its width less 48 in 280..400.
    static QSize sizeFor(const QSize &window);

    const goal_task_link_model::Candidates &shown() const { return _shown; }
    // Open rows first, then done rows: rowWidgets().
    QLineEdit *createField() const { return _create; }
    QString doneHeaderText() const { return _doneHeader; }
    bool showsNoCandidates() const { return _noCandidates; }

protected:
    QSize sizeWithin(const QSize &window) const override { return sizeFor(window); }

private:
    void _createTask();

    void _rebuild();

    BoardStore &_board;
    Node _goal;
    QLineEdit *_create;
    goal_task_link_model::Candidates _shown;
    QString _doneHeader;
    QString _shownSearch;
    bool _noCandidates = false;
};

namespace goal_task_link_dialog {

// Opens the dialog over the context's window and returns at once.
GoalTaskLinkDialog *showGoalTaskLinkDialog(QWidget *context, BoardStore &board, const Node &goal);

} // namespace goal_task_link_dialog
