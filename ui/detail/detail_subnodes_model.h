#pragma once

#include "board/nodes/node_list.h"
#include "records/node.h"

#include <QString>

// What one row of the subnodes list shows and does, from the raw first facet and kind.
struct DetailSubnodeRow
{
    enum class Circle { None, Open, Held, Done };
    enum class Tap { Note, Link, File, Select };

    NodePtr node;
    bool taskLike = false;
    bool goal = false;
    bool note = false;
    bool link = false;
    bool file = false;
    bool done = false;
    bool held = false;
    Circle circle = Circle::None;
    QString effort;         // empty without an estimate
    bool kindBadge = false; // the small kind icon after the title: goals, notes, links
    bool zoom = false;
    Tap tap = Tap::Select;
};

namespace detail_subnodes_model {

// The first facet, else the kind, as held.
QString firstFacet(const Node &node);
DetailSubnodeRow rowFor(const NodePtr &node);
// Whether two rows look alike: the same item, title, kind and marks, whatever else differs
// between their records.
bool showsTheSame(const DetailSubnodeRow &a, const DetailSubnodeRow &b);
// Whether a row can take the other's look in place: all but the title and the done mark alike.
bool sameShape(const DetailSubnodeRow &a, const DetailSubnodeRow &b);
QList<DetailSubnodeRow> rowsFor(const QList<NodePtr> &subnodes);
// The copy that leaves the goal's list and stays on the board.
Node unlinkedFromGoal(const Node &task);

} // namespace detail_subnodes_model
