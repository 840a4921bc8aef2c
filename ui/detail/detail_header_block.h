#pragma once

#include "board/nodes/node_list.h"

#include <QWidget>

#include <functional>
#include <optional>

class BoardStore;
class UiWrapLayout;
class DetailGlyphButton;
class UiGoalLinkBadge;
class UiInlineTitle;
class UiPriorityStarsInline;
class UiProjectChip;

// The head of the detail panel: done toggle (or the kind's icon), the editable title, and the
// chips for project, priority, hold and the linked goal. Every change goes to the board as one
// copy of the item; the done toggle goes to onToggleDone.
class DetailHeaderBlock : public QWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QString kind; // the first kind
        bool checkable = false;
        bool done = false;
        bool held = false;
        bool projectChip = false;
        bool holdToggle = false;
        std::optional<QString> linkedGoalTitle;

        bool operator==(const Parts &) const = default;
    };
    static Parts partsFor(const Node &node, bool hasProjects, const NodePtr &linkedGoal);

    static Node titled(const Node &node, const QString &title);
    static Node starred(const Node &node, int stars);
    static Node holdToggled(const Node &node);

    using OnToggleDone = std::function<void(const Node &)>;

    DetailHeaderBlock(BoardStore &board, const Node &node, OnToggleDone onToggleDone,
                      QWidget *parent = nullptr);

    // A newer copy keeps a title being edited.
    void setNode(const Node &node);
    const Parts &parts() const { return _parts; }
    DetailGlyphButton *doneToggle() const { return _lead; }
    UiInlineTitle *title() const { return _title; }
    DetailGlyphButton *holdButton() const { return _hold; }
    UiProjectChip *projectChip() const { return _projectChip; }
    UiGoalLinkBadge *goalBadge() const { return _goalBadge; }

private:
    void _refresh();

    BoardStore &_board;
    Node _node;
    OnToggleDone _onToggleDone;
    Parts _parts;
    DetailGlyphButton *_lead;
    UiInlineTitle *_title;
    QWidget *_chips;
    UiWrapLayout *_chipLayout;
    UiProjectChip *_projectChip = nullptr;
    UiPriorityStarsInline *_stars;
    DetailGlyphButton *_hold;
    UiGoalLinkBadge *_goalBadge = nullptr;
};
