/*
 * Sets up storage for connected accounts, their mail, events, meetings, links and secrets in two
 * halves. Migrations create the tables, indexes and triggers; TableDefs then declare columns,
 * types, defaults and access rules for the same tables. The halves are written separately, so a
 * column has to be kept in step in both. The tables account_secrets and oauth_states get a
 * migration but no TableDef here. Cleanup also has two paths: foreign keys remove rows along with
 * their user or workspace, and triggers remove rows that name an account just by its id.
 */
#include "catalogue/server_catalogue.h"

#include "sql/schema.h"

namespace wexo::server {

namespace {

using T = ColumnType;
using D = ColumnDef::Default;

// Made to stand between two column definitions, hence the leading space and trailing comma; it
// cannot come last in a CREATE TABLE. Its cascade is what removes a user's rows when deleteAccount
// deletes the auth_users row.
const QString userRef =
    QStringLiteral(" user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,");

// Declares several columns of one type and passes no default, so columns that need D::Uuid,
// D::Caller or D::Now are declared singly.
void addColumns(TableDef &table, ColumnType type, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        table.column(QString::fromLatin1(name), type);
}

} // namespace

// The user's connected accounts, their mail and events, meetings, account visibility and the
// secret vault. Account rows belong to their user and go with the account.
void addAccountSchema(Schema &schema)
{
    // The account_id columns of email_messages and account_secrets have no foreign key, so
    // triggers on the account tables do the cleanup. In account_secrets an id may belong to
    // different account tables, told apart by kind; that is why the pair (kind, account_id) is
    // unique and each trigger names its kind. Deleting calendar account 'a1' removes the secret
    // ('calendar', 'a1') and leaves ('email', 'a1'). The list order matters: a table comes before
    // the indexes and triggers made on it.
    schema.addMigration(Migration{
        11,
        QStringLiteral("accounts"),
        {QStringLiteral("CREATE TABLE calendar_accounts (id TEXT PRIMARY KEY,") + userRef +
             QStringLiteral(" workspace_id TEXT, name TEXT, account_type TEXT DEFAULT 'caldav',"
                            " server_url TEXT, username TEXT, encrypted_password TEXT,"
                            " password_secret_id TEXT, color TEXT, is_active BOOLEAN DEFAULT TRUE,"
                            " use_for_availability BOOLEAN NOT NULL DEFAULT TRUE,"
                            " sync_status TEXT DEFAULT 'idle', last_synced_at TEXT,"
                            " error_message TEXT, created_at TEXT NOT NULL, updated_at TEXT)"),
         QStringLiteral("CREATE TABLE email_accounts (id TEXT PRIMARY KEY,") + userRef +
             QStringLiteral(" workspace_id TEXT, name TEXT, email_address TEXT,"
                            " account_type TEXT DEFAULT 'imap', server_host TEXT,"
                            " server_port BIGINT DEFAULT 993, use_ssl BOOLEAN DEFAULT TRUE,"
                            " username TEXT, encrypted_password TEXT, password_secret_id TEXT,"
                            " color TEXT, is_active BOOLEAN DEFAULT TRUE,"
                            " sync_status TEXT DEFAULT 'idle', last_synced_at TEXT,"
                            " error_message TEXT, created_at TEXT NOT NULL, updated_at TEXT)"),
         QStringLiteral("CREATE TABLE email_messages (id TEXT PRIMARY KEY,") + userRef +
             QStringLiteral(" account_id TEXT NOT NULL, account_name TEXT, account_color TEXT,"
                            " sender_name TEXT, sender_email TEXT, recipient TEXT, subject TEXT,"
                            " snippet TEXT, body_text TEXT, received_at TEXT,"
                            " is_read BOOLEAN DEFAULT FALSE, is_starred BOOLEAN DEFAULT FALSE,"
                            " has_attachments BOOLEAN DEFAULT FALSE, related_node_id TEXT,"
                            " created_at TEXT NOT NULL)"),
         QStringLiteral(
             "CREATE INDEX email_messages_account ON email_messages(account_id, received_at)"),
         QStringLiteral("CREATE TRIGGER email_account_gone AFTER DELETE ON email_accounts BEGIN"
                        " DELETE FROM email_messages WHERE account_id = old.id; END"),
         QStringLiteral("CREATE TABLE meetings (id TEXT PRIMARY KEY,"
                        " workspace_id TEXT NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,"
                        " calendar_account_id TEXT, title TEXT, description TEXT, location TEXT,"
                        " start_time TEXT, end_time TEXT, is_all_day BOOLEAN DEFAULT FALSE,"
                        " is_tentative BOOLEAN DEFAULT FALSE, uid TEXT, color TEXT,"
                        " created_at TEXT NOT NULL, updated_at TEXT)"),
         QStringLiteral("CREATE INDEX meetings_workspace ON meetings(workspace_id)"),
         QStringLiteral("CREATE TABLE calendar_events (id TEXT PRIMARY KEY,") + userRef +
             QStringLiteral(
                 " source TEXT DEFAULT 'm365', source_uid TEXT, instance_start TEXT,"
                 " starts_at TEXT, ends_at TEXT, is_all_day BOOLEAN DEFAULT FALSE,"
                 " subject TEXT, location TEXT, organizer_email TEXT, web_link TEXT,"
                 " is_cancelled BOOLEAN DEFAULT FALSE, is_tentative BOOLEAN DEFAULT FALSE,"
                 " task_id TEXT, synced_at TEXT, graph_event_id TEXT)"),
         QStringLiteral("CREATE INDEX calendar_events_user ON calendar_events(user_id, starts_at)"),
         QStringLiteral("CREATE TABLE google_connections (id TEXT PRIMARY KEY,") + userRef +
             QStringLiteral(" google_sub TEXT, account_email TEXT, hosted_domain TEXT,"
                            " scope_granted TEXT, calendar_ids TEXT,"
                            " use_for_availability BOOLEAN NOT NULL DEFAULT TRUE,"
                            " last_sync_at TEXT, last_sync_error TEXT, created_at TEXT NOT NULL)"),
         QStringLiteral("CREATE TABLE m365_connections (id TEXT PRIMARY KEY,") + userRef +
             QStringLiteral(" tenant_id TEXT, account_email TEXT, refresh_token_secret_id TEXT,"
                            " scope_granted TEXT, delta_link TEXT, last_sync_at TEXT,"
                            " last_sync_error TEXT, created_at TEXT NOT NULL,"
                            " use_for_availability BOOLEAN NOT NULL DEFAULT TRUE)"),
         QStringLiteral("CREATE TABLE workspace_account_links ("
                        " workspace_id TEXT NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,"
                        " account_kind TEXT NOT NULL, account_id TEXT NOT NULL,") +
             userRef +
             QStringLiteral(" show_in_inbox BOOLEAN NOT NULL DEFAULT TRUE,"
                            " show_in_calendar BOOLEAN NOT NULL DEFAULT TRUE,"
                            " created_at TEXT NOT NULL,"
                            " PRIMARY KEY (workspace_id, account_kind, account_id))"),
         // Secrets are sealed with the vault key; only the procedures read or write them.
         QStringLiteral("CREATE TABLE account_secrets (id TEXT PRIMARY KEY,") + userRef +
             QStringLiteral(" kind TEXT NOT NULL, account_id TEXT NOT NULL, nonce BLOB NOT NULL,"
                            " sealed BLOB NOT NULL, created_at TEXT NOT NULL,"
                            " UNIQUE (kind, account_id))"),
         QStringLiteral(
             "CREATE TRIGGER calendar_account_gone AFTER DELETE ON calendar_accounts BEGIN"
             " DELETE FROM account_secrets WHERE kind = 'calendar' AND account_id = old.id;"
             " END"),
         QStringLiteral(
             "CREATE TRIGGER email_account_secret_gone AFTER DELETE ON email_accounts BEGIN"
             " DELETE FROM account_secrets WHERE kind = 'email' AND account_id = old.id;"
             " END")}});
    // A deleted calendar account takes its meetings along, also those in workspaces shared
    // with others and those of an account deleted with its user.
    schema.addMigration(Migration{
        14,
        QStringLiteral("meetings_follow_their_account"),
        {QStringLiteral("CREATE TRIGGER calendar_account_meetings_gone AFTER DELETE ON "
                        "calendar_accounts BEGIN"
                        " DELETE FROM meetings WHERE calendar_account_id = old.id; END"),
         // Meetings of accounts deleted before this step.
         QStringLiteral("DELETE FROM meetings WHERE calendar_account_id IS NOT NULL AND"
                        " calendar_account_id NOT IN (SELECT id FROM calendar_accounts)")}});

    // Provider connections: sign-in attempts waiting for their return, one Google row per
    // Google account, and a deleted connection takes its sealed tokens, events and links along
    // (the client deletes the Microsoft 365 row itself).
    schema.addMigration(Migration{
        15,
        QStringLiteral("provider_connections"),
        {QStringLiteral("CREATE TABLE oauth_states (state_hash TEXT PRIMARY KEY,"
                        " provider TEXT NOT NULL,") +
             userRef + QStringLiteral(" verifier TEXT NOT NULL, expires_at INTEGER NOT NULL)"),
         QStringLiteral("CREATE UNIQUE INDEX google_connections_account ON"
                        " google_connections(user_id, google_sub)"),
         QStringLiteral("CREATE UNIQUE INDEX m365_connections_user ON m365_connections(user_id)"),
         QStringLiteral("CREATE TRIGGER google_connection_gone AFTER DELETE ON"
                        " google_connections BEGIN"
                        " DELETE FROM account_secrets WHERE kind = 'google' AND"
                        " account_id = old.id;"
                        " DELETE FROM calendar_events WHERE user_id = old.user_id AND"
                        " source = 'google' AND"
                        " substr(graph_event_id, 1, length(old.id) + 1) = old.id || ':';"
                        " DELETE FROM workspace_account_links WHERE account_kind = 'google' AND"
                        " account_id = old.id; END"),
         QStringLiteral("CREATE TRIGGER m365_connection_gone AFTER DELETE ON m365_connections"
                        " BEGIN"
                        " DELETE FROM account_secrets WHERE kind = 'm365' AND account_id = old.id;"
                        " DELETE FROM calendar_events WHERE user_id = old.user_id AND"
                        " source = 'm365';"
                        " DELETE FROM workspace_account_links WHERE account_kind = 'm365' AND"
                        " account_id = old.id; END")}});

    // A mail the mail function could not read as written is marked, so the inbox can say so.
    schema.addMigration(Migration{
        41,
        QStringLiteral("mail_decode_failed"),
        {QStringLiteral(
            "ALTER TABLE email_messages ADD COLUMN decode_failed BOOLEAN DEFAULT FALSE")}});

    TableDef calendars(QStringLiteral("calendar_accounts"));
    // Defaults are split between the halves. The SQL has none for id, user_id or created_at, so
    // these get theirs in the declaration, while account_type 'caldav' and sync_status 'idle' are
    // set by the CREATE TABLE and not repeated here.
    calendars.column(QStringLiteral("id"), T::Text, D::Uuid)
        .column(QStringLiteral("user_id"), T::Text, D::Caller);
    // The SQL gives workspace_id no foreign key, so deleting a workspace neither deletes the
    // account nor clears its home; deleteWorkspace moves it instead. The delete trigger finds the
    // stored secret by kind and account id, not through password_secret_id.
    addColumns(calendars, T::Text,
               {"workspace_id", "name", "account_type", "server_url", "username",
                "encrypted_password", "password_secret_id", "color", "sync_status",
                "error_message"});
    addColumns(calendars, T::Boolean, {"is_active", "use_for_availability"});
    addColumns(calendars, T::Timestamp, {"last_synced_at", "updated_at"});
    calendars.column(QStringLiteral("created_at"), T::Timestamp, D::Now)
        .primaryKey({QStringLiteral("id")})
        .access(RowAccess::owner(QStringLiteral("user_id")));
    schema.addTable(calendars);

    TableDef mail(QStringLiteral("email_accounts"));
    mail.column(QStringLiteral("id"), T::Text, D::Uuid)
        .column(QStringLiteral("user_id"), T::Text, D::Caller);
    // deleteWorkspace runs one UPDATE text against both this table and calendar_accounts, so
    // workspace_id and user_id must keep the same names in the two.
    addColumns(mail, T::Text,
               {"workspace_id", "name", "email_address", "account_type", "server_host", "username",
                "encrypted_password", "password_secret_id", "color", "sync_status",
                "error_message"});
    // BIGINT in the SQL, which also supplies 993 when an insert names no port.
    mail.column(QStringLiteral("server_port"), T::Integer);
    addColumns(mail, T::Boolean, {"use_ssl", "is_active"});
    addColumns(mail, T::Timestamp, {"last_synced_at", "updated_at"});
    mail.column(QStringLiteral("created_at"), T::Timestamp, D::Now)
        .primaryKey({QStringLiteral("id")})
        .access(RowAccess::owner(QStringLiteral("user_id")));
    schema.addTable(mail);

    // Written by the mail functions; the owner reads and marks them.
    TableDef messages(QStringLiteral("email_messages"));
    // No defaults are declared here, and the SQL has none for user_id, account_id or created_at,
    // which are NOT NULL. Whoever writes a message must therefore supply them, along with its id.
    messages.column(QStringLiteral("id"), T::Text).column(QStringLiteral("user_id"), T::Text);
    addColumns(messages, T::Text,
               {"account_id", "account_name", "account_color", "sender_name", "sender_email",
                "recipient", "subject", "snippet", "body_text", "related_node_id"});
    // The column decode_failed comes from migration 41 rather than the CREATE TABLE; messages
    // stored before that step read as FALSE through its default.
    addColumns(messages, T::Boolean, {"is_read", "is_starred", "has_attachments", "decode_failed"});
    addColumns(messages, T::Timestamp, {"received_at", "created_at"});
    // Insert is missing from the verbs on purpose of the rule: owners can read, mark and delete
    // messages but not add them.
    messages.primaryKey({QStringLiteral("id")})
        .access(RowAccess::owner(QStringLiteral("user_id"),
                                 RowAccess::Select | RowAccess::Update | RowAccess::Delete));
    schema.addTable(messages);

    TableDef meetings(QStringLiteral("meetings"));
    meetings.column(QStringLiteral("id"), T::Text);
    // A meeting may have no calendar_account_id. Such a row survives migration 14: the trigger's
    // comparison with NULL is not true, and the one-time cleanup asks for IS NOT NULL.
    addColumns(meetings, T::Text,
               {"workspace_id", "calendar_account_id", "title", "description", "location", "uid",
                "color"});
    addColumns(meetings, T::Timestamp, {"start_time", "end_time", "updated_at"});
    addColumns(meetings, T::Boolean, {"is_all_day", "is_tentative"});
    // Meetings have no user_id, so access goes by membership of their workspace instead of by
    // owner. They disappear with the workspace through its cascade, or with their calendar account
    // through the trigger of migration 14.
    meetings.column(QStringLiteral("created_at"), T::Timestamp, D::Now)
        .primaryKey({QStringLiteral("id")})
        .access(RowAccess::members(QStringLiteral("workspace_id")));
    schema.addTable(meetings);

    // Written by the calendar synchronisation; the owner reads them.
    TableDef events(QStringLiteral("calendar_events"));
    events.column(QStringLiteral("id"), T::Text).column(QStringLiteral("user_id"), T::Text);
    // For Google events, graph_event_id must start with the connection's id and a colon, because
    // the delete trigger of migration 15 matches on that prefix. For connection 'g7' it compares
    // the first three characters with 'g7:', so 'g7:abc' is deleted while 'g71:abc' stays with
    // connection 'g71'.
    addColumns(events, T::Text,
               {"source", "source_uid", "subject", "location", "organizer_email", "web_link",
                "task_id", "graph_event_id"});
    addColumns(events, T::Timestamp, {"instance_start", "starts_at", "ends_at", "synced_at"});
    addColumns(events, T::Boolean, {"is_all_day", "is_cancelled", "is_tentative"});
    // With Select as the sole verb, events leave through the user's cascade or the connection
    // triggers, not by an owner's delete through this rule.
    events.primaryKey({QStringLiteral("id")})
        .access(RowAccess::owner(QStringLiteral("user_id"), RowAccess::Select));
    schema.addTable(events);

    // Made by the connection functions; the owner reads, changes choices and disconnects.
    const int connectionVerbs = RowAccess::Select | RowAccess::Update | RowAccess::Delete;
    TableDef google(QStringLiteral("google_connections"));
    // The unique index covers user_id together with google_sub, so one user can connect several
    // Google accounts, and two users can each connect the same one.
    google.column(QStringLiteral("id"), T::Text).column(QStringLiteral("user_id"), T::Text);
    addColumns(
        google, T::Text,
        {"google_sub", "account_email", "hosted_domain", "scope_granted", "last_sync_error"});
    // The store keeps calendar_ids as TEXT; declared as Json, it has to hold JSON text.
    google.column(QStringLiteral("calendar_ids"), T::Json)
        .column(QStringLiteral("use_for_availability"), T::Boolean);
    addColumns(google, T::Timestamp, {"last_sync_at", "created_at"});
    google.primaryKey({QStringLiteral("id")})
        .access(RowAccess::owner(QStringLiteral("user_id"), connectionVerbs));
    schema.addTable(google);

    // A unique index on user_id allows one such connection per user. The delete trigger relies on
    // this: it removes the user's events with source 'm365' without checking which connection they
    // came from, which would take too much if a user could have two.
    TableDef m365(QStringLiteral("m365_connections"));
    m365.column(QStringLiteral("id"), T::Text).column(QStringLiteral("user_id"), T::Text);
    addColumns(m365, T::Text,
               {"tenant_id", "account_email", "refresh_token_secret_id", "scope_granted",
                "delta_link", "last_sync_error"});
    addColumns(m365, T::Timestamp, {"last_sync_at", "created_at"});
    m365.column(QStringLiteral("use_for_availability"), T::Boolean)
        .primaryKey({QStringLiteral("id")})
        .access(RowAccess::owner(QStringLiteral("user_id"), connectionVerbs));
    schema.addTable(m365);

    // A link never names another user's account of its kind.
    TableDef links(QStringLiteral("workspace_account_links"));
    // Gives the SQL condition a link row has to meet. For kind 'calendar' it asks that no
    // calendar_accounts row has the link's account_id and a different user_id. With account 'a1'
    // owned by u1, a link by u1 passes and one by u2 fails; an id found in no account passes as
    // well. A plain foreign key could not express this, since account_id points into one of four
    // tables depending on account_kind.
    links.reference(
        {QStringLiteral("account_kind"), QStringLiteral("account_id")},
        [](const Caller &, const QString &table) {
            // Each kind is paired with the table holding its accounts, and a new kind needs its
            // own pair here to be compared with its table. These strings must equal the kinds used
            // in the delete triggers, such as 'google' and 'm365'.
            QStringList kinds;
            for (const auto &[kind, accounts] :
                 {std::pair{"calendar", "calendar_accounts"}, std::pair{"email", "email_accounts"},
                  std::pair{"google", "google_connections"}, std::pair{"m365", "m365_connections"}})
                kinds.append(QStringLiteral("WHEN '%1' THEN NOT EXISTS (SELECT 1 FROM %2 AS a "
                                            "WHERE a.id = %3.\"account_id\" AND a.user_id <> "
                                            "%3.\"user_id\")")
                                 .arg(QLatin1String(kind), QLatin1String(accounts), table));
            // The condition compares columns of the link row itself, so it needs neither the
            // caller nor bound values, and the bind list stays empty. Passing both texts to one
            // arg call replaces them in a single pass, so nothing inside the joined branches is
            // taken for a placeholder.
            return SqlFragment{QStringLiteral("(CASE %1.\"account_kind\" %2 ELSE 1 END)")
                                   .arg(table, kinds.join(QLatin1Char(' '))),
                               {}};
        });
    // The key has three parts, so an account can be linked once per workspace but to several
    // workspaces, and equal ids of different kinds do not collide. The two show flags have no
    // default here; the SQL sets them to TRUE when an insert leaves them out. The access rule
    // takes both the workspace and the user column, as a link belongs to one user inside a shared
    // workspace.
    schema.addTable(links.column(QStringLiteral("workspace_id"), T::Text)
                        .column(QStringLiteral("account_kind"), T::Text)
                        .column(QStringLiteral("account_id"), T::Text)
                        .column(QStringLiteral("user_id"), T::Text, D::Caller)
                        .column(QStringLiteral("show_in_inbox"), T::Boolean)
                        .column(QStringLiteral("show_in_calendar"), T::Boolean)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .primaryKey({QStringLiteral("workspace_id"), QStringLiteral("account_kind"),
                                     QStringLiteral("account_id")})
                        .access(RowAccess::ownerInMemberWorkspace(QStringLiteral("workspace_id"),
                                                                  QStringLiteral("user_id"))));
}

} // namespace wexo::server
