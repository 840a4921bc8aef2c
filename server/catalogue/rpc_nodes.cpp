#include "catalogue/server_catalogue.h"

#include "api/api_error.h"
#include "app_translations.h"
#include "catalogue/next_occurrence.h"
#include "catalogue/node_score_view.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/rpc_support.h"
#include "sql/database.h"
#include "sql/row_reader.h"
#include "sql/schema.h"
#include "sql/value_codec.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>
#include <tuple>

namespace wexo::server {

using namespace rpc_support;

namespace {

const QString open = QStringLiteral("open");
// The most rows one page of "node_scores_page" answers, as the hosted platform's.
constexpr qint64 maxNodePage = 1000;

std::optional<QDateTime> instantOf(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime instant = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return instant.isValid() ? std::optional<QDateTime>(instant) : std::nullopt;
}

std::optional<QDate> dateOf(const QJsonValue &value)
{
    const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QJsonValue dateOrNull(const std::optional<QDate> &date)
{
    return date ? QJsonValue(date->toString(Qt::ISODate)) : QJsonValue();
}

QJsonValue stampOrNull(const std::optional<QDateTime> &instant)
{
    return instant ? QJsonValue(stamp(*instant)) : QJsonValue();
}

bool isFinished(const QJsonObject &node)
{
    const QString status = node.value(QStringLiteral("status")).toString();
    return status == QLatin1String("done") || status == QLatin1String("dropped");
}

// The open descendants of a node, parents before children; a looping parent chain ends.
QStringList openDescendants(Database &db, const QString &workspaceId, const QString &rootId)
{
    QStringList found;
    QSet<QString> seen{rootId};
    QStringList queue{rootId};
    while (!queue.isEmpty()) {
        const QString parent = queue.takeFirst();
        // By the parent's index: without statistics the planner takes the board order instead
        // and walks every node of the workspace for each parent (seconds on a big board).
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT id, status FROM nodes "
                           "INDEXED BY nodes_parent WHERE workspace_id = ? AND parent_id = ? "
                           "ORDER BY sort_order, created_at, id"),
            {workspaceId, parent});
        while (q.next()) {
            const QString id = q.value(0).toString();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            queue.append(id);
            if (q.value(1).toString() == open)
                found.append(id);
        }
    }
    return found;
}

void markDone(RpcCall &call, const QJsonObject &node)
{
    const QString now = stamp(call.now);
    call.db.exec(
        QStringLiteral("UPDATE nodes SET status = 'done', completed_at = ?, updated_at = ? "
                       "WHERE id = ?"),
        {now, now, node.value(QStringLiteral("id")).toString()});
    if (node.value(QStringLiteral("kind")).toString() != QLatin1String("task"))
        return;
    insertRow(
        call, QStringLiteral("task_completions"),
        QJsonObject{{QStringLiteral("id"), newId(QStringLiteral("completion-"), call.now)},
                    {QStringLiteral("workspace_id"), node.value(QStringLiteral("workspace_id"))},
                    {QStringLiteral("node_id"), node.value(QStringLiteral("id"))},
                    {QStringLiteral("completed_at"), now},
                    {QStringLiteral("created_at"), node.value(QStringLiteral("created_at"))},
                    {QStringLiteral("estimate_min"), node.value(QStringLiteral("estimate_min"))},
                    {QStringLiteral("is_root"), node.value(QStringLiteral("parent_id")).isNull()},
                    {QStringLiteral("project_id"), node.value(QStringLiteral("project_id"))},
                    {QStringLiteral("deadline"), node.value(QStringLiteral("deadline"))}});
}

// The same wall-clock time a number of calendar days later in the zone; nothing where the
// occurrence has no distance to go by.
std::optional<QDateTime> shifted(const std::optional<QDateTime> &instant,
                                 const std::optional<qint64> &days, const QTimeZone &zone)
{
    if (!instant || !days)
        return std::nullopt;
    const QDateTime local = instant->toTimeZone(zone);
    return QDateTime(local.date().addDays(*days), local.time(), zone).toUTC();
}

std::optional<QDate> shifted(const std::optional<QDate> &date, const std::optional<qint64> &days)
{
    return date && days ? std::optional<QDate>(date->addDays(*days)) : std::nullopt;
}

bool isTaskOrGoal(const QString &kind)
{
    const QString k = kind.toLower();
    return k == QLatin1String("task") || k == QLatin1String("goal");
}

struct Below
{
    QString id;
    QString parentId;
    QString seriesId;
    QDateTime createdAt;
};

// The work below a recurring node that its next occurrence brings along, parents before
// children: open and done tasks and goals only, and nothing below anything else (a note keeps
// what lies under it when its parent goes; a link or a file belongs to its parent alone; a
// dropped task was given up with what lies below it). Of the occurrences of one series below,
// only the newest comes along with what lies under it, so a subtask that recurred on its own
// comes back once. A looping parent chain ends the walk.
QList<Below> workBelow(Database &db, const QString &workspaceId, const QString &rootId,
                       const QString &nextId)
{
    QList<Below> found;
    // The next occurrence hangs where the root did, so in a loop it lies below the root too.
    QSet<QString> seen{rootId, nextId};
    QStringList queue{rootId};
    while (!queue.isEmpty()) {
        const QString parent = queue.takeFirst();
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT id, kind, series_id, created_at FROM nodes "
                           "INDEXED BY nodes_parent WHERE workspace_id = ? AND parent_id = ? AND "
                           "COALESCE(status, '') <> 'dropped' "
                           "ORDER BY sort_order, created_at, id"),
            {workspaceId, parent});
        while (q.next()) {
            const QString id = q.value(0).toString();
            if (seen.contains(id) || !isTaskOrGoal(q.value(1).toString()))
                continue;
            seen.insert(id);
            queue.append(id);
            found.append({id, parent, q.value(2).toString(),
                          instantOf(q.value(3).toString()).value_or(QDateTime())});
        }
    }

    QHash<QString, const Below *> newest;
    for (const Below &node : found) {
        if (node.seriesId.isEmpty())
            continue;
        const Below *&best = newest[node.seriesId];
        if (!best || std::tie(node.createdAt, node.id) > std::tie(best->createdAt, best->id))
            best = &node;
    }
    QSet<QString> left;
    QList<Below> kept;
    for (const Below &node : found) {
        if (left.contains(node.parentId) ||
            (!node.seriesId.isEmpty() && newest.value(node.seriesId) != &node))
            left.insert(node.id);
        else
            kept.append(node);
    }
    return kept;
}

