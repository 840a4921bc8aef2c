/*
 * Turns each admin operation into one request to a single server function and its answer into a
 * typed result. An operation packs its arguments into a JSON object and hands it to _call, which
 * adds the action name, awaits the server and reduces the outcome to a reply object or a logged
 * failure. Operations that need no data from the reply go through _send; several others pass it to
 * readReply, which turns an exception from a JSON reader into a failure. The only member is the
 * reference to the client, so calls share nothing else here.
 */
#include "services/admin_service.h"

#include "client/backend_client.h"
#include "client/edge_invoke.h"
#include "client/log.h"
#include "files/storage_address.h"
#include "rules/file_utils.h"
#include "time/domain_clock.h"
#include "json/json_read.h"
#include "json/json_type_error.h"

#include <QJsonArray>

#include <type_traits>

namespace {

constexpr QLatin1String kFunction("admin-dashboard");

// For "send_email" this gives "AdminService.send_email: ", so a log line names the server's action
// rather than the C++ method.
QString logPrefix(const QString &action)
{
    return QStringLiteral("AdminService.") + action + QStringLiteral(": ");
}

// Compares the exact type because QVariant would otherwise try to convert. Text, raw bytes or an
// empty variant become the empty object, so callers can look members up without checking first and
// simply find them absent.
QJsonObject mapOf(const QVariant &data)
{
    if (data.metaType() != QMetaType::fromType<QJsonValue>())
        return {};
    const QJsonValue value = data.value<QJsonValue>();
    return value.isObject() ? value.toObject() : QJsonObject();
}

// Reads a successful reply; a reader's type error becomes the call's failure.
template<typename Read, typename... Args>
auto readReply(const QString &action, Read read, const Args &...args)
    -> Result<std::invoke_result_t<Read, const Args &...>>
{
    // The reader runs to its end inside this try, so the references in args are not used after the
    // return. Without the catch, a malformed reply would reach the awaiting caller as an exception
    // instead of a Result.
    try {
        return read(args...);
    } catch (const std::exception &error) {
        return logFailure(lcBackend(), logPrefix(action), error);
    }
}

// Every entry of the member, which must be objects; a member that is no list gives nothing.
template<typename T>
QList<T> objectList(const QJsonObject &reply, QLatin1String key, T (*read)(const QJsonObject &))
{
    QList<T> records;
    const QJsonValue list = reply.value(key);
    if (!list.isArray())
        return records;
    for (const QJsonValue entry : list.toArray()) {
        // One wrong entry rejects the whole list: an object followed by the number 7 throws here,
        // so a list with gaps is not passed off as complete.
        if (!entry.isObject())
            throw JsonTypeError(key, QStringLiteral("a list of objects"));
        records.append(read(entry.toObject()));
    }
    return records;
}

QList<AppAnnouncement> readAnnouncements(const QJsonObject &reply)
{
    return objectList(reply, QLatin1String("announcements"), &AppAnnouncement::fromJson);
}

// Both lists are read with the same reader and joined in this order. A reply without "guests"
// gives the accounts alone, since objectList answers an absent member with an empty list.
QList<AdminUser> readUsers(const QJsonObject &reply)
{
    QList<AdminUser> users = objectList(reply, QLatin1String("users"), &AdminUser::fromJson);
    users.append(objectList(reply, QLatin1String("guests"), &AdminUser::fromJson));
    return users;
}

std::optional<AdminDashboardMetrics> readMetrics(const QJsonObject &reply)
{
    const QJsonValue metrics = reply.value(QLatin1String("metrics"));
    if (!metrics.isObject())
        return std::nullopt;
    // Only "metrics" decides whether there is a result; a missing "series" is handed on as an
    // empty array.
    return AdminDashboardMetrics::fromJson(metrics.toObject(),
                                           reply.value(QLatin1String("series")).toArray());
}

qint64 readSent(const QJsonObject &reply)
{
    // When the reader finds no number, the count is 0 and the call still succeeds.
    return json_read::truncatedNumber(reply, QLatin1String("sent")).value_or(0);
}

} // namespace

AdminService::AdminService(BackendClient &client)
    : _client(client)
{}

QString AdminService::failureText(const QString &action, int status)
{
    return QStringLiteral("admin_") + action + QStringLiteral("_failed_") + QString::number(status);
}

QString AdminService::partialMailFailure(qsizetype failed)
{
    return QStringLiteral("admin_mail_partial_failure:") + QString::number(failed);
}

