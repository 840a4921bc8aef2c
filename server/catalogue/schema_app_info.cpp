/*
 * Creates the tables for the app version and the announcements, then declares two of them to the
 * schema with their access rules. announcement_seen is created in SQL but gets no declaration
 * here. The declared columns restate the SQL ones by name, so a change on one side needs the same
 * change on the other.
 */
#include "catalogue/server_catalogue.h"

#include "sql/schema.h"

namespace wexo::server {

// The published app version and the in-app announcements with the users' seen marks.
void addAppInfoSchema(Schema &schema)
{
    // The default and the check both fix id at 1, so a second settings row fails on the primary
    // key or on the check. The pair key of announcement_seen keeps one mark for a user and an
    // announcement, and deleting either of them takes the mark along.
    schema.addMigration(Migration{
        12,
        QStringLiteral("app info"),
        {QStringLiteral("CREATE TABLE app_settings (id BIGINT PRIMARY KEY DEFAULT 1 CHECK (id = 1),"
                        " app_version TEXT, updated_at TEXT)"),
         QStringLiteral("CREATE TABLE announcements (id TEXT PRIMARY KEY, title TEXT NOT NULL"
                        " DEFAULT '', body TEXT NOT NULL DEFAULT '', title_en TEXT, body_en TEXT,"
                        " image_url TEXT, link_url TEXT, link_label TEXT, link_label_en TEXT,"
                        " is_active BOOLEAN NOT NULL DEFAULT FALSE, published_at TEXT,"
                        " created_at TEXT NOT NULL)"),
         QStringLiteral("CREATE TABLE announcement_seen ("
                        " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " announcement_id TEXT NOT NULL REFERENCES announcements(id)"
                        " ON DELETE CASCADE,"
                        " seen_at TEXT NOT NULL, PRIMARY KEY (user_id, announcement_id))")}});

    using T = ColumnType;
    using D = ColumnDef::Default;

    schema.addTable(TableDef(QStringLiteral("app_settings"))
                        .column(QStringLiteral("id"), T::Integer)
                        .column(QStringLiteral("app_version"), T::Text)
                        .column(QStringLiteral("updated_at"), T::Timestamp)
                        .primaryKey({QStringLiteral("id")})
                        .access(RowAccess::publicReadAdminWrite()));

    // Users reach announcements through the procedures only; the administrator keeps them.
    TableDef announcements(QStringLiteral("announcements"));
    announcements.column(QStringLiteral("id"), T::Text, D::Uuid);
    for (const char *name : {"title", "body", "title_en", "body_en", "image_url", "link_url",
                             "link_label", "link_label_en"})
        announcements.column(QString::fromLatin1(name), T::Text);
    // The SQL column created_at is NOT NULL and has no default of its own, which is why one is
    // declared here.
    announcements.column(QStringLiteral("is_active"), T::Boolean)
        .column(QStringLiteral("published_at"), T::Timestamp)
        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
        .primaryKey({QStringLiteral("id")})
        .access(
            RowAccess(RowAccess::All, [](const Caller &caller, RowAccess::Verb, const QString &) {
                // The verb is ignored, so one condition serves reads and writes alike: it holds
                // for every row or for none.
                return SqlFragment{
                    caller.isAdmin ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0"), {}};
            }));
    schema.addTable(announcements);
}

} // namespace wexo::server