// Copies of the work below a completed recurring node, hung under its next occurrence: open
// again, with new ids, their dates moved as far as the occurrence's own. Their notes, links,
// files, relations and comments stay with the old ones: a copied file would share the stored
// object that deleting either of them removes.
void copyWorkBelow(RpcCall &call, const QString &workspaceId, const QString &fromId,
                   const QString &toId, const std::optional<qint64> &days, const QTimeZone &zone)
{
    const QString now = stamp(call.now);
    QHash<QString, QString> copies{{fromId, toId}};
    for (const Below &below : workBelow(call.db, workspaceId, fromId, toId)) {
        QJsonObject node = call.row(QStringLiteral("nodes"), {below.id});
        const QString id = newId(QStringLiteral("node-"), call.now);
        copies.insert(below.id, id);
        node.insert(QStringLiteral("id"), id);
        node.insert(QStringLiteral("parent_id"), copies.value(below.parentId));
        node.insert(QStringLiteral("status"), open);
        node.insert(QStringLiteral("completed_at"), QJsonValue());
        node.insert(QStringLiteral("defer_count"), 0);
        node.insert(QStringLiteral("goal_current"), QJsonValue());
        for (const char *key : {"defer_date", "due_date", "deadline"}) {
            const QString name = QString::fromLatin1(key);
            node.insert(name, stampOrNull(shifted(instantOf(node.value(name)), days, zone)));
        }
        for (const char *key : {"goal_start", "goal_end"}) {
            const QString name = QString::fromLatin1(key);
            node.insert(name, dateOrNull(shifted(dateOf(node.value(name)), days)));
        }
        for (const char *key : {"created_at", "updated_at", "touched_at"})
            node.insert(QString::fromLatin1(key), now);
        insertRow(call, QStringLiteral("nodes"), node);
    }
}

