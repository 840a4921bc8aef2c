/*
 * Fetches the published version and the next announcement through the query builder and keeps only
 * the version as state. loadVersion compares the fetched text with the stored one and signals a
 * change; the announcement operations store nothing. Each operation handles its own failure by
 * logging it and returning early or simply ending, so callers have no error to check.
 */
#include "services/app_info_service.h"

#include "client/backend_client.h"
#include "client/log.h"
#include "client/query_builder.h"
#include "files/storage_address.h"
#include "services/record_rows.h"
#include "time/instants.h"
#include "json/json_read.h"

#include <QJsonArray>

// The client must outlive this object, and this object must outlive its running tasks: loadVersion
// writes _version after its await.
AppInfoService::AppInfoService(BackendClient &client, QObject *parent)
    : QObject(parent)
    , _client(client)
{}

QCoro::Task<> AppInfoService::loadVersion()
{
    const Result<QJsonValue> row = co_await QueryBuilder::from(QStringLiteral("app_settings"))
                                       .select(QStringLiteral("app_version"))
                                       .maybeSingle()
                                       .execute(_client);
    if (!row) {
        logFailure(lcBackend(), QStringLiteral("AppInfoService.loadVersion: "), row.error());
        co_return;
    }
    // An answer that is no object reads as an empty one, so the member is undefined and the
    // version becomes empty. Only a failed query keeps the previous version.
    const QJsonValue published = row.value().toObject().value(u"app_version");
    QString text;
    if (!published.isNull() && !published.isUndefined())
        text = json_read::textOf(published).trimmed();
    // Loading the same version again emits nothing. The member is set before the signal, so a slot
    // that calls version() sees the new text.
    if (text != _version) {
        _version = text;
        emit versionChanged(_version);
    }
}

QCoro::Task<std::optional<AppAnnouncement>> AppInfoService::nextAnnouncement()
{
    const QString prefix = QStringLiteral("AppInfoService.nextAnnouncement: ");
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("next_announcement")).execute(_client);
    if (!answer) {
        logFailure(lcBackend(), prefix, answer.error());
        co_return std::nullopt;
    }
    const QJsonArray rows = answer.value().toArray();
    // An empty list is the ordinary case of nothing left to show, so it is not logged. Only the
    // first row is used, even if more arrive.
    if (rows.isEmpty() || !rows.first().isObject())
        co_return std::nullopt;
    const Result<AppAnnouncement> read =
        record_rows::one<AppAnnouncement>(rows.first(), QStringLiteral("next_announcement"));
    if (!read) {
        logFailure(lcBackend(), prefix, read.error());
        co_return std::nullopt;
    }
    AppAnnouncement announcement = read.value();
    // Its picture may lie in the storage of this backend's earlier run.
    announcement.imageUrl =
        storage_address::resolve(announcement.imageUrl, _client.config().backendUrl);
    co_return announcement;
}

// When the call fails the mark is simply missing, so a later nextAnnouncement may give the same
// announcement again.
QCoro::Task<> AppInfoService::markAnnouncementsSeen(QDateTime until)
{
    const QJsonObject params{{QStringLiteral("p_until"), instants::toUtcIso(until)}};
    const Result<QJsonValue> answer =
        co_await QueryBuilder::rpc(QStringLiteral("mark_announcements_seen"), params)
            .execute(_client);
    if (!answer)
        logFailure(lcBackend(), QStringLiteral("AppInfoService.markAnnouncementsSeen: "),
                   answer.error());
}
