#include "catalogue/server_catalogue.h"

#include "sql/schema.h"

namespace wexo::server {

namespace {

using W = ColumnDef::Writer;

struct Written
{
    const char *table;
    W writer;
    std::initializer_list<const char *> columns;
};

// Who owns a row, which workspace it lies in, who made it and when, and what the server
// counts or fetches are the server's to write: a member who could move a workspace to another
// owner would have the server mail that owner text of the member's choosing. The same list,
// column by column, holds on a hosted project (supabase/migrations/20250101001900_*.sql).
// Every column not named here is one a user edits.
const Written kWritten[] = {
    // Created, owned and deleted through the procedures; members edit the rest.
    {"workspaces", W::Server, {"id", "owner_id", "is_personal", "created_at"}},
    {"workspace_members", W::Server, {"workspace_id", "user_id", "role", "created_at"}},
    {"user_preferences", W::Creation, {"user_id"}},
    {"user_preferences", W::Server, {"created_at"}},
    // Board rows carry the ids and creation stamps their client made, and stay in the
    // workspace they were made in: a row moved to another one would leave its references
    // behind.
    {"nodes", W::Creation, {"id", "workspace_id", "created_at"}},
    {"edges", W::Creation, {"workspace_id"}},
    {"edges", W::Server, {"created_at"}},
    {"projects", W::Creation, {"id", "workspace_id"}},
    {"projects", W::Server, {"created_at"}},
    {"areas", W::Creation, {"workspace_id"}},
    {"areas", W::Server, {"id", "created_at"}},
    {"node_comments", W::Creation, {"id", "workspace_id", "created_at"}},
    {"node_comments", W::Caller, {"user_id"}},
    {"task_completions",
     W::Server,
     {"id", "workspace_id", "node_id", "completed_at", "created_at", "estimate_min", "is_root",
      "project_id", "deadline"}},
    {"workday_capacity", W::Creation, {"workspace_id", "user_id"}},
    {"workday_capacity", W::Server, {"created_at"}},
    // The vault's secret is named by its procedure only.
    {"calendar_accounts", W::Creation, {"id", "user_id", "created_at"}},
    {"calendar_accounts", W::Server, {"password_secret_id"}},
    {"email_accounts", W::Creation, {"id", "user_id", "created_at"}},
    {"email_accounts", W::Server, {"password_secret_id"}},
    // Fetched mail: its owner marks it read, starred or turned into a task.
    {"email_messages", W::Server, {"id", "user_id", "account_id", "created_at"}},
    // Meetings come from their calendar account's synchronisation.
    {"meetings", W::Creation, {"id", "workspace_id"}},
    {"meetings", W::Server, {"calendar_account_id", "created_at"}},
    {"calendar_events",
     W::Server,
     {"id", "user_id", "source", "source_uid", "instance_start", "starts_at", "ends_at",
      "is_all_day", "subject", "location", "organizer_email", "web_link", "is_cancelled",
      "is_tentative", "task_id", "synced_at", "graph_event_id"}},
    // The provider's account and the synchronisation's state; the owner picks calendars and
    // whether they count for availability.
    {"google_connections",
     W::Server,
     {"id", "user_id", "google_sub", "account_email", "hosted_domain", "scope_granted",
      "last_sync_at", "last_sync_error", "created_at"}},
    {"m365_connections",
     W::Server,
     {"id", "user_id", "tenant_id", "account_email", "refresh_token_secret_id", "scope_granted",
      "delta_link", "last_sync_at", "last_sync_error", "created_at"}},
    {"workspace_account_links", W::Creation, {"workspace_id", "user_id"}},
    {"workspace_account_links", W::Server, {"created_at"}},
};

} // namespace

void addClientColumnRules(Schema &schema)
{
    for (const Written &rule : kWritten) {
        TableDef *table = schema.editTable(QString::fromLatin1(rule.table));
        Q_ASSERT_X(table, "addClientColumnRules", rule.table);
        if (!table)
            continue;
        QStringList columns;
        for (const char *name : rule.columns)
            columns.append(QString::fromLatin1(name));
        table->written(columns, rule.writer);
    }
}

} // namespace wexo::server
