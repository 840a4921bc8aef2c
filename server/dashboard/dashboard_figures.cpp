/*
 * Answers the console's questions with aggregate queries over the store and shapes the rows into
 * JSON. Three SQL fragments build on one another, from owned nodes to events to each user's last
 * activity, and are spliced into the larger queries as subqueries. Every cutoff derives from the
 * instant the caller passes in, written in the stored form so that SQL can compare texts. Daily
 * series are made in two steps: grouped counts go into a hash by day, then a walk over the
 * calendar fills the days without rows with zero.
 */
#include "dashboard/dashboard_figures.h"

#include "sql/database.h"
#include "sql/value_codec.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace wexo::server::dashboard_figures {

namespace {

// Nodes in workspaces their users own, with the instant of their latest write, and every moment
// a user was seen: sign-ins, sessions begun or refreshed, node writes. Stored instants are UTC
// texts of one shape, so they compare as texts and their first ten characters are the day.
// Written as subqueries, not a WITH clause: the store takes only statements beginning with
// SELECT for reads, and a read must not hold up the writers.
const QString figuresOwnedNodes = QStringLiteral(
    "(SELECT w.owner_id AS user_id, n.created_at, COALESCE(n.updated_at, n.created_at) AS"
    " changed_at FROM nodes n JOIN workspaces w ON w.id = n.workspace_id"
    " WHERE w.owner_id IS NOT NULL)");
// These constants are initialised in the order they are written, and each splices in the one
// before, so they must not be reordered. UNION ALL keeps duplicates, which do no harm because the
// readers take MAX or COUNT(DISTINCT). A node adds only its latest change: edited on Monday and
// again on Thursday, it counts for Thursday alone. A null refreshed_at drops out of both MAX and
// the date comparisons.
const QString figuresEvents =
    QStringLiteral("(SELECT id AS user_id, last_sign_in_at AS at FROM auth_users"
                   " WHERE last_sign_in_at IS NOT NULL"
                   " UNION ALL SELECT user_id, created_at FROM auth_sessions"
                   " UNION ALL SELECT user_id, refreshed_at FROM auth_sessions"
                   " UNION ALL SELECT user_id, changed_at FROM %1)")
        .arg(figuresOwnedNodes);
// Holds one row per user with at least one event and none for the others, so a LEFT JOIN is needed
// wherever inactive users must still appear.
const QString figuresActivity =
    QStringLiteral("(SELECT user_id, MAX(at) AS last_active FROM %1 GROUP BY user_id)")
        .arg(figuresEvents);

// Cutoffs have to take the same form as the stored instants, since the queries compare them
// character by character.
QString figuresStamp(const QDateTime &instant)
{
    return value_codec::timestampText(instant);
}

QJsonValue figuresTextOrNull(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// Null or unreadable text gives an empty object, so callers can look up members without checking
// first.
QJsonObject figuresJsonObject(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// The name an account shows: its profile's, else what it gave at sign-up.
QString figuresName(const QVariant &displayName, const QJsonObject &metadata)
{
    // Trimmed before the test, so a profile name of blanks counts as none and the sign-up names
    // are tried in the order listed. A metadata member that is not a text reads as empty and is
    // passed over. With nothing found the name is an empty string, not null.
    QString name = displayName.toString().trimmed();
    for (const char *key : {"display_name", "full_name", "name"}) {
        if (!name.isEmpty())
            break;
        name = metadata.value(QLatin1String(key)).toString().trimmed();
    }
    return name;
}

// Expects the day in the first column and the count in the second, one row per day. Days without
// rows are absent, and callers rely on value() giving 0 for them.
QHash<QString, qint64> figuresPerDay(Database &db, const QString &sql, const QVariantList &binds)
{
    QHash<QString, qint64> out;
    QSqlQuery q = db.exec(sql, binds);
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

// A null result converts to 0.
qint64 figuresCount(Database &db, const QString &sql, const QVariantList &binds)
{
    return db.scalar(sql, binds).toLongLong();
}

} // namespace

QJsonObject users(Database &db, const QDateTime &now)
{
    // The LEFT JOINs keep accounts that have no preferences, activity or nodes. The activity and
    // node subqueries are grouped by user, so neither multiplies an account's row. A comparison
    // yields 0 or 1 in SQL, so SUM(changed_at > ?) counts the nodes changed within the last 24
    // hours; COALESCE turns the null of a user without nodes into 0.
    QSqlQuery q = db.exec(
        QStringLiteral(
            "SELECT u.id, u.email, u.email_confirmed_at, u.is_anonymous, u.user_metadata,"
            " u.last_sign_in_at, u.created_at, p.display_name, a.last_active,"
            " COALESCE(s.total, 0), COALESCE(s.changed, 0), s.last_change"
            " FROM auth_users u LEFT JOIN user_preferences p ON p.user_id = u.id"
            " LEFT JOIN %1 a ON a.user_id = u.id"
            " LEFT JOIN (SELECT user_id, COUNT(*) AS total, SUM(changed_at > ?) AS changed,"
            " MAX(changed_at) AS last_change FROM %2 GROUP BY user_id) s ON s.user_id = u.id"
            " ORDER BY u.created_at DESC, u.id")
            .arg(figuresActivity, figuresOwnedNodes),
        {figuresStamp(now.addSecs(-24 * 3600))});
    // Both lists are filled from one ordered result, so each keeps the newest first.
    QJsonArray accounts;
    QJsonArray guests;
    while (q.next()) {
        const bool guest = q.value(3).toLongLong() != 0;
        const QString createdAt = q.value(6).toString();
        QJsonObject user{
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("email"), figuresTextOrNull(q.value(1))},
            {QStringLiteral("name"), figuresName(q.value(7), figuresJsonObject(q.value(4)))},
            {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("last_sign_in_at"), figuresTextOrNull(q.value(5))},
            {QStringLiteral("last_active_at"), figuresTextOrNull(q.value(8))},
            {QStringLiteral("email_confirmed_at"), figuresTextOrNull(q.value(2))},
            {QStringLiteral("is_email_confirmed"), !q.value(2).isNull()},
            {QStringLiteral("total_nodes"), q.value(9).toLongLong()},
            {QStringLiteral("nodes_changed_24h"), q.value(10).toLongLong()},
            {QStringLiteral("last_node_change"), figuresTextOrNull(q.value(11))},
            {QStringLiteral("is_guest"), guest}};
        if (guest) {
            // Uses the same lifetime as GuestSweep, so the console shows the instant from which a
            // sweep takes the guest: one created on 1 March at 08:00 UTC shows 8 March at 08:00
            // UTC. A creation instant that cannot be read gives null instead of a wrong date.
            const QDateTime started = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
            user.insert(QStringLiteral("delete_at"),
                        started.isValid()
                            ? QJsonValue(figuresStamp(started.addSecs(guestLifetimeSeconds)))
                            : QJsonValue(QJsonValue::Null));
            guests.append(user);
        } else {
            accounts.append(user);
        }
    }
    return QJsonObject{{QStringLiteral("users"), accounts}, {QStringLiteral("guests"), guests}};
}

QJsonObject metrics(Database &db, const QDateTime &now)
{
    // Rolling windows counted back from now, not calendar days: at 15:00 the first one reaches
    // back to 15:00 yesterday. The series further down uses whole UTC days, so its last point need
    // not match the 24-hour figures.
    const QString day = figuresStamp(now.addSecs(-24 * 3600));
    const QString week = figuresStamp(now.addDays(-7));
    const QString month = figuresStamp(now.addDays(-30));
    QJsonObject figures{{QStringLiteral("total_users"),
                         figuresCount(db,
                                      QStringLiteral("SELECT COUNT(*) FROM auth_users WHERE NOT "
                                                     "is_anonymous"),
                                      {})}};
    // The join to auth_users is there to leave guests out. SUM over no rows is null, hence the
    // COALESCE.
    QSqlQuery active = db.exec(
        QStringLiteral("SELECT COALESCE(SUM(a.last_active > ?), 0), COALESCE(SUM(a.last_active >"
                       " ?), 0), COALESCE(SUM(a.last_active > ?), 0) FROM %1 a JOIN auth_users u"
                       " ON u.id = a.user_id WHERE NOT u.is_anonymous")
            .arg(figuresActivity),
        {day, week, month});
    // An aggregate without GROUP BY returns exactly one row, even from empty tables, so the result
    // needs no test.
    active.next();
    figures.insert(QStringLiteral("active_users_24h"), active.value(0).toLongLong());
    figures.insert(QStringLiteral("active_users_7d"), active.value(1).toLongLong());
    figures.insert(QStringLiteral("active_users_30d"), active.value(2).toLongLong());
    // Counts every node in the store, including those in guests' workspaces, unlike the user
    // figures above. The binds repeat because the first three cutoffs apply to creation and the
    // last three to the latest change.
    QSqlQuery nodes = db.exec(
        QStringLiteral(
            "SELECT COUNT(*), COALESCE(SUM(created_at > ?), 0), COALESCE(SUM(created_at > ?), 0),"
            " COALESCE(SUM(created_at > ?), 0), COALESCE(SUM(COALESCE(updated_at, created_at) > "
            "?), 0), COALESCE(SUM(COALESCE(updated_at, created_at) > ?), 0),"
            " COALESCE(SUM(COALESCE(updated_at, created_at) > ?), 0) FROM nodes"),
        {day, week, month, day, week, month});
    nodes.next();
    // Matched to the result columns by position: a column added to the query needs its key at the
    // same place here and a higher loop bound.
    const char *nodeKeys[] = {"total_nodes",      "nodes_added_24h",   "nodes_added_7d",
                              "nodes_added_30d",  "nodes_changed_24h", "nodes_changed_7d",
                              "nodes_changed_30d"};
    for (int i = 0; i < 7; ++i)
        figures.insert(QLatin1String(nodeKeys[i]), nodes.value(i).toLongLong());

    QJsonArray series;
    // Without a registered account MIN is null, the date below is invalid and the series stays
    // empty.
    const QString first = db.scalar(QStringLiteral("SELECT substr(MIN(created_at), 1, 10) FROM "
                                                   "auth_users WHERE NOT is_anonymous"))
                              .toString();
    const QDate today = now.toUTC().date();
    QDate start = QDate::fromString(first, Qt::ISODate);
    // A first registration dated after today, as a clock set back could cause, also leaves the
    // series empty.
    if (start.isValid() && start <= today) {
        // The 1 makes room for today: with 730 days the walk starts 729 days back and gives 730
        // points.
        start = std::max(start, today.addDays(1 - maxSeriesDays));
        // A bare day sorts before every instant that begins with it, so ">= 2024-03-05" takes in
        // that day from its first moment.
        const QString from = start.toString(Qt::ISODate);
        const auto registered = figuresPerDay(
            db,
            QStringLiteral("SELECT substr(created_at, 1, 10) AS d, COUNT(*) FROM auth_users "
                           "WHERE NOT is_anonymous AND created_at >= ? GROUP BY d"),
            {from});
        // A user can have many events in one day, so DISTINCT counts each user once per day. Past
        // days are not fixed: a node edited again moves its event to the later day.
        const auto activeUsers = figuresPerDay(
            db,
            QStringLiteral("SELECT substr(e.at, 1, 10) AS d, COUNT(DISTINCT e.user_id) FROM %1 e"
                           " JOIN auth_users u ON u.id = e.user_id WHERE NOT u.is_anonymous AND"
                           " e.at >= ? GROUP BY d")
                .arg(figuresEvents),
            {from});
        const auto created = figuresPerDay(
            db,
            QStringLiteral("SELECT substr(created_at, 1, 10) AS d, COUNT(*) FROM nodes WHERE "
                           "created_at >= ? GROUP BY d"),
            {from});
        // Each node counts once, on the day of its latest change; one never updated counts on the
        // day it was created.
        const auto changed = figuresPerDay(
            db,
            QStringLiteral("SELECT substr(COALESCE(updated_at, created_at), 1, 10) AS d, "
                           "COUNT(*) FROM nodes WHERE COALESCE(updated_at, created_at) >= ? "
                           "GROUP BY d"),
            {from});
        // Walks the calendar and not the rows, so a quiet day still gets a point, with zeros.
        for (QDate d = start; d <= today; d = d.addDays(1)) {
            const QString key = d.toString(Qt::ISODate);
            series.append(QJsonObject{{QStringLiteral("day"), key},
                                      {QStringLiteral("registered"), registered.value(key)},
                                      {QStringLiteral("active_users"), activeUsers.value(key)},
                                      {QStringLiteral("items_created"), created.value(key)},
                                      {QStringLiteral("items_changed"), changed.value(key)}});
        }
    }
    return QJsonObject{{QStringLiteral("metrics"), figures}, {QStringLiteral("series"), series}};
}

std::optional<QJsonObject> detail(Database &db, const QString &userId, const QDateTime &now)
{
    // Shows whether the user exists before anything else is counted, and stays on its row because
    // the providers are read from it near the end.
    QSqlQuery user =
        db.exec(QStringLiteral("SELECT app_metadata FROM auth_users WHERE id = ?"), {userId});
    if (!user.next())
        return std::nullopt;
    QJsonObject out;
    // Each statement passed in must hold exactly one placeholder, which takes the user's id.
    const auto count = [&](const char *key, const QString &sql) {
        out.insert(QLatin1String(key), figuresCount(db, sql, {userId}));
    };
    count("workspaces", QStringLiteral("SELECT COUNT(*) FROM workspace_members WHERE user_id = ?"));
    // Counts projects in workspaces the user owns, whereas the workspace figure above counts
    // memberships.
    count("projects", QStringLiteral("SELECT COUNT(*) FROM projects p JOIN workspaces w ON w.id = "
                                     "p.workspace_id WHERE w.owner_id = ?"));
    count("file_bytes",
          QStringLiteral("SELECT COALESCE(SUM(size), 0) FROM storage_objects WHERE owner_id = ?"));
    count("comments", QStringLiteral("SELECT COUNT(*) FROM node_comments WHERE user_id = ?"));
    count("calendar_accounts",
          QStringLiteral("SELECT COUNT(*) FROM calendar_accounts WHERE user_id = ?"));
    count("email_accounts",
          QStringLiteral("SELECT COUNT(*) FROM email_accounts WHERE user_id = ?"));
    count("m365_connections",
          QStringLiteral("SELECT COUNT(*) FROM m365_connections WHERE user_id = ?"));
    count("google_connections",
          QStringLiteral("SELECT COUNT(*) FROM google_connections WHERE user_id = ?"));
    count("mails_sent", QStringLiteral("SELECT COUNT(*) FROM admin_mail_log WHERE user_id = ?"));

    // Ends inside its WHERE clause so that callers can append a further condition or a GROUP BY.
    // Its placeholder comes after those in the select list and before those in anything appended,
    // which fixes the order of the binds.
    const QString ownedNodes = QStringLiteral(
        " FROM nodes n JOIN workspaces w ON w.id = n.workspace_id WHERE w.owner_id = ?");
    const QString week = figuresStamp(now.addDays(-7));
    const QString month = figuresStamp(now.addDays(-30));
    // The four cutoffs belong to the select list and the user's id to the appended fragment, so
    // the id is bound last. A task without a status counts as open; one with a status other than
    // "open" or "done" counts as neither, so the two figures need not add up to all tasks.
    QSqlQuery items = db.exec(
        QStringLiteral(
            "SELECT COUNT(*), COALESCE(SUM(n.kind = 'task' AND COALESCE(n.status, 'open') = "
            "'open'), 0), COALESCE(SUM(n.kind = 'task' AND n.status = 'done'), 0),"
            " COALESCE(SUM(n.kind = 'task' AND n.status = 'done' AND n.completed_at > ?), 0),"
            " COALESCE(SUM(n.kind = 'task' AND n.status = 'done' AND n.completed_at > ?), 0),"
            " COALESCE(SUM(n.created_at > ?), 0), COALESCE(SUM(n.created_at > ?), 0),"
            " COALESCE(SUM(COALESCE(n.parent_id, '') <> ''), 0),"
            " COALESCE(SUM(COALESCE(n.recurrence_freq, '') NOT IN ('', 'none')), 0),"
            " COALESCE(SUM(n.reminder_days IS NOT NULL), 0),"
            " COALESCE(SUM(COALESCE(n.deadline, '') <> ''), 0)") +
            ownedNodes,
        {week, month, week, month, userId});
    items.next();
    // Follows the order of the select list above, one key per column.
    const char *itemKeys[] = {"items_total",       "tasks_open",     "tasks_done",
                              "tasks_done_7d",     "tasks_done_30d", "items_created_7d",
                              "items_created_30d", "subtasks",       "recurring",
                              "with_reminder",     "with_deadline"};
    for (int i = 0; i < 11; ++i)
        out.insert(QLatin1String(itemKeys[i]), items.value(i).toLongLong());
    QJsonObject byKind;
    QSqlQuery kinds = db.exec(QStringLiteral("SELECT n.kind, COUNT(*)") + ownedNodes +
                                  QStringLiteral(" GROUP BY n.kind ORDER BY n.kind"),
                              {userId});
    while (kinds.next())
        byKind.insert(kinds.value(0).toString(), kinds.value(1).toLongLong());
    out.insert(QStringLiteral("items_by_kind"), byKind);

    QJsonObject preferences;
    QSqlQuery prefs = db.exec(
        QStringLiteral("SELECT language, is_dark, time_zone, enable_calendar, enable_email, "
                       "enable_notes_studio, email_overdue_digest, onboarding_hints_seen FROM "
                       "user_preferences WHERE user_id = ?"),
        {userId});
    // Without a preferences row the object stays empty, so the reader can tell "never saved" from
    // switches that are off.
    if (prefs.next()) {
        preferences.insert(QStringLiteral("language"), figuresTextOrNull(prefs.value(0)));
        preferences.insert(QStringLiteral("time_zone"), figuresTextOrNull(prefs.value(2)));
        const char *flags[] = {"is_dark", "enable_calendar", "enable_email", "enable_notes_studio",
                               "email_overdue_digest"};
        // Positions of the flags in the select list; 0, 2 and 7 are left out because they hold
        // texts and a list. A null flag reads as false.
        const int columns[] = {1, 3, 4, 5, 6};
        for (int i = 0; i < 5; ++i)
            preferences.insert(QLatin1String(flags[i]), prefs.value(columns[i]).toLongLong() != 0);
        // Only the number of hints is passed on; null or unreadable text counts as 0.
        preferences.insert(
            QStringLiteral("hints_seen"),
            QJsonDocument::fromJson(prefs.value(7).toString().toUtf8()).array().size());
    }
    out.insert(QStringLiteral("preferences"), preferences);
    // Metadata without a list of providers gives an empty list.
    out.insert(QStringLiteral("providers"),
               figuresJsonObject(user.value(0)).value(QStringLiteral("providers")).toArray());

    const QDate today = now.toUTC().date();
    // Today is one of the 30 days, so the walk starts 29 days back.
    const QDate start = today.addDays(1 - detailDays);
    const QString from = start.toString(Qt::ISODate);
    // The column goes into the SQL as text, once as the day and once in the filter, so it must be
    // an expression written in this code and never a value from a request. The user's id is bound
    // first because the shared fragment comes before the date filter.
    const auto perDay = [&](const QString &column) {
        return figuresPerDay(db,
                             QStringLiteral("SELECT substr(%1, 1, 10) AS d, COUNT(*)").arg(column) +
                                 ownedNodes + QStringLiteral(" AND %1 >= ? GROUP BY d").arg(column),
                             {userId, from});
    };
    const auto created = perDay(QStringLiteral("n.created_at"));
    const auto changed = perDay(QStringLiteral("COALESCE(n.updated_at, n.created_at)"));
    // Nodes without a completion instant fail the comparison and drop out. The status is not
    // looked at, so a node that has an instant counts here whatever its status is.
    const auto completed = perDay(QStringLiteral("n.completed_at"));
    QJsonArray daily;
    // As in the overall series, days missing from the hashes appear with zeros.
    for (QDate d = start; d <= today; d = d.addDays(1)) {
        const QString key = d.toString(Qt::ISODate);
        daily.append(QJsonObject{{QStringLiteral("day"), key},
                                 {QStringLiteral("created"), created.value(key)},
                                 {QStringLiteral("changed"), changed.value(key)},
                                 {QStringLiteral("completed"), completed.value(key)}});
    }
    out.insert(QStringLiteral("daily"), daily);
    return QJsonObject{{QStringLiteral("detail"), out}};
}

} // namespace wexo::server::dashboard_figures
