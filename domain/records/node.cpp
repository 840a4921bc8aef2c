/*
 * Reads rows into nodes, writes nodes as payloads, and compares and changes nodes. fromJson sorts
 * the known members of a JSON object into a NodeRow, and fromRow reads typed values out of it
 * through RowReader, filling defaults and bounding two counters. toJson normalises the kind and
 * blank texts on the way out, and node_payload::same tells whether two nodes would write the same
 * without building either payload. The writing rules thus stand in two places: a change to how
 * toJson writes a field must be made in same as well.
 */
#include "records/node.h"

#include "records/node_payload.h"

#include "records/node_row.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"
#include "json/json_type_error.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <atomic>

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

// Unlike trimmedOrNull this writes the value as held, so an empty body stays an empty text and
// does not become null.
template<typename T> QJsonValue valueOrNull(const std::optional<T> &value)
{
    if (!value)
        return QJsonValue::Null;
    return QJsonValue(*value);
}

// The value within 0 .. max; a value outside is kept in stored.
qint64 bounded(qint64 value, qint64 max, std::optional<qint64> &stored)
{
    // With a maximum of 3, a value of 7 gives 3 and keeps 7, and -2 gives 0 and keeps -2. A value
    // of 2 leaves stored empty, which tells toJson to write the member itself.
    const qint64 within = std::clamp<qint64>(value, 0, max);
    if (within != value)
        stored = value;
    return within;
}