// The next occurrence of a recurring node, as a new open node of the same series, with the
// work below it.
void createNextOccurrence(RpcCall &call, QJsonObject node, const QTimeZone &zone)
{
    next_occurrence::Series series;
    series.freq = node.value(QStringLiteral("recurrence_freq")).toString().trimmed();
    series.interval = node.value(QStringLiteral("recurrence_interval")).toInteger(1);
    series.anchor = node.value(QStringLiteral("recurrence_anchor")).toString();
    series.dueDate = instantOf(node.value(QStringLiteral("due_date")));
    series.deadline = instantOf(node.value(QStringLiteral("deadline")));
    series.goalStart = dateOf(node.value(QStringLiteral("goal_start")));
    series.goalEnd = dateOf(node.value(QStringLiteral("goal_end")));
    series.until = dateOf(node.value(QStringLiteral("recurrence_until")));
    const auto next = next_occurrence::after(series, call.now, zone);
    if (!next)
        return;

    // The work below moves by as many calendar days as the occurrence's due date did (its
    // start where it has none); without either it has nothing to keep its dates by.
    std::optional<qint64> days;
    if (series.dueDate && next->dueDate)
        days =
            series.dueDate->toTimeZone(zone).date().daysTo(next->dueDate->toTimeZone(zone).date());
    else if (series.goalStart && next->goalStart)
        days = series.goalStart->daysTo(*next->goalStart);

    const QString id = node.value(QStringLiteral("id")).toString();
    QString seriesId = node.value(QStringLiteral("series_id")).toString();
    if (seriesId.isEmpty()) {
        seriesId = id;
        call.db.exec(QStringLiteral("UPDATE nodes SET series_id = ? WHERE id = ?"), {seriesId, id});
    }
    const QString now = stamp(call.now);
    const QString nextId = newId(QStringLiteral("node-"), call.now);
    node.insert(QStringLiteral("id"), nextId);
    node.insert(QStringLiteral("series_id"), seriesId);
    node.insert(QStringLiteral("status"), open);
    node.insert(QStringLiteral("completed_at"), QJsonValue());
    node.insert(QStringLiteral("defer_count"), 0);
    node.insert(QStringLiteral("defer_date"), QJsonValue());
    node.insert(QStringLiteral("due_date"), stampOrNull(next->dueDate));
    node.insert(QStringLiteral("deadline"), stampOrNull(next->deadline));
    node.insert(QStringLiteral("goal_start"), dateOrNull(next->goalStart));
    node.insert(QStringLiteral("goal_end"), dateOrNull(next->goalEnd));
    // Progress belongs to the occurrence that made it; the new one starts from nothing.
    node.insert(QStringLiteral("goal_current"), QJsonValue());
    for (const char *key : {"created_at", "updated_at", "touched_at"})
        node.insert(QString::fromLatin1(key), now);
    insertRow(call, QStringLiteral("nodes"), node);
    copyWorkBelow(call, node.value(QStringLiteral("workspace_id")).toString(), id, nextId, days,
                  zone);
}

QJsonValue completeNode(RpcCall &call)
{
    const QJsonObject node = memberNode(call, call.param(QStringLiteral("p_id")).toString());
    const auto zone = zoneNamed(call.param(QStringLiteral("p_tz")).toString(QStringLiteral("UTC")));
    if (!zone)
        throw invalid(QStringLiteral("p_tz is not a known time zone"));
    const QString workspaceId = node.value(QStringLiteral("workspace_id")).toString();

    // Completing a finished node again changes nothing, so a retried call makes no second
    // completion row and no second occurrence.
    if (!isFinished(node)) {
        markDone(call, node);
        if (call.param(QStringLiteral("p_cascade_children")).toBool(false))
            for (const QString &id :
                 openDescendants(call.db, workspaceId, node.value(QStringLiteral("id")).toString()))
                markDone(call, call.row(QStringLiteral("nodes"), {id}));
        if (!node.value(QStringLiteral("recurrence_freq")).toString().trimmed().isEmpty())
            createNextOccurrence(call, node, *zone);
    }

    // Only an open parent can be offered for completion: for a finished one the client's
    // toggle would reopen it instead.
    const QJsonValue parentId = node.value(QStringLiteral("parent_id"));
    bool parentDone = false;
    if (parentId.isString() &&
        call.db
            .scalar(QStringLiteral("SELECT 1 FROM nodes WHERE id = ? AND workspace_id = ? "
                                   "AND COALESCE(status, '') NOT IN ('done', 'dropped')"),
                    {parentId.toString(), workspaceId})
            .isValid())
        parentDone = !call.db
                          .scalar(QStringLiteral("SELECT 1 FROM nodes INDEXED BY nodes_parent "
                                                 "WHERE workspace_id = ? AND parent_id = ? "
                                                 "AND status = 'open'"),
                                  {workspaceId, parentId.toString()})
                          .isValid();
    return QJsonObject{
        {QStringLiteral("parent_now_complete"), parentDone},
        {QStringLiteral("parent_id"), parentId.isString() ? parentId : QJsonValue()}};
}

