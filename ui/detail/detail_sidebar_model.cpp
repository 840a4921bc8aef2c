/*
 * Turns a node record and a few plain facts into the texts and flags of a detail panel, and builds
 * the changed copies of the node that its edits produce. The object itself holds just the current
 * node, the key of the open editor and a body buffer. setNode decides when that buffer is
 * reloaded, and savedBody turns it into a copy. Changed copies are returned, not kept: the held
 * node changes through setNode alone, so the caller has to hand a new version back in.
 */
#include "detail/detail_sidebar_model.h"

#include "rules/recurrence_utils.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/reminder_utils.h"

#include <algorithm>

namespace {

// The facet list counts as well as the kind, so one node can be a note and a link at once.
bool namesKind(const Node &node, const QString &kind)
{
    return node.facets.contains(kind) || node.kind == kind;
}

// Uses the same zone as localDay, so a picked day that is stored reads back as that day.
QDateTime startOfDay(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), DomainClock::timeZone());
}

// The zone conversion has to come before date(): 23:30 UTC already belongs to the next day at
// UTC+1.
QDate localDay(const QDateTime &instant)
{
    return instant.toTimeZone(DomainClock::timeZone()).date();
}

// The range is counted from today, not from the stored day: a deadline 400 days ago opens on the
// day 365 days ago.
DatePickRequest pickRequest(const QDate &initial, const QDate &today, const Translator &texts)
{
    DatePickRequest request;
    request.first = today.addDays(-DetailSidebarModel::pickerDaysBack);
    request.last = today.addDays(DetailSidebarModel::pickerDaysAhead);
    // A stored day outside the range opens the picker on the nearest day it offers.
    request.initial = std::clamp(initial, request.first, request.last);
    request.texts = texts;
    return request;
}

} // namespace

DetailKinds DetailKinds::of(const Node &node)
{
    DetailKinds kinds;
    kinds.note = namesKind(node, QStringLiteral("note"));
    kinds.link = namesKind(node, QStringLiteral("link"));
    kinds.file = node.isFileItem();
    kinds.goal = node.isGoal();
    // Goals pass isTaskOrGoal too, so this needs kinds.goal to be set already.
    kinds.drop = node.isTaskOrGoal() && !kinds.goal;
    return kinds;
}

DetailSidebarModel::DetailSidebarModel(NodePtr node)
{
    setNode(std::move(node));
}

void DetailSidebarModel::setNode(NodePtr node)
{
    // Compared before the move below, which hands over the pointer.
    const bool sameNode = _node && node && _node->id == node->id;
    _node = std::move(node);
    if (sameNode)
        return;
    // Reached for another node or for none; a missing node or body gives an empty buffer.
    _bodyText = _node ? _node->body.value_or(QString()) : QString();
    _openEditorKey.reset();
}

void DetailSidebarModel::toggleEditor(const QString &key)
{
    if (_openEditorKey == key)
        _openEditorKey.reset();
    else
        _openEditorKey = key;
}

// Takes the key so that a late close from one editor leaves another, opened since, alone.
void DetailSidebarModel::closeEditor(const QString &key)
{
    if (_openEditorKey == key)
        _openEditorKey.reset();
}

// Builds on the copy passed in rather than on _node, so the other fields come from the caller's
// version. One clock reading keeps both stamps equal.
Node DetailSidebarModel::savedBody(const Node &current) const
{
    const QString trimmed = _bodyText.trimmed();
    const QDateTime now = DomainClock::now();
    return current.copyWith(
        {.body = trimmed, .touchedAt = now, .updatedAt = now, .unsetBody = trimmed.isEmpty()});
}

QString DetailSidebarModel::workOnText(const Node &node, const Translator &texts)
{
    if (!node.dueDate)
        return {};
    const QString text = date_utils::formatRelativeDateLabel(*node.dueDate, texts.isGerman());
    // An empty label returns here, before the fixed-start phrase could be wrapped around nothing.
    if (!node.hardStart || text.isEmpty())
        return text;
    return texts(QStringLiteral("detail_prop_fixed_start"), {{QStringLiteral("date"), text}});
}

QString DetailSidebarModel::deadlineText(const Node &node, const Translator &texts)
{
    return node.deadline ? date_utils::formatRelativeDateLabel(*node.deadline, texts.isGerman())
                         : QString();
}

// Compares days, not instants: a deadline stored as today's midnight has passed as an instant, but
// as a day it is not overdue until tomorrow.
bool DetailSidebarModel::deadlineInDanger(const Node &node, const QDate &today)
{
    return node.deadline && (node.isCriticalDeadline() || localDay(*node.deadline) < today);
}

