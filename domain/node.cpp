/*
 * Reads a server row into a Node, writes a Node back as JSON and makes changed copies. Reading is
 * tolerant and keeps texts as they came; tidying happens on the way out, where toJson() normalises
 * the kind, trims most optional texts and writes blank ones as null. The kind is held twice, in
 * `kind` and as the first entry of `facets`, and effectiveKind() lets the facet win. The
 * constructor, fromJson() and copyWith() therefore set the two together, and the kind predicates
 * and toJson() start from effectiveKind() rather than from `kind`.
 */
#include "node.h"

#include "domain_clock.h"
#include "instants.h"
#include "json_read.h"
#include "json_type_error.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

// Absent or blank as null, anything else trimmed.
QJsonValue trimmedOrNull(const std::optional<QString> &text)
{
    if (isBlank(text))
        return QJsonValue::Null;
    return text->trimmed();
}

// Unlike trimmedOrNull(), a text passes through untouched: an empty body is written as "", and
// only an absent one as null.
template<typename T> QJsonValue valueOrNull(const std::optional<T> &value)
{
    if (!value)
        return QJsonValue::Null;
    return QJsonValue(*value);
}

// Writes the calendar day in local time and drops the time of day, through the same formatter that
// callers outside use.
QJsonValue dateOnlyOrNull(const std::optional<QDateTime> &instant)
{
    const std::optional<QString> text = node::formatDateOnly(instant);
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Due date and deadline must be text or null before the tolerant reading applies.
std::optional<QDateTime> textInstant(const QJsonObject &row, QLatin1String key)
{
    const std::optional<QString> text = json_read::text(row, key);
    return text ? instants::parse(*text) : std::nullopt;
}

std::optional<QDateTime> anyInstant(const QJsonObject &row, QLatin1String key)
{
    return instants::fromJson(row.value(key));
}

// The kinds the payload and the predicates recognise; everything else is written as a task.
QString normalisedKind(const QString &kind)
{
    // " Goal " gives "goal", while an unknown kind such as "habit" gives "task".
    const QString k = kind.trimmed().toLower();
    if (k == "goal"_L1 || k == "note"_L1 || k == "link"_L1 || k == "file"_L1)
        return k;
    return u"task"_s;
}

// 1 = task or goal, 0 = note, link or file, -1 = neither (lower-cased, not trimmed).
int taskOrGoalVerdict(const QString &kind)
{
    const QString k = kind.toLower();
    if (k == "task"_L1 || k == "goal"_L1)
        return 1;
    if (k == "note"_L1 || k == "link"_L1 || k == "file"_L1)
        return 0;
    // Distinct from 0 so that isTaskOrGoal() can go on to the next source instead of taking an
    // unknown kind for a "no".
    return -1;
}

// For fields that may be empty. An empty `value` means "leave as it is", so clearing needs the
// separate `unset` flag, which wins when both are given.
template<typename T>
void apply(std::optional<T> &field, const std::optional<T> &value, bool unset = false)
{
    if (unset)
        field.reset();
    else if (value)
        field = value;
}

// For fields that always hold a value: they can be replaced but not cleared. An optional field
// cannot land here, because T would be deduced differently from the two arguments.
template<typename T> void apply(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

} // namespace

Node::Node(const QString &id, const QString &title, const QString &kind)
    : id(id)
    , title(title)
    , kind(kind)
    , facets{kind}
{
    // One reading of the clock for all three, so the stamps of a new node are exactly equal.
    const QDateTime now = DomainClock::now();
    createdAt = now;
    updatedAt = now;
    touchedAt = now;
}

Node Node::fromJson(const QJsonObject &row)
{
    using namespace json_read;
    // Bypasses the constructor that stamps the current time; the three timestamps are filled in at
    // the end from the row.
    Node n{Unstamped{}};
    n.id = requiredText(row, "id"_L1);
    n.title = requiredText(row, "title"_L1);
    n.body = text(row, "body"_L1);
    // Kept as read, even when unknown or oddly cased; the predicates and toJson() normalise it
    // when they need it.
    n.kind = text(row, "kind"_L1).value_or(u"task"_s);
    n.filePath = text(row, "file_path"_L1);
    n.fileName = text(row, "file_name"_L1);
    n.fileMime = text(row, "file_mime"_L1);
    n.fileSize = truncatedNumber(row, "file_size"_L1);
    // Must come after `kind`, which is the fallback: a row without facets gets its kind as the
    // only one.
    n.facets = textList(row, "facets"_L1).value_or(QStringList{n.kind});
    // Several fields accept more than one key, since rows name the same value differently.
    // toJson() writes a single name, so a value read from "own_stars" goes back as "stars".
    n.stars = wholeNumber(row, firstOf(row, {"own_stars"_L1, "stars"_L1})).value_or(0);
    n.status = text(row, "status"_L1).value_or(u"open"_s);
    n.deferDate = anyInstant(row, "defer_date"_L1);
    n.deferCount = wholeNumber(row, "defer_count"_L1).value_or(0);
    n.dueDate = textInstant(row, firstOf(row, {"own_due_date"_L1, "due_date"_L1}));
    n.deadline = textInstant(row, firstOf(row, {"own_deadline"_L1, "deadline"_L1}));
    n.deadlineTime = text(row, "deadline_time"_L1);
    n.estimateMin = truncatedNumber(row, "estimate_min"_L1);
    n.nextStepEstimate = truncatedNumber(row, "next_step_estimate"_L1);
    n.totalEstimate = truncatedNumber(row, "total_estimate"_L1);
    n.laneOverride = text(row, "lane_override"_L1);
    n.hold = flag(row, firstOf(row, {"own_hold"_L1, "hold"_L1})).value_or(false);
    n.hardStart = flag(row, "hard_start"_L1).value_or(false);
    n.parentId = text(row, "parent_id"_L1);
    n.groupId = text(row, "group_id"_L1);
    n.goalId = text(row, "goal_id"_L1);
    n.reminderDays = truncatedNumber(row, "reminder_days"_L1);
    n.projectId = text(row, firstOf(row, {"project_id"_L1, "projectId"_L1}));
    n.project = text(row, "project"_L1);
    n.area = text(row, "area"_L1);
    n.areaId = text(row, "area_id"_L1);
    n.meetingId = text(row, "meeting_id"_L1);
    n.workspaceId = text(row, "workspace_id"_L1);
    n.path = text(row, "path"_L1);
    n.sortOrder = realNumber(row, "sort_order"_L1).value_or(0.0);
    // Scores, lane, percentile and the score bounds are only read: toJson() does not write them
    // back, nor `path`, `facets`, the next-step estimate or the total estimate.
    n.dbScore = realNumber(row, firstOf(row, {"score"_L1, "container_score"_L1, "own_score"_L1}));
    n.dbLane = text(row, "lane"_L1);
    n.scorePercentile = realNumber(row, firstOf(row, {"score_percentile"_L1, "percentile"_L1}));
    n.minScore = realNumber(row, "min_score"_L1);
    n.maxScore = realNumber(row, "max_score"_L1);
    n.recurrenceFreq = text(row, "recurrence_freq"_L1);
    n.recurrenceInterval = truncatedNumber(row, "recurrence_interval"_L1).value_or(1);
    n.recurrenceAnchor = text(row, "recurrence_anchor"_L1).value_or(u"due_date"_s);
    n.recurrenceUntil = anyInstant(row, "recurrence_until"_L1);
    n.seriesId = text(row, "series_id"_L1);
    n.goalStart = anyInstant(row, "goal_start"_L1);
    n.goalEnd = anyInstant(row, "goal_end"_L1);
    n.goalMode = text(row, "goal_mode"_L1);
    n.goalCurrent = realNumber(row, "goal_current"_L1);
    n.goalTarget = realNumber(row, "goal_target"_L1);
    n.goalUnit = text(row, "goal_unit"_L1);
    n.completedAt = anyInstant(row, "completed_at"_L1);

    // The time of reading stands in for a missing or unreadable timestamp.
    std::optional<QDateTime> now;
    const auto stamp = [&](QLatin1String key) {
        if (std::optional<QDateTime> read = anyInstant(row, key))
            return *read;
        // The clock is read at the first gap and then reused, so two missing stamps come out equal
        // and a complete row does not touch the clock.
        if (!now)
            now = DomainClock::now();
        return *now;
    };
    n.createdAt = stamp("created_at"_L1);
    n.updatedAt = stamp("updated_at"_L1);
    n.touchedAt = stamp("touched_at"_L1);
    return n;
}

QJsonObject Node::toJson() const
{
    // The first facet decides what is written: kind "task" with facets ["Goal", "note"] goes out
    // as "goal", and the second facet is not sent.
    const QString writtenKind = normalisedKind(effectiveKind());
    // Notes, links and files carry no status, so theirs is written as null whatever the field
    // holds.
    const bool hasStatus =
        writtenKind != "note"_L1 && writtenKind != "link"_L1 && writtenKind != "file"_L1;
    QJsonValue writtenStatus = QJsonValue::Null;
    if (hasStatus)
        writtenStatus = status.trimmed().isEmpty() ? u"open"_s : status;
    // A blank anchor becomes "due_date", the same default fromJson() uses, so the key is never
    // written empty.
    const QString anchor = recurrenceAnchor.trimmed();

    // Due date, deadline and defer date are written as instants, but "recurrence_until" as a bare
    // local day.
    QJsonObject json{
        {u"id"_s, id},
        {u"title"_s, title},
        {u"body"_s, valueOrNull(body)},
        {u"kind"_s, writtenKind},
        {u"stars"_s, stars},
        {u"status"_s, writtenStatus},
        {u"defer_count"_s, deferCount},
        {u"defer_date"_s, instants::toJson(deferDate)},
        {u"due_date"_s, instants::toJson(dueDate)},
        {u"deadline"_s, instants::toJson(deadline)},
        {u"deadline_time"_s, trimmedOrNull(deadlineTime)},
        {u"estimate_min"_s, valueOrNull(estimateMin)},
        {u"lane_override"_s, trimmedOrNull(laneOverride)},
        {u"hold"_s, hold},
        {u"hard_start"_s, hardStart},
        {u"parent_id"_s, trimmedOrNull(parentId)},
        {u"group_id"_s, trimmedOrNull(groupId)},
        {u"goal_id"_s, trimmedOrNull(goalId)},
        {u"reminder_days"_s, valueOrNull(reminderDays)},
        {u"project_id"_s, trimmedOrNull(projectId)},
        {u"project"_s, trimmedOrNull(project)},
        {u"area"_s, trimmedOrNull(area)},
        {u"area_id"_s, trimmedOrNull(areaId)},
        {u"meeting_id"_s, trimmedOrNull(meetingId)},
        {u"recurrence_freq"_s, trimmedOrNull(recurrenceFreq)},
        {u"recurrence_interval"_s, recurrenceInterval},
        {u"recurrence_anchor"_s, anchor.isEmpty() ? u"due_date"_s : anchor},
        {u"recurrence_until"_s, dateOnlyOrNull(recurrenceUntil)},
        {u"series_id"_s, trimmedOrNull(seriesId)},
        {u"sort_order"_s, sortOrder},
        {u"completed_at"_s, instants::toJson(completedAt)},
        {u"created_at"_s, instants::toUtcIso(createdAt)},
        {u"updated_at"_s, instants::toUtcIso(updatedAt)},
        {u"touched_at"_s, instants::toUtcIso(touchedAt)},
        {u"file_path"_s, trimmedOrNull(filePath)},
        {u"file_name"_s, trimmedOrNull(fileName)},
        {u"file_mime"_s, trimmedOrNull(fileMime)},
        {u"file_size"_s, valueOrNull(fileSize)},
    };
    // Other kinds leave these keys out altogether instead of sending null. A goal turned into a
    // task keeps its goal values in memory, but they are no longer part of what is written.
    if (writtenKind == "goal"_L1) {
        json.insert(u"goal_start"_s, dateOnlyOrNull(goalStart));
        json.insert(u"goal_end"_s, dateOnlyOrNull(goalEnd));
        json.insert(u"goal_mode"_s, goalModeOrDefault());
        json.insert(u"goal_current"_s, valueOrNull(goalCurrent));
        json.insert(u"goal_target"_s, valueOrNull(goalTarget));
        json.insert(u"goal_unit"_s, trimmedOrNull(goalUnit));
    }
    // Left out when blank, unlike the other ids, which are sent as null.
    if (!isBlank(workspaceId))
        json.insert(u"workspace_id"_s, workspaceId->trimmed());
    return json;
}

// The changes are applied to a full copy; this node stays as it was. Whatever the changes do not
// mention keeps its value, timestamps included, so a caller that wants a new `updatedAt` has to
// pass one.
Node Node::copyWith(const NodeChanges &c) const
{
    Node n = *this;
    // A new kind without facets replaces the whole list. If the old facets stayed, their first
    // entry would still win in effectiveKind() and the change would have no effect. When both are
    // given, the facets are taken as they are.
    if (c.kind) {
        n.kind = *c.kind;
        n.facets = c.facets ? *c.facets : QStringList{*c.kind};
    } else if (c.facets) {
        // Facets alone pull the kind along: ["note", "task"] makes it "note". An empty list has no
        // first entry, so the kind stays and effectiveKind() falls back to it.
        if (!c.facets->isEmpty())
            n.kind = c.facets->first();
        n.facets = *c.facets;
    }

    // Called without an unset flag, as for the defer date, goal mode and workspace id: this copy
    // can replace such a value but not empty it.
    apply(n.area, c.area);
    apply(n.body, c.body, c.unsetBody);
    apply(n.completedAt, c.completedAt, c.unsetCompletedAt);
    apply(n.dbLane, c.dbLane, c.unsetDbLane);
    apply(n.dbScore, c.dbScore, c.unsetDbScore);
    apply(n.deadline, c.deadline, c.unsetDeadline);
    apply(n.deferCount, c.deferCount);
    apply(n.deferDate, c.deferDate);
    apply(n.dueDate, c.dueDate, c.unsetDueDate);
    apply(n.estimateMin, c.estimateMin, c.unsetEstimateMin);
    apply(n.goalCurrent, c.goalCurrent, c.unsetGoalCurrent);
    apply(n.goalEnd, c.goalEnd, c.unsetGoalEnd);
    apply(n.goalId, c.goalId, c.unsetGoalId);
    apply(n.goalMode, c.goalMode);
    apply(n.goalStart, c.goalStart, c.unsetGoalStart);
    apply(n.goalTarget, c.goalTarget, c.unsetGoalTarget);
    apply(n.goalUnit, c.goalUnit, c.unsetGoalUnit);
    apply(n.groupId, c.groupId, c.unsetGroupId);
    apply(n.hardStart, c.hardStart);
    apply(n.hold, c.hold);
    apply(n.id, c.id);
    apply(n.parentId, c.parentId, c.unsetParentId);
    apply(n.project, c.project, c.unsetProject);
    apply(n.projectId, c.projectId, c.unsetProjectId);
    apply(n.recurrenceAnchor, c.recurrenceAnchor);
    apply(n.recurrenceFreq, c.recurrenceFreq, c.unsetRecurrenceFreq);
    apply(n.recurrenceInterval, c.recurrenceInterval);
    apply(n.recurrenceUntil, c.recurrenceUntil, c.unsetRecurrenceUntil);
    apply(n.reminderDays, c.reminderDays, c.unsetReminderDays);
    apply(n.sortOrder, c.sortOrder);
    apply(n.stars, c.stars);
    apply(n.status, c.status);
    apply(n.title, c.title);
    apply(n.touchedAt, c.touchedAt);
    apply(n.updatedAt, c.updatedAt);
    apply(n.workspaceId, c.workspaceId);
    // The next-step and total estimates can only be kept or dropped here, not given a new value.
    if (c.unsetNextStepEstimate)
        n.nextStepEstimate.reset();
    if (c.unsetTotalEstimate)
        n.totalEstimate.reset();
    return n;
}

// The first facet, or `kind` when there are no facets. The text comes back raw, so callers
// normalise it before comparing.
QString Node::effectiveKind() const
{
    return facets.isEmpty() ? kind : facets.first();
}

// An unknown kind normalises to "task", so it is neither goal, note nor file.
bool Node::isGoal() const
{
    return normalisedKind(effectiveKind()) == "goal"_L1;
}

bool Node::isNote() const
{
    return normalisedKind(effectiveKind()) == "note"_L1;
}

bool Node::isFileItem() const
{
    return normalisedKind(effectiveKind()) == "file"_L1;
}

// Asks the effective kind, then `kind`, then the facets, and stops at the first one it recognises.
// With facets ["habit", "note"] and kind "task", "habit" settles nothing, "task" answers true, and
// the "note" facet is not looked at.
bool Node::isTaskOrGoal() const
{
    if (const int verdict = taskOrGoalVerdict(effectiveKind()); verdict >= 0)
        return verdict == 1;
    if (const int verdict = taskOrGoalVerdict(kind); verdict >= 0)
        return verdict == 1;
    // Reached only when neither kind was recognised; here a single matching facet anywhere in the
    // list is enough.
    for (const QString &facet : facets) {
        const QString f = facet.toLower();
        if (f == "task"_L1 || f == "goal"_L1)
            return true;
    }
    return false;
}

bool Node::isRecurring() const
{
    return recurrenceFreq && !recurrenceFreq->isEmpty();
}

// A missing, blank or unknown mode counts as "subtasks"; " Metric " gives "metric". toJson()
// writes this result, so a goal's mode is never sent as null.
QString Node::goalModeOrDefault() const
{
    const QString mode = goalMode.value_or(QString()).trimmed().toLower();
    if (mode == "manual"_L1 || mode == "metric"_L1)
        return mode;
    return u"subtasks"_s;
}

// The node's own estimate comes first, even when it is 0; the next step's is used only when there
// is none. 45 gives "45 min", 120 gives "2 h", 90 gives "1 h 30", and no estimate gives the empty
// text.
QString Node::formattedDuration() const
{
    const std::optional<qint64> minutes = estimateMin ? estimateMin : nextStepEstimate;
    if (!minutes)
        return {};
    if (*minutes < 60)
        return u"%1 min"_s.arg(*minutes);
    const qint64 hours = *minutes / 60;
    const qint64 rest = *minutes % 60;
    if (rest == 0)
        return u"%1 h"_s.arg(hours);
    return u"%1 h %2"_s.arg(hours).arg(rest);
}

namespace node {

// Converts to local time before taking the day: 23:30 UTC on 1 March 2026 gives "2026-03-02" where
// local time is an hour ahead.
std::optional<QString> formatDateOnly(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return std::nullopt;
    const QDate date = instants::toLocal(*instant).date();
    // Month and day are padded to two digits, as in "2026-03-05".
    return u"%1-%2-%3"_s.arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace node