QJsonValue dateOnlyOrNull(const std::optional<QDateTime> &instant)
{
    const std::optional<QString> text = node::formatDateOnly(instant);
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Raised by toJson and read by built(). Relaxed order is enough because no other data is handed
// between threads through this number.
std::atomic<quint64> payloadCount = 0;

// The key names come in per function: a file-wide `using enum` would reach the files compiled
// after this one in the same batch, where a key such as Project hides the class.
using RowKey = NodeRow::Key;
using Plain = NodeRow::Plain;

// Two to the 63rd: the first double that no longer fits in a qint64.
constexpr double kNodeInt64Limit = 9223372036854775808.0;

// The readers of json_read for the values of one row. A text set as such is read as the same
// text in a JSON string would be, without making one.
class RowReader
{
public:
    explicit RowReader(const NodeRow &row)
        : _row(row)
    {}

    static QLatin1String name(RowKey key) { return NodeRow::name(key); }

    // The first key whose value is neither missing nor null; the last one when all are.
    RowKey firstOf(std::initializer_list<RowKey> keys) const
    {
        // Presence decides, not type: a key holding a value of the wrong type is still chosen, and
        // the reader called next has to deal with it. With OwnStars null and Stars 2, Stars is
        // returned.
        for (const RowKey key : keys) {
            if (!_row.isAbsent(key))
                return key;
        }
        // With no value present the last key simply reads as absent. The list must not be empty,
        // or there would be no element to point at.
        return *(keys.end() - 1);
    }

    // A key never set reads as null: json_read reads a missing value as it reads null.
    Plain plain(RowKey key) const { return _row.isSet(key) ? _row.plain(key) : Plain::Null; }

    // Plain values are read as json_read reads the same value in a QJsonValue, without one.
    std::optional<QString> text(RowKey key) const
    {
        if (_row.isText(key))
            return _row.text(key);
        if (plain(key) == Plain::Null)
            return std::nullopt;
        // Whatever is neither text nor null goes to json_read under the key's name, so the rules
        // for wrong types stay in one place.
        return json_read::text(_row.value(key), name(key));
    }
    QString requiredText(RowKey key) const
    {
        // There is no shortcut for null here as in text(): a missing key has to reach
        // requiredText, which rejects it.
        if (_row.isText(key))
            return _row.text(key);
        return json_read::requiredText(_row.value(key), name(key));
    }
    std::optional<qint64> wholeNumber(RowKey key) const
    {
        switch (plain(key)) {
        case Plain::Null:
            return std::nullopt;
        case Plain::Integer:
            // As json_read: the number as a double must stay below two to the 63rd.
            if (double(_row.integer(key)) < kNodeInt64Limit)
                return _row.integer(key);
            // Reached by the very largest integers: 9223372036854775807 as a double rounds up to
            // two to the 63rd, so it goes on to json_read below.
            break;
        default:
            break;
        }
        return json_read::wholeNumber(_row.value(key), name(key));
    }
    std::optional<qint64> truncatedNumber(RowKey key) const
    {
        switch (plain(key)) {
        case Plain::Null:
            return std::nullopt;
        case Plain::Integer:
            // No limit check as in wholeNumber: an integer held as such needs no truncating and is
            // returned exactly.
            return _row.integer(key);
        default:
            return json_read::truncatedNumber(_row.value(key), name(key));
        }
    }
    std::optional<double> realNumber(RowKey key) const
    {
        switch (plain(key)) {
        case Plain::Null:
            return std::nullopt;
        case Plain::Integer:
            // A double carries 53 bits, so integers beyond two to the 53rd may be rounded here.
            return double(_row.integer(key));
        case Plain::Real:
            return _row.real(key);
        default:
            return json_read::realNumber(_row.value(key), name(key));
        }
    }
    std::optional<bool> flag(RowKey key) const
    {
        switch (plain(key)) {
        case Plain::Null:
            return std::nullopt;
        case Plain::Flag:
            return _row.flag(key);
        default:
            return json_read::flag(_row.value(key), name(key));
        }
    }
    std::optional<QStringList> textList(RowKey key) const
    {
        if (_row.isTextList(key))
            return _row.textList(key);
        if (plain(key) == Plain::Null)
            return std::nullopt;
        return json_read::textList(_row.value(key), name(key));
    }
    std::optional<QDateTime> instant(RowKey key) const
    {
        if (_row.isInstant(key))
            return _row.instant(key);
        if (_row.isText(key))
            return instants::parse(_row.text(key));
        if (plain(key) == Plain::Null)
            return std::nullopt;
        return instants::fromJson(_row.value(key));
    }

    // Due date and deadline must be text or null before the tolerant reading applies.
    std::optional<QDateTime> textInstant(RowKey key) const
    {
        if (_row.isInstant(key))
            return _row.instant(key);
        // Going through text() makes the difference to instant(): a number raises the type error
        // here, while a text that is no date still gives an absent value.
        const std::optional<QString> value = text(key);
        return value ? instants::parse(*value) : std::nullopt;
    }

private:
    // A reference, not a copy: the row must outlive the reader.
    const NodeRow &_row;
};

// The keys of the payload in their documented order: 38 for every node, six for goals only,
// then the workspace. All of them are also read back.
// clang-format off
constexpr std::array kPayloadKeys = [] {
    using enum NodeRow::Key;
    // toJson fills an array indexed by these keys. A key added here without a value there would go
    // out as null, which is what a default QJsonValue holds.
    return std::array {
    Id, Title, Body, Kind, Stars, Status, DeferCount, DeferDate, DueDate, Deadline, DeadlineTime,
    EstimateMin, LaneOverride, Hold, HardStart, ParentId, GroupId, GoalId, ReminderDays,
    ProjectIdKey, Project, Area, AreaId, MeetingId, RecurrenceFreq, RecurrenceInterval,
    RecurrenceAnchor, RecurrenceUntil, SeriesId, SortOrder, CompletedAt, CreatedAt, UpdatedAt,
    TouchedAt, FilePath, FileName, FileMime, FileSize, GoalStart, GoalEnd, GoalMode, GoalCurrent,
    GoalTarget, GoalUnit, WorkspaceId};
}();
// clang-format on

bool isGoalKey(RowKey key)
{
    using enum NodeRow::Key;
    // toJson skips these keys for other kinds than goals, so the list must match the block that
    // fills them there. A goal key missing here would be written as null for a task.
    return key == GoalStart || key == GoalEnd || key == GoalMode || key == GoalCurrent ||
           key == GoalTarget || key == GoalUnit;
}

// The payload keys in the order QJsonObject keeps them.
const std::array<RowKey, kPayloadKeys.size()> &payloadKeysSorted()
{
    // Sorted once, on first use; the language makes the initialisation of a local static safe
    // across threads. The names are compared, not the enum values, because the JSON object orders
    // its members by name.
    static const std::array<RowKey, kPayloadKeys.size()> sorted = [] {
        std::array<RowKey, kPayloadKeys.size()> keys = kPayloadKeys;
        std::sort(keys.begin(), keys.end(),
                  [](RowKey a, RowKey b) { return NodeRow::name(a) < NodeRow::name(b); });
        return keys;
    }();
    return sorted;
}

// The kinds the payload and the predicates recognise; everything else is written as a task.
QString normalisedKind(const QString &kind)
{
    // " Note " gives "note", while "event" and an empty text both give "task".
    const QString k = kind.trimmed().toLower();
    if (k == "goal"_L1 || k == "note"_L1 || k == "link"_L1 || k == "file"_L1)
        return k;
    return u"task"_s;
}

// 1 = task or goal, 0 = note, link or file, -1 = neither (lower-cased, not trimmed).
int taskOrGoalVerdict(const QString &kind)
{
    // Without trimming, " note" gives -1 here although normalisedKind takes it for a note;
    // isTaskOrGoal then asks its next source.
    const QString k = kind.toLower();
    if (k == "task"_L1 || k == "goal"_L1)
        return 1;
    if (k == "note"_L1 || k == "link"_L1 || k == "file"_L1)
        return 0;
    return -1;
}

template<typename T>
void apply(std::optional<T> &field, const std::optional<T> &value, bool unset = false)
{
    // The unset flag wins over a value given with it. An absent value alone leaves the field as it
    // is, which is why clearing needs a flag of its own.
    if (unset)
        field.reset();
    else if (value)
        field = value;
}

template<typename T> void apply(T &field, const std::optional<T> &value)
{
    // For members that are not optional. With an optional field the two arguments would ask for
    // different types T, so such a call goes to the overload above.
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
    // One reading for all three stamps, so they are exactly equal on a new item.
    const QDateTime now = DomainClock::now();
    createdAt = now;
    updatedAt = now;
    touchedAt = now;
}

Node Node::fromJson(const QJsonObject &row)
{
    // One pass over the row's members instead of a lookup per key: a row carries about thirty
    // of the sixty keys read here, and a lookup costs more than visiting a member.
    NodeRow values;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        // A negative number marks a name NodeRow does not know. Such members are passed over
        // without an error, so a row may carry further columns.
        if (const int key = NodeRow::keyOf(it.key()); key >= 0)
            values.setValue(RowKey(key), it.value());
    }
    return fromRow(values);
}