QString DetailSidebarModel::effortText(std::optional<qint64> nextStepEstimate,
                                       std::optional<qint64> ownEstimate, qint64 totalEstimate)
{
    // The own estimate replaces a missing next step, not one of 0. Next 30 of total 90 shows both
    // values, 30 of 30 shows one, and no next step with total 90 shows the total.
    const qint64 next = nextStepEstimate.value_or(ownEstimate.value_or(0));
    if (next >= 1 && totalEstimate >= 1 && next != totalEstimate)
        return date_utils::formatMinutes(next) + QStringLiteral(" /") +
               date_utils::formatMinutes(totalEstimate);
    if (next >= 1)
        return date_utils::formatMinutes(next);
    if (totalEstimate >= 1)
        return date_utils::formatMinutes(totalEstimate);
    return {};
}

DetailRows DetailSidebarModel::rowsFor(const Node &node, const DetailFacts &facts)
{
    const DetailKinds kinds = DetailKinds::of(node);
    DetailRows rows;
    rows.linkRow = kinds.link;
    if (kinds.link)
        rows.linkValue = node.body.value_or(QString()).trimmed();
    rows.workOn = workOnText(node, facts.texts);
    rows.deadline = deadlineText(node, facts.texts);
    rows.deadlineDanger = deadlineInDanger(node, facts.today);
    rows.reminderRow = node.deadline.has_value();
    rows.reminder = reminder_utils::reminderLabel(
        node.reminderDays ? std::optional<int>(int(*node.reminderDays)) : std::nullopt,
        facts.texts.isGerman());
    rows.effort = effortText(facts.nextStepEstimate, node.estimateMin, facts.totalEstimate);
    rows.repeat = node.isRecurring()
                      ? recurrence_utils::recurrenceLabel(node, facts.texts.isGerman())
                      : QString();
    rows.goalSection = kinds.goal;
    // A link's body is already shown as linkValue, so it gets no description, and therefore no
    // file card either.
    rows.descriptionSection = !kinds.link;
    rows.fileSection = rows.descriptionSection && kinds.file;
    rows.connectionsSection = !kinds.goal || facts.edgeCount > 0;
    return rows;
}

QList<NodePtr>
DetailSidebarModel::subnodes(const Node &node, const NodeList &allNodes,
                             const std::function<ContainerScoreInfo(const Node &)> &scoreOf)
{
    const bool goal = node.isGoal();
    QList<std::pair<double, NodePtr>> ranked;
    for (const NodePtr &candidate : allNodes) {
        const std::optional<QString> &owner = goal ? candidate->goalId : candidate->parentId;
        if (owner != node.id)
            continue;
        const ContainerScoreInfo info = scoreOf(*candidate);
        // The bonus lifts critical items: a critical 40 ranks as 1040, ahead of a plain 900.
        // Scoring here calls scoreOf once per match instead of in every comparison.
        ranked.append({info.score + (info.critical ? 1000.0 : 0.0), candidate});
    }
    // Stable, so items with equal scores keep their order from allNodes.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<NodePtr> sorted;
    sorted.reserve(ranked.size());
    for (const auto &entry : ranked)
        sorted.append(entry.second);
    return sorted;
}

DatePickRequest DetailSidebarModel::workOnRequest(const QDate &today, const Translator &texts,
                                                  std::optional<QDate> initial)
{
    return pickRequest(initial.value_or(today), today, texts);
}

DatePickRequest DetailSidebarModel::deadlineRequest(const Node &node, const QDate &today,
                                                    const Translator &texts)
{
    return pickRequest(node.deadline ? localDay(*node.deadline) : today, today, texts);
}

Node DetailSidebarModel::withWorkOn(const Node &node, const QDate &day)
{
    return node.copyWith({.dueDate = startOfDay(day), .updatedAt = DomainClock::now()});
}

Node DetailSidebarModel::withDeadline(const Node &node, const QDate &day)
{
    return node.copyWith({.deadline = startOfDay(day), .updatedAt = DomainClock::now()});
}

// hardStart qualifies the work day, so it is reset together with it.
Node DetailSidebarModel::clearedWorkOn(const Node &node)
{
    return node.copyWith(
        {.hardStart = false, .updatedAt = DomainClock::now(), .unsetDueDate = true});
}

// reminderDays stays on the record; rowsFor hides the reminder row while there is no deadline.
Node DetailSidebarModel::clearedDeadline(const Node &node)
{
    return node.copyWith({.updatedAt = DomainClock::now(), .unsetDeadline = true});
}