QJsonValue reopenNode(RpcCall &call)
{
    const QJsonObject node = memberNode(call, call.param(QStringLiteral("p_id")).toString());
    const QString now = stamp(call.now);
    call.db.exec(QStringLiteral("UPDATE nodes SET status = 'open', completed_at = NULL, "
                                "updated_at = ?, touched_at = ? WHERE id = ?"),
                 {now, now, node.value(QStringLiteral("id")).toString()});
    call.db.exec(
        QStringLiteral("DELETE FROM task_completions WHERE node_id = ? AND workspace_id = ?"),
        {node.value(QStringLiteral("id")).toString(),
         node.value(QStringLiteral("workspace_id")).toString()});
    return QJsonValue(QJsonValue::Undefined);
}

double nextRootOrder(RpcCall &call, const QString &workspaceId)
{
    const QVariant max = call.db.scalar(QStringLiteral("SELECT MAX(sort_order) FROM nodes WHERE "
                                                       "workspace_id = ? AND parent_id IS NULL"),
                                        {workspaceId});
    return max.isNull() ? 0.0 : max.toDouble() + 1.0;
}

QJsonValue createTaskFromEvent(RpcCall &call)
{
    const QString user = call.requireUser();
    const QString workspaceId = call.param(QStringLiteral("p_workspace_id")).toString();
    requireMember(call, workspaceId);
    QSqlQuery q =
        call.db.exec(QStringLiteral("SELECT subject, starts_at, ends_at, is_all_day, task_id "
                                    "FROM calendar_events WHERE id = ? AND user_id = ?"),
                     {call.param(QStringLiteral("p_event_id")).toString(), user});
    if (!q.next())
        throw notFound(QStringLiteral("event"));
    const QString subject = q.value(0).toString().trimmed();
    const auto starts = instantOf(q.value(1).toString());
    const auto ends = instantOf(q.value(2).toString());
    const bool allDay = q.value(3).toLongLong() != 0;
    const QString existing = q.value(4).toString();
    // An event already turned into a task that still exists answers that task again.
    if (!existing.isEmpty() &&
        call.db
            .scalar(QStringLiteral("SELECT 1 FROM nodes WHERE id = ? AND workspace_id = ?"),
                    {existing, workspaceId})
            .isValid())
        return existing;

    const QString id = newId(QStringLiteral("task-"), call.now);
    const QString now = stamp(call.now);
    QJsonObject node{
        {QStringLiteral("id"), id},
        {QStringLiteral("workspace_id"), workspaceId},
        {QStringLiteral("title"), subject.isEmpty() ? QStringLiteral("Meeting") : subject},
        {QStringLiteral("kind"), QStringLiteral("task")},
        {QStringLiteral("status"), open},
        {QStringLiteral("due_date"), stampOrNull(starts)},
        {QStringLiteral("meeting_id"), call.param(QStringLiteral("p_event_id"))},
        {QStringLiteral("sort_order"), nextRootOrder(call, workspaceId)},
        {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now},
        {QStringLiteral("touched_at"), now}};
    if (starts && ends && !allDay && starts->secsTo(*ends) >= 60)
        node.insert(QStringLiteral("estimate_min"), starts->secsTo(*ends) / 60);
    insertRow(call, QStringLiteral("nodes"), node);
    call.db.exec(QStringLiteral("UPDATE calendar_events SET task_id = ? WHERE id = ?"),
                 {id, call.param(QStringLiteral("p_event_id")).toString()});
    return id;
}

