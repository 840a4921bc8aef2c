#include "catalogue/server_catalogue.h"

#include "sql/schema.h"

namespace wexo::server {

// The console's own tables: the mails it sent per user, and the billing export last loaded.
// None is declared to the data API; only the console reads them.
void addDashboardSchema(Schema &schema)
{
    schema.addMigration(Migration{
        30,
        QStringLiteral("admin console"),
        {QStringLiteral("CREATE TABLE admin_mail_log (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " subject TEXT NOT NULL, sent_at TEXT NOT NULL)"),
         QStringLiteral("CREATE INDEX admin_mail_log_user ON admin_mail_log(user_id)"),
         QStringLiteral("CREATE TABLE billing_facts (position INTEGER PRIMARY KEY,"
                        " kind TEXT NOT NULL, amount_cents BIGINT NOT NULL,"
                        " started_at TEXT NOT NULL, cycle TEXT,"
                        " cycle_frequency BIGINT NOT NULL DEFAULT 1, ended_at TEXT, ref_id TEXT)"),
         QStringLiteral("CREATE TABLE billing_transactions (position INTEGER PRIMARY KEY,"
                        " billed_at TEXT NOT NULL, gross_cents BIGINT NOT NULL,"
                        " tax_cents BIGINT NOT NULL, fee_cents BIGINT NOT NULL,"
                        " net_cents BIGINT NOT NULL, kind TEXT NOT NULL, subscription_id TEXT)")}});
}

} // namespace wexo::server