// The arguments are taken by value because the coroutine suspends: its frame must own them after
// the caller's own objects are gone. An "action" already present in extras is overwritten.
QCoro::Task<Result<QJsonObject>> AdminService::_call(QString action, QJsonObject extras)
{
    // "action" sorts before every other member, so the body begins with it.
    extras.insert(QStringLiteral("action"), action);
    Result<FunctionResponse> called =
        co_await edge_invoke::invokeEdgeFunction(_client, QString(kFunction), extras);

    int status = 0;
    QJsonObject reply;
    if (called) {
        status = called.value().status;
        reply = mapOf(called.value().data);
    } else {
        const BackendFailure &failure = called.error();
        // Without a reply (no connection, no status to speak of) the transport's error stands.
        if (failure.noResponse || failure.status == 0 || failure.details.isNull())
            co_return logFailure(lcBackend(), logPrefix(action), failure);
        // A refusal carries the server's body in its details, so the message and code below are
        // looked up in the same way for both branches.
        status = failure.status;
        reply = mapOf(failure.details);
    }
    // Both conditions count. An answered call with status 204 is still a failure, and a failed
    // call that reports 200 does not pass as a success.
    if (status == 200 && called)
        co_return reply;

    // An absent or empty message falls back to the composed text: an empty reply with status 500
    // to "revenue" gives "admin_revenue_failed_500".
    const QJsonValue message = reply.value(QLatin1String("message"));
    QString text = json_read::isAbsent(message) ? QString() : json_read::textOf(message);
    if (text.isEmpty())
        text = failureText(action, status);
    BackendFailure failure = BackendFailure::local(text);
    failure.status = status;
    // The refusal's own code, for a caller that answers one case in its own words.
    if (const QJsonValue code = reply.value(QLatin1String("code")); code.isString())
        failure.code = code.toString();
    // error() may be read only when the call failed, hence the check; an answered call with
    // another status keeps the value that local() set.
    if (!called)
        failure.relayError = called.error().relayError;
    co_return logFailure(lcBackend(), logPrefix(action), failure);
}

// Drops the reply's content and keeps only success or failure. The failure is returned without
// logging because _call has already written its line; the other operations pass _call's failures
// on in the same way.
QCoro::Task<Result<void>> AdminService::_send(QString action, QJsonObject extras)
{
    const Result<QJsonObject> reply = co_await _call(action, std::move(extras));
    if (!reply)
        co_return reply.error();
    co_return Result<void>();
}

QCoro::Task<Result<QString>> AdminService::fetchAppVersion()
{
    const QString action = QStringLiteral("get_settings");
    const Result<QJsonObject> reply = co_await _call(action);
    if (!reply)
        co_return reply.error();
    const QJsonValue version = reply.value().value(QLatin1String("app_version"));
    co_return json_read::isAbsent(version) ? QString() : json_read::textOf(version);
}

QCoro::Task<Result<QList<AppAnnouncement>>> AdminService::fetchAnnouncements()
{
    const QString action = QStringLiteral("list_announcements");
    const Result<QJsonObject> reply = co_await _call(action);
    if (!reply)
        co_return reply.error();
    Result<QList<AppAnnouncement>> read = readReply(action, readAnnouncements, reply.value());
    if (read) {
        // Shown and edited as addresses of the backend that runs now.
        for (AppAnnouncement &announcement : read.value())
            announcement.imageUrl =
                storage_address::resolve(announcement.imageUrl, _client.config().backendUrl);
    }
    co_return read;
}

QCoro::Task<Result<AdminRevenueSummary>> AdminService::fetchRevenue()
{
    const QString action = QStringLiteral("revenue");
    const Result<QJsonObject> reply = co_await _call(action);
    if (!reply)
        co_return reply.error();
    // Taken after the await: a request sent at 23:59 and answered at 00:01 is read with the 00:01
    // time.
    const QDateTime arrived = DomainClock::now();
    co_return readReply(action, &AdminRevenueSummary::fromJson, reply.value(), arrived);
}

QCoro::Task<Result<QList<AdminUser>>> AdminService::fetchUsers()
{
    const QString action = QStringLiteral("list_users");
    const Result<QJsonObject> reply = co_await _call(action);
    if (!reply)
        co_return reply.error();
    co_return readReply(action, readUsers, reply.value());
}

QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> AdminService::fetchMetrics()
{
    const QString action = QStringLiteral("metrics");
    const Result<QJsonObject> reply = co_await _call(action);
    if (!reply)
        co_return reply.error();
    co_return readReply(action, readMetrics, reply.value());
}

// Not a coroutine itself: it returns the task of _call, which owns its copies of the arguments.
// The wrappers around _send work the same way.
QCoro::Task<Result<QJsonObject>> AdminService::syncPaddle()
{
    return _call(QStringLiteral("sync_paddle"));
}