// The guest's example board: the five tasks that show the ranking rules, in the language
// asked for, dated from today in the guest's zone (their preferences row, else the server's).
QJsonValue seedGuestBoard(RpcCall &call)
{
    const QString user = call.requireUser();
    const auto workspaceId = personalWorkspace(call);
    if (!workspaceId)
        throw ApiError::rest(409, QStringLiteral("P0001"),
                             QStringLiteral("the caller has no workspace to seed"));
    const QString lang = call.param(QStringLiteral("p_lang")).toString() == QLatin1String("de")
                             ? QStringLiteral("de")
                             : QStringLiteral("en");
    QTimeZone zone = QTimeZone::systemTimeZone();
    const QVariant tz = call.db.scalar(
        QStringLiteral("SELECT time_zone FROM user_preferences WHERE user_id = ?"), {user});
    if (const auto named = tz.isValid() ? zoneNamed(tz.toString()) : std::nullopt)
        zone = *named;
    const QDateTime today = QDateTime(call.now.toTimeZone(zone).date(), QTime(0, 0), zone);

    struct Example
    {
        const char *key;
        qint64 stars;
        qint64 estimate;
        std::optional<QDateTime> due;
        std::optional<QDateTime> deadline;
        qint64 deferCount;
        bool hold;
        bool hardStart;
    };
    const QDateTime yesterday = today.addSecs(-24 * 3600);
    const Example examples[] = {
        {"overdue", 2, 30, yesterday, yesterday, 0, false, false},
        {"deferred", 1, 45, today, std::nullopt, 3, false, false},
        {"today", 0, 15, today, std::nullopt, 0, false, false},
        {"hardstart", 1, 60, today.addSecs(7 * 24 * 3600), std::nullopt, 0, false, true},
        {"hold", 0, 90, std::nullopt, std::nullopt, 0, true, false},
    };
    const QString now = stamp(call.now);
    // Random per call: two guests seeding in the same millisecond must not collide.
    const QString batch = newId(QStringLiteral("node-guest-"), call.now) + QLatin1Char('-');
    double order = nextRootOrder(call, *workspaceId);
    int made = 0;
    for (const Example &e : examples) {
        const QString key = QStringLiteral("demo_") + QString::fromLatin1(e.key);
        insertRow(call, QStringLiteral("nodes"),
                  QJsonObject{{QStringLiteral("id"), batch + QString::number(made)},
                              {QStringLiteral("workspace_id"), *workspaceId},
                              {QStringLiteral("title"),
                               AppTranslations::get(key + QStringLiteral("_title"), lang)},
                              {QStringLiteral("body"),
                               AppTranslations::get(key + QStringLiteral("_body"), lang)},
                              {QStringLiteral("kind"), QStringLiteral("task")},
                              {QStringLiteral("status"), open},
                              {QStringLiteral("stars"), e.stars},
                              {QStringLiteral("estimate_min"), e.estimate},
                              {QStringLiteral("due_date"), stampOrNull(e.due)},
                              {QStringLiteral("deadline"), stampOrNull(e.deadline)},
                              {QStringLiteral("defer_count"), e.deferCount},
                              {QStringLiteral("hold"), e.hold},
                              {QStringLiteral("hard_start"), e.hardStart},
                              {QStringLiteral("sort_order"), order++},
                              {QStringLiteral("created_at"), now},
                              {QStringLiteral("updated_at"), now},
                              {QStringLiteral("touched_at"), now}});
        ++made;
    }
    return made;
}

// Rows of "node_scores" for a workspace of the caller, in board order. The hosted database keeps
// the scores its first page computed for the pages after it; here the view keeps a workspace's
// board until the store is written or the minute turns, and each row's text until it is
// written or scored otherwise, so every page reads the view itself.
QJsonValue nodeScoresPage(RpcCall &call, NodeScoreView &scores)
{
    call.requireUser();
    const QString workspaceId = call.param(QStringLiteral("p_workspace_id")).toString();
    // As the view answers: no rows of a workspace the caller is no member of.
    if (!isMember(call, workspaceId))
        return QJsonArray();
    const qint64 offset = std::max<qint64>(0, call.param(QStringLiteral("p_offset")).toInteger());
    const QJsonValue limitParam = call.param(QStringLiteral("p_limit"));
    const qint64 limit = limitParam.isNull() || limitParam.isUndefined()
                             ? maxNodePage
                             : std::clamp<qint64>(limitParam.toInteger(), 1, maxNodePage);
    qsizetype count = 0;
    QByteArray objects =
        scores.page(workspaceId, offset, limit, ViewFacts{call.db, call.caller, call.now}, &count);
    call.answerObjects(std::move(objects), count);
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

void addNodeProcedures(RpcRegistry &rpc, std::shared_ptr<NodeScoreView> scores)
{
    using T = ColumnType;
    rpc.add(QStringLiteral("complete_node"),
            {{QStringLiteral("p_id"), T::Text, true},
             {QStringLiteral("p_tz"), T::Text, false},
             {QStringLiteral("p_cascade_children"), T::Boolean, false}},
            completeNode);
    rpc.add(QStringLiteral("reopen_node"), {{QStringLiteral("p_id"), T::Text, true}}, reopenNode);
    rpc.add(QStringLiteral("create_task_from_event"),
            {{QStringLiteral("p_event_id"), T::Text, true},
             {QStringLiteral("p_workspace_id"), T::Text, true}},
            createTaskFromEvent);
    rpc.add(QStringLiteral("seed_guest_board"), {{QStringLiteral("p_lang"), T::Text, false}},
            seedGuestBoard);
    rpc.addRead(QStringLiteral("node_scores_page"),
                {{QStringLiteral("p_workspace_id"), T::Text, true},
                 {QStringLiteral("p_offset"), T::Integer, true},
                 {QStringLiteral("p_limit"), T::Integer, false}},
                [scores](RpcCall &call) { return nodeScoresPage(call, *scores); });
}

} // namespace wexo::server
