/*
 * Registers the two migrations behind sign-in: the first creates users, sessions, refresh tokens,
 * one-time tokens and flow codes, the second widens the one-time tokens. Everything hangs off
 * auth_users: sessions point at a user, refresh tokens at a session and a user, so deleting a user
 * takes all of it along, and deleting a session takes its refresh tokens. The statements create
 * each table before the ones that refer to it.
 */
#include "catalogue/server_catalogue.h"

#include "sql/schema.h"

namespace wexo::server {

// The sign-in service's own tables. None is declared to the data API, so no client reaches them.
void addAuthSchema(Schema &schema)
{
    // email is unique but may be null, and SQL lets null repeat in a unique column, so many users
    // without an address can exist side by side. Tokens and codes are keyed by their hash columns,
    // so the same hash cannot be stored twice. A one-time token may lack a code challenge, a flow
    // code may not. created_at has no default in these tables, so an insert must supply it. The
    // two columns added later are nullable, since rows already stored have no value for them.
    schema.addMigration(Migration{
        1,
        QStringLiteral("auth"),
        {QStringLiteral("CREATE TABLE auth_users ("
                        " id TEXT PRIMARY KEY,"
                        " email TEXT UNIQUE,"
                        " encrypted_password TEXT,"
                        " email_confirmed_at TEXT,"
                        " new_email TEXT,"
                        " is_anonymous BOOLEAN NOT NULL DEFAULT FALSE,"
                        " user_metadata TEXT NOT NULL DEFAULT '{}',"
                        " app_metadata TEXT NOT NULL DEFAULT '{}',"
                        " confirmation_sent_at TEXT,"
                        " recovery_sent_at TEXT,"
                        " email_change_sent_at TEXT,"
                        " last_sign_in_at TEXT,"
                        " created_at TEXT NOT NULL,"
                        " updated_at TEXT NOT NULL)"),
         QStringLiteral("CREATE TABLE auth_sessions ("
                        " id TEXT PRIMARY KEY,"
                        " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " created_at TEXT NOT NULL,"
                        " refreshed_at TEXT NOT NULL)"),
         QStringLiteral("CREATE INDEX auth_sessions_user ON auth_sessions(user_id)"),
         QStringLiteral("CREATE TABLE auth_refresh_tokens ("
                        " token_hash TEXT PRIMARY KEY,"
                        " session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,"
                        " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " revoked BOOLEAN NOT NULL DEFAULT FALSE,"
                        " created_at TEXT NOT NULL)"),
         QStringLiteral(
             "CREATE INDEX auth_refresh_tokens_session ON auth_refresh_tokens(session_id)"),
         QStringLiteral("CREATE TABLE auth_one_time_tokens ("
                        " token_hash TEXT PRIMARY KEY,"
                        " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " kind TEXT NOT NULL,"
                        " email TEXT,"
                        " code_challenge TEXT,"
                        " code_challenge_method TEXT,"
                        " created_at TEXT NOT NULL)"),
         QStringLiteral("CREATE TABLE auth_flow_codes ("
                        " code_hash TEXT PRIMARY KEY,"
                        " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                        " kind TEXT NOT NULL,"
                        " code_challenge TEXT NOT NULL,"
                        " code_challenge_method TEXT NOT NULL,"
                        " created_at TEXT NOT NULL)")}});
    // A sign-up's link carries that sign-up's password and metadata: whoever signs up with an
    // address first must not decide the password its owner confirms.
    schema.addMigration(Migration{
        35,
        QStringLiteral("auth_link_passwords"),
        {QStringLiteral("ALTER TABLE auth_one_time_tokens ADD COLUMN password_hash TEXT"),
         QStringLiteral("ALTER TABLE auth_one_time_tokens ADD COLUMN user_metadata TEXT")}});
}

} // namespace wexo::server
