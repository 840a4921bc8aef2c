// The user's preferences row.
#include "services/supabase_service.h"

#include "client/backend_client.h"
#include "client/query_builder.h"
#include "sync/sync_coordinator.h"
#include "time/domain_clock.h"
#include "time/instants.h"

namespace {

QCoro::Task<> upsertPreferences(QJsonObject columns)
{
    co_await QueryBuilder::from(QStringLiteral("user_preferences"))
        .upsert(columns)
        .execute(SupabaseService::instance().client());
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> SupabaseService::loadUserPreferences(QString userId)
{
    try {
        const QJsonValue row = co_await QueryBuilder::from(QStringLiteral("user_preferences"))
                                   .select()
                                   .eq(QStringLiteral("user_id"), userId)
                                   .maybeSingle()
                                   .execute(client());
        if (!row.isObject())
            co_return std::nullopt;
        co_return row.toObject();
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error loading user preferences: "), error);
        co_return std::nullopt;
    }
}

QCoro::Task<> SupabaseService::saveUserPreferences(QJsonObject columns)
{
    const auto user = currentUser();
    if (!user)
        co_return;
    columns.insert(u"user_id", user->id);
    // UTC with "Z", like every other instant this program sends.
    columns.insert(u"updated_at", instants::toUtcIso(DomainClock::now()));
    try {
        SyncGuardOptions options;
        options.dedupeKey = QStringLiteral("prefs");
        SyncCoordinator::Write write = [columns] { return upsertPreferences(columns); };
        co_await SyncCoordinator::instance().guard(
            std::move(write), QStringLiteral("saveUserPreferences"), std::move(options));
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error saving user preferences to Supabase: "), error);
        throw;
    }
}