Node Node::fromRow(const NodeRow &row)
{
    using enum NodeRow::Key;
    const RowReader v(row);
    // Unstamped avoids the clock reading of the public constructor. It leaves kind and facets
    // empty and the timestamps invalid, so they must all be filled before the node is returned.
    Node n{Unstamped{}};
    n.id = v.requiredText(Id);
    n.title = v.requiredText(Title);
    n.body = v.text(Body);
    n.kind = v.text(Kind).value_or(u"task"_s);
    n.filePath = v.text(FilePath);
    n.fileName = v.text(FileName);
    n.fileMime = v.text(FileMime);
    n.fileSize = v.truncatedNumber(FileSize);
    if (std::optional<QStringList> facets = v.textList(Facets)) {
        n.facets = std::move(*facets);
    } else {
        // Rows without facets are most rows: consecutive ones of one kind share one list.
        thread_local QStringList kindAlone;
        // Qt lists share their data until one is changed, so the assignment below copies no texts.
        // For rows of kinds task, task, note, the second row reuses the list and the third makes a
        // new one. Being local to the thread, the list needs no lock.
        if (kindAlone.size() != 1 || kindAlone.first() != n.kind)
            kindAlone = QStringList{n.kind};
        n.facets = kindAlone;
    }
    // The "Own" key goes first, as it does for due date, deadline and hold below. A payload of
    // toJson carries only the plain key, which then serves.
    const RowKey stars = v.firstOf({OwnStars, Stars});
    n.stars = bounded(v.wholeNumber(stars).value_or(0), node::maxStars, n.stored.stars);
    n.status = v.text(Status).value_or(u"open"_s);
    n.deferDate = v.instant(DeferDate);
    n.deferCount =
        bounded(v.wholeNumber(DeferCount).value_or(0), node::maxDeferCount, n.stored.deferCount);
    n.dueDate = v.textInstant(v.firstOf({OwnDueDate, DueDate}));
    n.deadline = v.textInstant(v.firstOf({OwnDeadline, Deadline}));
    n.deadlineTime = v.text(DeadlineTime);
    n.estimateMin = v.truncatedNumber(EstimateMin);
    n.nextStepEstimate = v.truncatedNumber(NextStepEstimate);
    n.totalEstimate = v.truncatedNumber(TotalEstimate);
    n.laneOverride = v.text(LaneOverride);
    const RowKey hold = v.firstOf({OwnHold, Hold});
    n.hold = v.flag(hold).value_or(false);
    n.hardStart = v.flag(HardStart).value_or(false);
    n.parentId = v.text(ParentId);
    n.groupId = v.text(GroupId);
    n.goalId = v.text(GoalId);
    n.reminderDays = v.truncatedNumber(ReminderDays);
    const RowKey projectId = v.firstOf({ProjectIdKey, ProjectIdCamel});
    n.projectId = v.text(projectId);
    n.project = v.text(Project);
    n.area = v.text(Area);
    n.areaId = v.text(AreaId);
    n.meetingId = v.text(MeetingId);
    n.workspaceId = v.text(WorkspaceId);
    n.path = v.text(Path);
    n.sortOrder = v.realNumber(SortOrder).value_or(0.0);
    // Other than for the stars, OwnScore comes last here and is read only when the two before it
    // are missing or null.
    const RowKey score = v.firstOf({Score, ContainerScore, OwnScore});
    n.dbScore = v.realNumber(score);
    n.dbLane = v.text(Lane);
    const RowKey percentile = v.firstOf({ScorePercentile, Percentile});
    n.scorePercentile = v.realNumber(percentile);
    n.minScore = v.realNumber(MinScore);
    n.maxScore = v.realNumber(MaxScore);
    n.recurrenceFreq = v.text(RecurrenceFreq);
    n.recurrenceInterval = v.truncatedNumber(RecurrenceInterval).value_or(1);
    n.recurrenceAnchor = v.text(RecurrenceAnchor).value_or(u"due_date"_s);
    n.recurrenceUntil = v.instant(RecurrenceUntil);
    n.seriesId = v.text(SeriesId);
    n.goalStart = v.instant(GoalStart);
    n.goalEnd = v.instant(GoalEnd);
    n.goalMode = v.text(GoalMode);
    n.goalCurrent = v.realNumber(GoalCurrent);
    n.goalTarget = v.realNumber(GoalTarget);
    n.goalUnit = v.text(GoalUnit);
    n.completedAt = v.instant(CompletedAt);

    // The time of reading stands in for a missing or unreadable timestamp.
    std::optional<QDateTime> now;
    const auto stamp = [&](RowKey key) {
        if (std::optional<QDateTime> read = v.instant(key))
            return *read;
        if (!now)
            now = DomainClock::now();
        return *now;
    };
    n.createdAt = stamp(CreatedAt);
    n.updatedAt = stamp(UpdatedAt);
    n.touchedAt = stamp(TouchedAt);
    return n;
}

