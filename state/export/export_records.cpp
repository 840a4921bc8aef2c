/*
 * Turns projects, nodes, comments and edges into JSON objects whose members stand in the order of
 * the add calls, so moving a call changes the file. Each overload fills a MemberList and hands the
 * finished object over with take(). Optional texts and instants mostly go through two helpers that
 * write null for a missing value, which keeps the keys the same from record to record. A few
 * members are instead left out when they do not apply.
 */
#include "export/export_records.h"

#include "records/edge.h"
#include "records/node.h"
#include "records/node_comment.h"
#include "records/project.h"
#include "time/instants.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Absent or blank as null, anything else trimmed.
OrderedJson trimmedOrNull(const std::optional<QString> &text)
{
    // A text of blanks counts as missing, so a reader of the file has one form of "not set" to
    // handle, not two.
    if (!text || text->trimmed().isEmpty())
        return {};
    return text->trimmed();
}

OrderedJson instantOrNull(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return {};
    return instants::toUtcIso(*instant);
}

// As Node::toJson: the first facet or the kind, and "task" for anything but the four others.
QString writtenKind(const Node &node)
{
    // Case and outer blanks are dropped, so " Note " gives "note". The node overload compares the
    // result with lower-case words to choose the status and the goal members.
    const QString kind = node.effectiveKind().trimmed().toLower();
    if (kind == "goal"_L1 || kind == "note"_L1 || kind == "link"_L1 || kind == "file"_L1)
        return kind;
    return u"task"_s;
}

// Gathers members in the order they are added. Keys are not checked for repeats, so each may be
// added only once.
class MemberList
{
public:
    explicit MemberList(qsizetype size) { _members.reserve(size); }
    void add(const QString &key, OrderedJson value) { _members.append({key, std::move(value)}); }
    // Moves the members out, so it has to be the last call on the list.
    OrderedJson take() { return OrderedJson(std::move(_members)); }

private:
    OrderedJson::Object _members;
};

} // namespace

