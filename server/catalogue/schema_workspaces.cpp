/*
 * Sets up workspaces, their memberships and one settings row per user, each in two forms: the SQL
 * that creates the table, and a table definition with column types, defaults, key and row access.
 * The two forms use the same column names, so a change to one calls for a look at the other.
 * Memberships and settings go when their user is deleted, while a workspace stays and only loses
 * its owner. Apart from user_id and created_at the settings columns are nullable, and a reader
 * such as the reminder job puts its own default in place of a null.
 */
#include "catalogue/server_catalogue.h"

#include "sql/schema.h"

namespace wexo::server {

// Workspaces, memberships and the per-user settings row.
void addWorkspaceSchema(Schema &schema)
{
    // The order of the statements counts: workspace_members refers to workspaces, and all three
    // tables refer to auth_users, whose schema buildCatalogue adds first. The two-column key
    // admits a user to a workspace once; since it leads with workspace_id, finding the workspaces
    // of one user needs the separate index on user_id. A workspace inserted without hours gets 8
    // to 18 for work and 0 to 24 for the rail, whereas the hours in user_preferences have no
    // default and stay null.
    schema.addMigration(Migration{
        2,
        QStringLiteral("workspaces"),
        {QStringLiteral("CREATE TABLE workspaces ("
                        " id TEXT PRIMARY KEY,"
                        " name TEXT NOT NULL,"
                        " color TEXT NOT NULL DEFAULT '#0284C7',"
                        " icon TEXT,"
                        " owner_id TEXT REFERENCES auth_users(id) ON DELETE SET NULL,"
                        " is_personal BOOLEAN NOT NULL DEFAULT FALSE,"
                        " work_start_hour BIGINT DEFAULT 8,"
                        " work_end_hour BIGINT DEFAULT 18,"
                        " rail_start_hour BIGINT DEFAULT 0,"
                        " rail_end_hour BIGINT DEFAULT 24,"
                        " created_at TEXT NOT NULL,"
                        " updated_at TEXT)"),
         QStringLiteral("CREATE TABLE workspace_members ("
                        " workspace_id TEXT NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,"
                        " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " role TEXT NOT NULL DEFAULT 'owner',"
                        " created_at TEXT NOT NULL,"
                        " PRIMARY KEY (workspace_id, user_id))"),
         QStringLiteral("CREATE INDEX workspace_members_user ON workspace_members(user_id)"),
         QStringLiteral("CREATE TABLE user_preferences ("
                        " user_id TEXT PRIMARY KEY REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " display_name TEXT, avatar_path TEXT, language TEXT,"
                        " is_dark BOOLEAN, theme_preset TEXT, primary_color BIGINT,"
                        " font_family TEXT, bg_style TEXT, ui_scale DOUBLE PRECISION,"
                        " glow_stops_count BIGINT, glow_c1 BIGINT, glow_c2 BIGINT, glow_c3 BIGINT,"
                        " note_folders TEXT, group_titles TEXT, time_zone TEXT,"
                        " enable_calendar BOOLEAN, enable_email BOOLEAN,"
                        " enable_notes_studio BOOLEAN, work_day_minutes BIGINT,"
                        " work_start_hour BIGINT, work_end_hour BIGINT,"
                        " show_today_capacity_outline BOOLEAN, count_tentative_meetings BOOLEAN,"
                        " email_task_reminders BOOLEAN, email_overdue_digest BOOLEAN,"
                        " email_notify_hour BIGINT, onboarding_hints_seen TEXT,"
                        " onboarding_demo_seeded BOOLEAN, onboarding_demo_node_ids TEXT,"
                        " created_at TEXT NOT NULL, updated_at TEXT)")}});

    using T = ColumnType;
    using D = ColumnDef::Default;

    // Created and deleted only through procedures; members read and rename them.
    schema.addTable(TableDef(QStringLiteral("workspaces"))
                        .column(QStringLiteral("id"), T::Text, D::Uuid)
                        .column(QStringLiteral("name"), T::Text)
                        .column(QStringLiteral("color"), T::Text)
                        .column(QStringLiteral("icon"), T::Text)
                        .column(QStringLiteral("owner_id"), T::Text)
                        .column(QStringLiteral("is_personal"), T::Boolean)
                        .column(QStringLiteral("work_start_hour"), T::Integer)
                        .column(QStringLiteral("work_end_hour"), T::Integer)
                        .column(QStringLiteral("rail_start_hour"), T::Integer)
                        .column(QStringLiteral("rail_end_hour"), T::Integer)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .column(QStringLiteral("updated_at"), T::Timestamp)
                        .primaryKey({QStringLiteral("id")})
                        .access(RowAccess::members(QStringLiteral("id"),
                                                   RowAccess::Select | RowAccess::Update)));

    // Access goes by the row's own user_id and covers Select alone, so this definition grants no
    // insert, role change or delete. The key names both columns, in the order of the SQL key.
    schema.addTable(TableDef(QStringLiteral("workspace_members"))
                        .column(QStringLiteral("workspace_id"), T::Text)
                        .column(QStringLiteral("user_id"), T::Text, D::Caller)
                        .column(QStringLiteral("role"), T::Text)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .primaryKey({QStringLiteral("workspace_id"), QStringLiteral("user_id")})
                        .access(RowAccess::owner(QStringLiteral("user_id"), RowAccess::Select)));

    // Built up in a named variable because the columns come from loops, one per type. The loops
    // drop what column() returns and rely on it changing this object in place.
    TableDef preferences(QStringLiteral("user_preferences"));
    // The user is both the key and the column that access goes by, hence one settings row for each
    // user.
    preferences.column(QStringLiteral("user_id"), T::Text, D::Caller);
    // The names are plain char pointers at run time, which QStringLiteral cannot take, so
    // fromLatin1 converts them; they have to stay within Latin-1.
    for (const char *name : {"display_name", "avatar_path", "language", "theme_preset",
                             "font_family", "bg_style", "time_zone"})
        preferences.column(QString::fromLatin1(name), T::Text);
    // BIGINT columns in the SQL. A null email_notify_hour is read by the reminder job as 7.
    for (const char *name :
         {"primary_color", "glow_stops_count", "glow_c1", "glow_c2", "glow_c3", "work_day_minutes",
          "work_start_hour", "work_end_hour", "email_notify_hour"})
        preferences.column(QString::fromLatin1(name), T::Integer);
    // These have three states, as null differs from false: the reminder job takes a null
    // email_task_reminders as on, but a null email_overdue_digest as off.
    for (const char *name :
         {"is_dark", "enable_calendar", "enable_email", "enable_notes_studio",
          "show_today_capacity_outline", "count_tentative_meetings", "email_task_reminders",
          "email_overdue_digest", "onboarding_demo_seeded"})
        preferences.column(QString::fromLatin1(name), T::Boolean);
    // Plain TEXT columns in the SQL, declared as Json here; the database itself does not check
    // that they hold valid JSON.
    for (const char *name :
         {"note_folders", "group_titles", "onboarding_hints_seen", "onboarding_demo_node_ids"})
        preferences.column(QString::fromLatin1(name), T::Json);
    // The one floating-point setting, DOUBLE PRECISION in the SQL. Unlike workspace_members, the
    // access below names no operations and so takes the default set of RowAccess::owner.
    preferences.column(QStringLiteral("ui_scale"), T::Real)
        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
        .column(QStringLiteral("updated_at"), T::Timestamp)
        .primaryKey({QStringLiteral("user_id")})
        .access(RowAccess::owner(QStringLiteral("user_id")));
    schema.addTable(preferences);
}

} // namespace wexo::server
