/*
 * Serves users their unread announcements one at a time and records what they have seen. Both
 * procedures require a signed-in user and meet in the announcement_seen table: a row there for a
 * user and announcement keeps the first from offering it to that user again. Reading alone writes
 * nothing, so the same announcement comes back until the second procedure marks it.
 */
#include "catalogue/server_catalogue.h"

#include "catalogue/rpc_registry.h"
#include "catalogue/rpc_support.h"
#include "sql/database.h"
#include "sql/value_codec.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace wexo::server {

namespace {

// The oldest published, active announcement the caller has not marked seen; a list of at most
// one row, with how many users have seen it.
QJsonValue nextAnnouncement(RpcCall &call)
{
    const QString user = call.requireUser();
    // With unseen ones from Monday and Wednesday, Monday's comes first; marking up to its
    // published_at leaves Wednesday's for the next call. Equal times fall back to the id, so the
    // order is stable.
    const QVariant id = call.db.scalar(
        QStringLiteral(
            "SELECT id FROM announcements a WHERE is_active AND published_at IS NOT NULL "
            "AND published_at <= ? AND NOT EXISTS (SELECT 1 FROM announcement_seen s "
            "WHERE s.announcement_id = a.id AND s.user_id = ?) "
            "ORDER BY published_at ASC, id LIMIT 1"),
        {rpc_support::stamp(call.now), user});
    if (!id.isValid())
        return QJsonArray();
    QJsonObject row = call.row(QStringLiteral("announcements"), {id});
    // Counts the rows of all users; the caller is not among them yet, as the query above requires.
    row.insert(QStringLiteral("seen_count"),
               call.db
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM announcement_seen WHERE "
                                          "announcement_id = ?"),
                           {id})
                   .toLongLong());
    return QJsonArray{row};
}

// Marks every announcement published up to the instant as seen by the caller.
QJsonValue markAnnouncementsSeen(RpcCall &call)
{
    const QString user = call.requireUser();
    const QVariant until = value_codec::fromJson(
        ColumnDef{QStringLiteral("p_until"), ColumnType::Timestamp, ColumnDef::Default::None},
        call.param(QStringLiteral("p_until")));
    // OR IGNORE skips rows that would break a uniqueness constraint instead of failing the whole
    // insert.
    call.db.exec(
        QStringLiteral("INSERT OR IGNORE INTO announcement_seen (user_id, announcement_id, "
                       "seen_at) SELECT ?, id, ? FROM announcements WHERE published_at IS "
                       "NOT NULL AND published_at <= ?"),
        {user, rpc_support::stamp(call.now), until});
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

void addAnnouncementProcedures(RpcRegistry &rpc)
{
    rpc.add(QStringLiteral("next_announcement"), {}, nextAnnouncement);
    rpc.add(QStringLiteral("mark_announcements_seen"),
            {{QStringLiteral("p_until"), ColumnType::Timestamp, true}}, markAnnouncementsSeen);
}

} // namespace wexo::server