QJsonObject Node::toJson() const
{
    using enum NodeRow::Key;
    payloadCount.fetch_add(1, std::memory_order_relaxed);
    // The first facet counts before the kind: a node of kind "task" whose first facet is "goal" is
    // written as a goal.
    const QString writtenKind = normalisedKind(effectiveKind());
    const bool hasStatus =
        writtenKind != "note"_L1 && writtenKind != "link"_L1 && writtenKind != "file"_L1;
    QJsonValue writtenStatus = QJsonValue::Null;
    // For notes, links and files the status stays null whatever the member holds. Otherwise a
    // blank status becomes "open", and any other goes out untrimmed.
    if (hasStatus)
        writtenStatus = status.trimmed().isEmpty() ? u"open"_s : status;
    const QString anchor = recurrenceAnchor.trimmed();
    const bool goal = writtenKind == "goal"_L1;
    const bool hasWorkspace = !isBlank(workspaceId);

    // Indexed by key, so the order of the assignments does not matter; the loop at the end decides
    // the order of insertion.
    std::array<QJsonValue, NodeRow::KeyCount> values;
    values[Id] = id;
    values[Title] = title;
    values[Body] = valueOrNull(body);
    values[Kind] = writtenKind;
    values[Stars] = stored.stars.value_or(stars);
    values[Status] = writtenStatus;
    values[DeferCount] = stored.deferCount.value_or(deferCount);
    values[DeferDate] = instants::toJson(deferDate);
    values[DueDate] = instants::toJson(dueDate);
    values[Deadline] = instants::toJson(deadline);
    values[DeadlineTime] = trimmedOrNull(deadlineTime);
    values[EstimateMin] = valueOrNull(estimateMin);
    values[LaneOverride] = trimmedOrNull(laneOverride);
    values[Hold] = hold;
    values[HardStart] = hardStart;
    values[ParentId] = trimmedOrNull(parentId);
    values[GroupId] = trimmedOrNull(groupId);
    values[GoalId] = trimmedOrNull(goalId);
    values[ReminderDays] = valueOrNull(reminderDays);
    values[ProjectIdKey] = trimmedOrNull(projectId);
    values[Project] = trimmedOrNull(project);
    values[Area] = trimmedOrNull(area);
    values[AreaId] = trimmedOrNull(areaId);
    values[MeetingId] = trimmedOrNull(meetingId);
    values[RecurrenceFreq] = trimmedOrNull(recurrenceFreq);
    values[RecurrenceInterval] = recurrenceInterval;
    values[RecurrenceAnchor] = anchor.isEmpty() ? u"due_date"_s : anchor;
    values[RecurrenceUntil] = dateOnlyOrNull(recurrenceUntil);
    values[SeriesId] = trimmedOrNull(seriesId);
    values[SortOrder] = sortOrder;
    values[CompletedAt] = instants::toJson(completedAt);
    // These three are plain members and go straight to text, while the optional instants above
    // pass through toJson, which also takes an absent one.
    values[CreatedAt] = instants::toUtcIso(createdAt);
    values[UpdatedAt] = instants::toUtcIso(updatedAt);
    values[TouchedAt] = instants::toUtcIso(touchedAt);
    values[FilePath] = trimmedOrNull(filePath);
    values[FileName] = trimmedOrNull(fileName);
    values[FileMime] = trimmedOrNull(fileMime);
    values[FileSize] = valueOrNull(fileSize);
    // Goals only: the goal window, mode and values.
    if (goal) {
        values[GoalStart] = dateOnlyOrNull(goalStart);
        values[GoalEnd] = dateOnlyOrNull(goalEnd);
        // A goal without a mode is written as "subtasks", not as null; same compares the mode in
        // this form too.
        values[GoalMode] = goalModeOrDefault();
        values[GoalCurrent] = valueOrNull(goalCurrent);
        values[GoalTarget] = valueOrNull(goalTarget);
        values[GoalUnit] = trimmedOrNull(goalUnit);
    }
    if (hasWorkspace)
        values[WorkspaceId] = workspaceId->trimmed();

    // The object keeps its keys sorted: inserting them in that order appends every member
    // instead of moving the ones already in place.
    QJsonObject json;
    for (const RowKey key : payloadKeysSorted()) {
        // Skipped keys are absent from the object, not null, so the payload of a task says nothing
        // about goal values.
        if ((isGoalKey(key) && !goal) || (key == WorkspaceId && !hasWorkspace))
            continue;
        json.insert(NodeRow::name(key), values[key]);
    }
    return json;
}

