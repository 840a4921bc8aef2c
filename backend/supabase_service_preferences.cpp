// The user's preferences row.
#include "supabase_service.h"

#include "backend_client.h"
#include "query_builder.h"

#include <QDateTime>

QCoro::Task<> SupabaseService::saveUserPreferences(QJsonObject columns)
{
    const auto user = currentUser();
    if (!user)
        co_return;
    // The parameter is this call's own copy, so the inserts leave the caller's object alone. They
    // replace any "user_id" or "updated_at" already among the columns, so a caller cannot choose
    // the row's owner.
    columns.insert(u"user_id", user->id);
    columns.insert(u"updated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    try {
        co_await QueryBuilder::from(QStringLiteral("user_preferences"))
            .upsert(columns)
            .execute(client());
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error saving user preferences to Supabase: "), error);
        throw;
    }
}
