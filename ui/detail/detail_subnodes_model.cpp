/*
 * Reduces a record to the flags, effort text and tap action of one list row, and compares rows so
 * that a list can reuse its widgets. rowFor does the reduction; sameShape covers what a reused
 * widget cannot change, and showsTheSame adds the title, done mark and circle.
 */
#include "detail/detail_subnodes_model.h"

#include "time/date_utils.h"
#include "time/domain_clock.h"

namespace detail_subnodes_model {

QString firstFacet(const Node &node)
{
    return node.facets.isEmpty() ? node.kind : node.facets.first();
}

DetailSubnodeRow rowFor(const NodePtr &node)
{
    DetailSubnodeRow row;
    row.node = node;
    const QString facet = firstFacet(*node);
    // Facets after the first are ignored. Kind "task" with first facet "note" makes the row both
    // task-like and a note.
    const auto is = [&](QLatin1String kind) { return facet == kind || node->kind == kind; };
    row.goal = is(QLatin1String("goal"));
    row.taskLike = is(QLatin1String("task")) || row.goal;
    row.note = is(QLatin1String("note"));
    row.link = is(QLatin1String("link"));
    row.file = node->isFileItem();
    row.done = node->status == QLatin1String("done");
    // Done wins over hold, so a finished task on hold gets the Done circle.
    row.held = node->hold && !row.done;
    if (row.taskLike)
        row.circle = row.done   ? DetailSubnodeRow::Circle::Done
                     : row.held ? DetailSubnodeRow::Circle::Held
                                : DetailSubnodeRow::Circle::Open;
    if (node->estimateMin.value_or(0) > 0)
        row.effort = date_utils::formatMinutes(*node->estimateMin);
    row.kindBadge = row.goal || row.note || row.link;
    row.zoom = !row.note && !row.file;
    // The order settles rows with several flags: one that is both note and link opens as a note.
    row.tap = row.note   ? DetailSubnodeRow::Tap::Note
              : row.link ? DetailSubnodeRow::Tap::Link
              : row.file ? DetailSubnodeRow::Tap::File
                         : DetailSubnodeRow::Tap::Select;
    return row;
}

bool sameShape(const DetailSubnodeRow &a, const DetailSubnodeRow &b)
{
    // held is compared but done is not. Finishing a held task clears held, so that row changes
    // shape, while finishing an open one does not.
    return a.node->id == b.node->id && firstFacet(*a.node) == firstFacet(*b.node) &&
           a.taskLike == b.taskLike && a.goal == b.goal && a.note == b.note && a.link == b.link &&
           a.file == b.file && a.held == b.held && a.effort == b.effort &&
           a.kindBadge == b.kindBadge && a.zoom == b.zoom && a.tap == b.tap;
}

bool showsTheSame(const DetailSubnodeRow &a, const DetailSubnodeRow &b)
{
    return sameShape(a, b) && a.node->title == b.node->title && a.done == b.done &&
           a.circle == b.circle;
}

QList<DetailSubnodeRow> rowsFor(const QList<NodePtr> &subnodes)
{
    QList<DetailSubnodeRow> rows;
    rows.reserve(subnodes.size());
    for (const NodePtr &node : subnodes)
        rows.append(rowFor(node));
    return rows;
}

Node unlinkedFromGoal(const Node &task)
{
    return task.copyWith({.updatedAt = DomainClock::now(), .unsetGoalId = true});
}

} // namespace detail_subnodes_model