// Answers whether toJson would write the same for both nodes. Members written regardless of kind
// are compared first; kind, status and goal values come last, because the written kind decides
// whether the latter two count. Members outside the payload, such as path or dbScore, are not
// compared, so true does not mean that the nodes are equal.
bool node_payload::same(const Node &a, const Node &b)
{
    // Members equal as held write equal values; only a member that differs is written out,
    // the same way toJson writes it, for the two to be compared.
    const auto sameText = [](const std::optional<QString> &x, const std::optional<QString> &y) {
        // An absent text equals one of blanks only, and "A1" equals " A1 ", since each pair is
        // written alike.
        return x == y || trimmedOrNull(x) == trimmedOrNull(y);
    };
    const auto sameDate = [](const std::optional<QDateTime> &x, const std::optional<QDateTime> &y) {
        // Two instants on one local day are the same here: 09:00 and 17:00 on 1 May both write
        // that date.
        return x == y || dateOnlyOrNull(x) == dateOnlyOrNull(y);
    };

    // The first members are written as held, so an absent body and an empty one differ. The
    // counters are compared by the number that would go out: 3 stars with a stored 5 differ from a
    // plain 3.
    if (a.id != b.id || a.title != b.title || a.body != b.body || a.hold != b.hold ||
        a.hardStart != b.hardStart || a.estimateMin != b.estimateMin ||
        a.reminderDays != b.reminderDays || a.fileSize != b.fileSize ||
        a.recurrenceInterval != b.recurrenceInterval ||
        a.stored.stars.value_or(a.stars) != b.stored.stars.value_or(b.stars) ||
        a.stored.deferCount.value_or(a.deferCount) != b.stored.deferCount.value_or(b.deferCount))
        return false;
    // A difference between the doubles counts only if the JSON values differ too. Testing the
    // doubles first spares the conversion when they are equal.
    if (a.sortOrder != b.sortOrder && QJsonValue(a.sortOrder) != QJsonValue(b.sortOrder))
        return false;
    if (a.deferDate != b.deferDate || a.dueDate != b.dueDate || a.deadline != b.deadline ||
        a.completedAt != b.completedAt)
        return false; // written in UTC to the millisecond: equal text is an equal instant
    if (a.createdAt != b.createdAt || a.updatedAt != b.updatedAt || a.touchedAt != b.touchedAt ||
        !sameDate(a.recurrenceUntil, b.recurrenceUntil))
        return false;
    // Optional texts that toJson writes with trimmedOrNull for every kind of node. One added there
    // belongs in this list as well, or a change to it would go unnoticed; the workspace is
    // compared separately below.
    for (const auto member : {&Node::deadlineTime, &Node::laneOverride, &Node::parentId,
                              &Node::groupId, &Node::goalId, &Node::projectId, &Node::project,
                              &Node::area, &Node::areaId, &Node::meetingId, &Node::recurrenceFreq,
                              &Node::seriesId, &Node::filePath, &Node::fileName, &Node::fileMime}) {
        if (!sameText(a.*member, b.*member))
            return false;
    }
    // The same default as in toJson: a blank anchor equals "due_date". Equal texts skip the
    // trimming.
    if (a.recurrenceAnchor != b.recurrenceAnchor) {
        const QString x = a.recurrenceAnchor.trimmed();
        const QString y = b.recurrenceAnchor.trimmed();
        if ((x.isEmpty() ? u"due_date"_s : x) != (y.isEmpty() ? u"due_date"_s : y))
            return false;
    }

    // toJson leaves a blank workspace out and trims any other, so comparing trimmed texts gives
    // the same answer as comparing the objects.
    if (!sameText(a.workspaceId, b.workspaceId))
        return false;

    // The kind decides whether status and the goal keys are written at all.
    const bool sameKind = a.kind == b.kind && a.facets == b.facets;
    // Compares the goal values as held. A false result is not final: it matters only for a written
    // goal, whose values are compared once more below in their written form.
    const bool sameGoal = a.goalStart == b.goalStart && a.goalEnd == b.goalEnd &&
                          a.goalMode == b.goalMode && a.goalCurrent == b.goalCurrent &&
                          a.goalTarget == b.goalTarget && a.goalUnit == b.goalUnit;
    if (sameKind && sameGoal && a.status == b.status)
        return true;
    const QString writtenKind = normalisedKind(a.effectiveKind());
    // Different kinds may still be written as one: "Task" and "event" both go out as "task". Past
    // this test writtenKind holds for both nodes, so that of a alone is used below.
    if (!sameKind && writtenKind != normalisedKind(b.effectiveKind()))
        return false;
    const bool hasStatus =
        writtenKind != "note"_L1 && writtenKind != "link"_L1 && writtenKind != "file"_L1;
    // Where no status is written, a difference between the two members changes nothing in the
    // payload.
    if (hasStatus && a.status != b.status &&
        (a.status.trimmed().isEmpty() ? u"open"_s : a.status) !=
            (b.status.trimmed().isEmpty() ? u"open"_s : b.status))
        return false;
    // Goal values held by a node of another kind are not written, so a difference in them is
    // ignored.
    if (writtenKind == "goal"_L1 && !sameGoal) {
        return sameDate(a.goalStart, b.goalStart) && sameDate(a.goalEnd, b.goalEnd) &&
               a.goalModeOrDefault() == b.goalModeOrDefault() &&
               valueOrNull(a.goalCurrent) == valueOrNull(b.goalCurrent) &&
               valueOrNull(a.goalTarget) == valueOrNull(b.goalTarget) &&
               sameText(a.goalUnit, b.goalUnit);
    }
    return true;
}

