// The user's preferences row.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/log.h"
#include "time/domain_clock.h"
#include "time/instants.h"

// Reads and writes a user's preferences row. Loading gives an empty optional when no row is found,
// which is distinct from a failure. Saving stamps the given columns with the signed-in user and
// the current time, then goes through _guardedQuery instead of straight to the client.
QCoro::Task<Result<std::optional<QJsonObject>>> SupabaseService::loadUserPreferences(QString userId)
{
    const Result<QJsonValue> row = co_await QueryBuilder::from(QStringLiteral("user_preferences"))
                                       .select()
                                       .eq(QStringLiteral("user_id"), userId)
                                       .maybeSingle()
                                       .execute(_client);
    if (!row)
        co_return logFailure(lcBackend(), QStringLiteral("Error loading user preferences: "),
                             row.error());
    std::optional<QJsonObject> found;
    if (row.value().isObject())
        found = row.value().toObject();
    co_return found;
}

QCoro::Task<Result<void>> SupabaseService::saveUserPreferences(QJsonObject columns)
{
    const auto user = currentUser();
    // With nobody signed in, nothing is sent and the answer is still a success, so a success does
    // not prove that a row was written.
    if (!user)
        co_return Result<void>();
    // This replaces any user_id already in the columns, so the row is always keyed to the
    // signed-in user.
    columns.insert(u"user_id", user->id);
    // UTC with "Z", like every other instant this program sends.
    columns.insert(u"updated_at", instants::toUtcIso(DomainClock::now()));
    QueryBuilder query = QueryBuilder::from(QStringLiteral("user_preferences"));
    query.upsert(columns);
    SyncGuardOptions options;
    // The key is the same whichever columns a save carries.
    options.dedupeKey = QStringLiteral("prefs");
    co_return co_await _guardedQuery(QStringLiteral("saveUserPreferences"), query,
                                     QStringLiteral("Error saving user preferences to Supabase: "),
                                     options);
}
