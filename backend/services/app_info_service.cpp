#include "services/app_info_service.h"

#include "client/backend_client.h"
#include "client/backend_error.h"
#include "client/query_builder.h"
#include "records/json_read.h"
#include "services/supabase_service.h"
#include "time/instants.h"

#include <QJsonArray>

namespace {

BackendClient &sharedClient()
{
    BackendClient *client = BackendClient::shared();
    if (!client)
        throw BackendError(QStringLiteral("The backend client is not initialised"));
    return *client;
}

} // namespace

ListenableValue<QString> &AppInfoService::version()
{
    static ListenableValue<QString> value;
    return value;
}

QCoro::Task<> AppInfoService::loadVersion()
{
    try {
        const QJsonValue row = co_await QueryBuilder::from(QStringLiteral("app_settings"))
                                   .select(QStringLiteral("app_version"))
                                   .maybeSingle()
                                   .execute(sharedClient());
        const QJsonValue published = row.toObject().value(u"app_version");
        QString text;
        if (!published.isNull() && !published.isUndefined())
            text = json_read::textOf(published);
        version().setValue(text.trimmed());
    } catch (const std::exception &error) {
        SupabaseService::debugLine(QStringLiteral("AppInfoService.loadVersion: "), error);
    }
}

QCoro::Task<std::optional<AppAnnouncement>> AppInfoService::nextAnnouncement()
{
    try {
        const QJsonValue answer =
            co_await QueryBuilder::rpc(QStringLiteral("next_announcement")).execute(sharedClient());
        const QJsonArray rows = answer.toArray();
        if (rows.isEmpty() || !rows.first().isObject())
            co_return std::nullopt;
        co_return AppAnnouncement::fromJson(rows.first().toObject());
    } catch (const std::exception &error) {
        SupabaseService::debugLine(QStringLiteral("AppInfoService.nextAnnouncement: "), error);
        co_return std::nullopt;
    }
}

QCoro::Task<> AppInfoService::markAnnouncementsSeen(QDateTime until)
{
    try {
        const QJsonObject params{{QStringLiteral("p_until"), instants::toUtcIso(until)}};
        co_await QueryBuilder::rpc(QStringLiteral("mark_announcements_seen"), params)
            .execute(sharedClient());
    } catch (const std::exception &error) {
        SupabaseService::debugLine(QStringLiteral("AppInfoService.markAnnouncementsSeen: "), error);
    }
}