quint64 node_payload::built()
{
    // A running total for the process; the difference between two readings is the number of toJson
    // calls counted in between. Calls of same do not add to it.
    return payloadCount.load(std::memory_order_relaxed);
}

Node Node::copyWith(const NodeChanges &c) const
{
    // Starting from a full copy carries over everything the changes do not name, including stored.
    // The timestamps do not move by themselves: updatedAt and touchedAt change only when the
    // caller passes them.
    Node n = *this;
    // A new kind also replaces the old facets, or effectiveKind would go on answering with the old
    // first facet. When both are given they are taken as they are, without a check that they
    // agree.
    if (c.kind) {
        n.kind = *c.kind;
        n.facets = c.facets ? *c.facets : QStringList{*c.kind};
    } else if (c.facets) {
        if (!c.facets->isEmpty())
            n.kind = c.facets->first();
        n.facets = *c.facets;
    }

    apply(n.area, c.area);
    apply(n.body, c.body, c.unsetBody);
    apply(n.completedAt, c.completedAt, c.unsetCompletedAt);
    apply(n.dbLane, c.dbLane, c.unsetDbLane);
    apply(n.dbScore, c.dbScore, c.unsetDbScore);
    apply(n.deadline, c.deadline, c.unsetDeadline);
    apply(n.deferCount, c.deferCount);
    // toJson prefers the stored number, so without this reset a kept 20000 would be written in
    // place of a new count of 1. The new count is not bounded here.
    if (c.deferCount)
        n.stored.deferCount.reset();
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
    // Needed even when the number shown stays the same: with 3 shown and 5 stored, setting 3 stars
    // makes toJson write 3 instead of 5.
    if (c.stars)
        n.stored.stars.reset();
    apply(n.status, c.status);
    apply(n.title, c.title);
    apply(n.touchedAt, c.touchedAt);
    apply(n.updatedAt, c.updatedAt);
    apply(n.workspaceId, c.workspaceId);
    // These two estimates can be cleared here but not set. Clearing this one also empties
    // formattedDuration when estimateMin is absent.
    if (c.unsetNextStepEstimate)
        n.nextStepEstimate.reset();
    if (c.unsetTotalEstimate)
        n.totalEstimate.reset();
    return n;
}

