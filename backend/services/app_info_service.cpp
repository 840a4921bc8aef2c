#include "services/app_info_service.h"

#include "client/backend_client.h"
#include "client/log.h"
#include "client/query_builder.h"
#include "records/json_read.h"
#include "time/instants.h"

#include <QJsonArray>

AppInfoService::AppInfoService(BackendClient &client, QObject *parent)
    : QObject(parent)
    , _client(client)
{}

QCoro::Task<> AppInfoService::loadVersion()
{
    try {
        const QJsonValue row = co_await QueryBuilder::from(QStringLiteral("app_settings"))
                                   .select(QStringLiteral("app_version"))
                                   .maybeSingle()
                                   .execute(_client);
        const QJsonValue published = row.toObject().value(u"app_version");
        QString text;
        if (!published.isNull() && !published.isUndefined())
            text = json_read::textOf(published).trimmed();
        if (text != _version) {
            _version = text;
            emit versionChanged(_version);
        }
    } catch (const std::exception &error) {
        logFailure(lcBackend(), QStringLiteral("AppInfoService.loadVersion: "), error);
    }
}

QCoro::Task<std::optional<AppAnnouncement>> AppInfoService::nextAnnouncement()
{
    try {
        const QJsonValue answer =
            co_await QueryBuilder::rpc(QStringLiteral("next_announcement")).execute(_client);
        const QJsonArray rows = answer.toArray();
        if (rows.isEmpty() || !rows.first().isObject())
            co_return std::nullopt;
        co_return AppAnnouncement::fromJson(rows.first().toObject());
    } catch (const std::exception &error) {
        logFailure(lcBackend(), QStringLiteral("AppInfoService.nextAnnouncement: "), error);
        co_return std::nullopt;
    }
}

QCoro::Task<> AppInfoService::markAnnouncementsSeen(QDateTime until)
{
    try {
        const QJsonObject params{{QStringLiteral("p_until"), instants::toUtcIso(until)}};
        co_await QueryBuilder::rpc(QStringLiteral("mark_announcements_seen"), params)
            .execute(_client);
    } catch (const std::exception &error) {
        logFailure(lcBackend(), QStringLiteral("AppInfoService.markAnnouncementsSeen: "), error);
    }
}