namespace export_records {

OrderedJson toOrderedJson(const Project &project)
{
    MemberList json(5);
    json.add(u"id"_s, project.id);
    json.add(u"name"_s, project.name);
    json.add(u"color"_s, project.color);
    json.add(u"icon"_s, project.icon);
    json.add(u"description"_s, project.description);
    return json.take();
}

OrderedJson toOrderedJson(const Node &node)
{
    const QString kind = writtenKind(node);
    const bool goal = kind == "goal"_L1;
    // True for tasks and goals, the two kinds that can be open or done.
    const bool hasStatus = kind != "note"_L1 && kind != "link"_L1 && kind != "file"_L1;
    const QString anchor = node.recurrenceAnchor.trimmed();

    // Room for the longest case: 38 common members, 6 for a goal and "workspace_id" make 45.
    MemberList json(46);
    json.add(u"id"_s, node.id);
    json.add(u"title"_s, node.title);
    json.add(u"body"_s, node.body);
    json.add(u"kind"_s, kind);
    // Written as held; the cap on stars is applied by _metaSuffix when the Markdown is built, not
    // here.
    json.add(u"stars"_s, node.stars);
    // Notes, links and files get an explicit null, even if the node holds a status. For the others
    // a blank status becomes "open", while any other text is written untrimmed.
    if (!hasStatus)
        json.add(u"status"_s, nullptr);
    else
        json.add(u"status"_s, node.status.trimmed().isEmpty() ? u"open"_s : node.status);
    json.add(u"defer_count"_s, node.deferCount);
    json.add(u"defer_date"_s, instantOrNull(node.deferDate));
    json.add(u"due_date"_s, instantOrNull(node.dueDate));
    json.add(u"deadline"_s, instantOrNull(node.deadline));
    json.add(u"deadline_time"_s, trimmedOrNull(node.deadlineTime));
    json.add(u"estimate_min"_s, node.estimateMin);
    json.add(u"lane_override"_s, trimmedOrNull(node.laneOverride));
    json.add(u"hold"_s, node.hold);
    json.add(u"hard_start"_s, node.hardStart);
    json.add(u"parent_id"_s, trimmedOrNull(node.parentId));
    json.add(u"group_id"_s, trimmedOrNull(node.groupId));
    json.add(u"goal_id"_s, trimmedOrNull(node.goalId));
    json.add(u"reminder_days"_s, node.reminderDays);
    json.add(u"project_id"_s, trimmedOrNull(node.projectId));
    json.add(u"project"_s, trimmedOrNull(node.project));
    json.add(u"area"_s, trimmedOrNull(node.area));
    json.add(u"area_id"_s, trimmedOrNull(node.areaId));
    json.add(u"meeting_id"_s, trimmedOrNull(node.meetingId));
    json.add(u"recurrence_freq"_s, trimmedOrNull(node.recurrenceFreq));
    json.add(u"recurrence_interval"_s, node.recurrenceInterval);
    // A blank anchor is written as "due_date", so this member is never null or empty.
    json.add(u"recurrence_anchor"_s, anchor.isEmpty() ? u"due_date"_s : anchor);
    // Takes the date-only form rather than instantOrNull, as do the start and end of a goal below.
    json.add(u"recurrence_until"_s, node::formatDateOnly(node.recurrenceUntil));
    json.add(u"series_id"_s, trimmedOrNull(node.seriesId));
    json.add(u"sort_order"_s, node.sortOrder);
    json.add(u"completed_at"_s, instantOrNull(node.completedAt));
    json.add(u"created_at"_s, instants::toUtcIso(node.createdAt));
    json.add(u"updated_at"_s, instants::toUtcIso(node.updatedAt));
    json.add(u"touched_at"_s, instants::toUtcIso(node.touchedAt));
    json.add(u"file_path"_s, trimmedOrNull(node.filePath));
    json.add(u"file_name"_s, trimmedOrNull(node.fileName));
    json.add(u"file_mime"_s, trimmedOrNull(node.fileMime));
    json.add(u"file_size"_s, node.fileSize);
    // Other kinds lack these keys altogether, and goal values such a node may still hold are not
    // exported.
    if (goal) {
        json.add(u"goal_start"_s, node::formatDateOnly(node.goalStart));
        json.add(u"goal_end"_s, node::formatDateOnly(node.goalEnd));
        json.add(u"goal_mode"_s, node.goalModeOrDefault());
        json.add(u"goal_current"_s, node.goalCurrent);
        json.add(u"goal_target"_s, node.goalTarget);
        json.add(u"goal_unit"_s, trimmedOrNull(node.goalUnit));
    }
    // Differs from the other ids: a missing or blank one leaves the key out instead of writing
    // null.
    if (const OrderedJson workspace = trimmedOrNull(node.workspaceId); !workspace.isNull())
        json.add(u"workspace_id"_s, workspace);
    return json.take();
}

OrderedJson toOrderedJson(const NodeComment &comment)
{
    MemberList json(8);
    json.add(u"id"_s, comment.id);
    json.add(u"workspace_id"_s, comment.workspaceId);
    json.add(u"node_id"_s, comment.nodeId);
    json.add(u"content"_s, comment.content);
    json.add(u"created_at"_s, instants::toUtcIso(comment.createdAt));
    json.add(u"updated_at"_s, instants::toUtcIso(comment.updatedAt));
    // Tested for being set, not for being blank: an empty user id or author name is still written,
    // and only an unset one drops its key.
    if (comment.userId)
        json.add(u"user_id"_s, *comment.userId);
    if (comment.authorName)
        json.add(u"author_name"_s, *comment.authorName);
    return json.take();
}

OrderedJson toOrderedJson(const Edge &edge)
{
    MemberList json(3);
    json.add(u"from_node"_s, edge.fromNode);
    json.add(u"to_node"_s, edge.toNode);
    json.add(u"type"_s, edge.type);
    return json.take();
}

} // namespace export_records