QString Node::effectiveKind() const
{
    return facets.isEmpty() ? kind : facets.first();
}

bool Node::isGoal() const
{
    // Uses the same normalising as toJson, so a node is a goal here exactly when its payload says
    // "goal".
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

bool Node::isTaskOrGoal() const
{
    // Unlike in normalisedKind, an unknown kind is not taken for a task; the first source with a
    // verdict decides. With kind "x" and facets "y" and "Task", both verdicts are -1 and the loop
    // below returns true.
    if (const int verdict = taskOrGoalVerdict(effectiveKind()); verdict >= 0)
        return verdict == 1;
    if (const int verdict = taskOrGoalVerdict(kind); verdict >= 0)
        return verdict == 1;
    // Only a task or goal ends the loop early. A note among the later facets does not count
    // against the node.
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

QString Node::goalModeOrDefault() const
{
    const QString mode = goalMode.value_or(QString()).trimmed().toLower();
    if (mode == "manual"_L1 || mode == "metric"_L1)
        return mode;
    return u"subtasks"_s;
}

QString Node::formattedDuration() const
{
    // Presence decides, not size: an estimate of 0 is still used, and nextStepEstimate steps in
    // only when estimateMin is absent.
    const std::optional<qint64> minutes = estimateMin ? estimateMin : nextStepEstimate;
    return minutes ? date_utils::formatMinutes(*minutes) : QString();
}

namespace node {

std::optional<QString> formatDateOnly(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return std::nullopt;
    // Converted before the date is taken, because the day depends on the zone: 23:30 UTC already
    // belongs to the next day one hour further east.
    const QDate date = instants::toLocal(*instant).date();
    // Month and day are padded to two digits and the year is not: 5 March 2025 gives "2025-03-05".
    return u"%1-%2-%3"_s.arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QList<const Node *> addressesOf(const QList<Node> &nodes)
{
    QList<const Node *> addresses;
    addresses.reserve(nodes.size());
    // The loop variable must stay a reference, or the pointers would lead to a copy that is gone
    // after each step. They hold only while the list lives unchanged, since adding to it may move
    // the nodes.
    for (const Node &record : nodes)
        addresses.append(&record);
    return addresses;
}

} // namespace node