QCoro::Task<Result<void>> AdminService::saveAnnouncement(AppAnnouncement announcement,
                                                         bool republish)
{
    // The JSON is built before _send starts, so the task does not depend on the announcement
    // parameter, which ends with this method.
    return _send(QStringLiteral("save_announcement"), announcement.toSaveJson(republish));
}

QCoro::Task<Result<QString>> AdminService::uploadAnnouncementImage(PickedAttachment file)
{
    const QString action = QStringLiteral("upload_announcement_image");
    // The picked file's own type wins; the name is consulted only when that type is empty.
    const QString mimeType =
        file.mimeType.isEmpty() ? file_utils::attachmentMimeFor(file.name) : file.mimeType;
    // JSON cannot hold raw bytes. Base64 turns every 3 bytes into 4 characters, so a 3 MB image
    // makes a body of about 4 MB.
    const QJsonObject extras{
        {QStringLiteral("mime_type"), mimeType},
        {QStringLiteral("data_base64"), QString::fromLatin1(file.bytes.toBase64())}};
    const Result<QJsonObject> reply = co_await _call(action, extras);
    if (!reply)
        co_return reply.error();
    const QJsonValue url = reply.value().value(QLatin1String("url"));
    co_return json_read::isAbsent(url) ? QString() : json_read::textOf(url);
}

QCoro::Task<Result<qint64>> AdminService::sendEmail(QString body, QString subject,
                                                    QStringList userIds)
{
    const QString action = QStringLiteral("send_email");
    const QJsonObject extras{{QStringLiteral("user_ids"), QJsonArray::fromStringList(userIds)},
                             {QStringLiteral("subject"), subject},
                             {QStringLiteral("body"), body}};
    const Result<QJsonObject> reply = co_await _call(action, extras);
    if (!reply)
        co_return reply.error();
    const Result<qint64> sent = readReply(action, readSent, reply.value());
    if (!sent)
        co_return sent;
    // The length of the "failed" list decides. With "sent" 48 and two failed entries the caller
    // gets "admin_mail_partial_failure:2" and not the 48. Calling again with the same userIds
    // would ask for mail to the recipients already reached as well.
    const QJsonValue failed = reply.value().value(QLatin1String("failed"));
    const qsizetype failures = failed.isArray() ? failed.toArray().size() : 0;
    if (failures > 0) {
        BackendFailure partial = BackendFailure::local(partialMailFailure(failures));
        // Status 200 records that the server carried out the call; what failed is the delivery to
        // some recipients.
        partial.status = 200;
        co_return logFailure(lcBackend(), logPrefix(action), partial);
    }
    co_return sent;
}

QCoro::Task<Result<void>> AdminService::deleteUser(QString userId)
{
    return _send(QStringLiteral("delete_user"), {{QStringLiteral("user_id"), userId}});
}

QCoro::Task<Result<void>> AdminService::createUser(QString email, QString password)
{
    // The password goes into the request body only. The log lines written here are made from the
    // action and the failure, not from extras, and must stay that way.
    return _send(QStringLiteral("create_user"),
                 {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

QCoro::Task<Result<void>> AdminService::deleteAnnouncement(QString id)
{
    return _send(QStringLiteral("delete_announcement"), {{QStringLiteral("id"), id}});
}

QCoro::Task<Result<void>> AdminService::resendEmailConfirmation(QString email)
{
    // The query, the fragment and any user name and password in the configured address are left
    // out, because the result ends up in a mailed link and a path is appended to it.
    QString backend = _client.config().backendUrl.toString(
        QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    // A loop, since the address may end in several slashes: "/base//" becomes "/base" and then
    // "/base/auth/v1/callback".
    while (backend.endsWith(QLatin1Char('/')))
        backend.chop(1);
    return _send(QStringLiteral("resend_confirmation"),
                 {{QStringLiteral("email"), email},
                  {QStringLiteral("redirect_to"), backend + QStringLiteral("/auth/v1/callback")}});
}

QCoro::Task<Result<void>> AdminService::setAppVersion(QString version)
{
    return _send(QStringLiteral("set_version"), {{QStringLiteral("app_version"), version}});
}

QCoro::Task<Result<AdminUserDetail>> AdminService::fetchUserDetail(QString userId)
{
    const QString action = QStringLiteral("user_detail");
    const QJsonObject extras{{QStringLiteral("user_id"), userId}};
    const Result<QJsonObject> reply = co_await _call(action, extras);
    if (!reply)
        co_return reply.error();
    const QJsonValue detail = reply.value().value(QLatin1String("detail"));
    co_return AdminUserDetail::fromJson(detail.isObject() ? detail.toObject() : QJsonObject());
}
