/*
 * Reads calendar events and tests CalDAV logins, both through the caldav-proxy server function.
 * fetchEvents sends a time window with the account id and hands the answer to readEvents, which
 * turns the elements into items. testConnectionDetailed cleans the typed values, asks the function
 * first and goes on to a direct PROPFIND only when readCaldavTest yields nothing. The methods are
 * static and share no state between calls.
 */
#include "calendar_mail/caldav_service.h"

#include "calendar_mail/function_answer.h"
#include "client/edge_invoke.h"
#include "client/log.h"
#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"
#include "json/json_type_error.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

const QString kProxy = QStringLiteral("caldav-proxy");

// Tells a failure of the whole answer from a failure of one element: only the first makes the
// result fail. Of five elements, one a plain string and one malformed, three items remain.
Result<QList<CaldavEventItem>> readEvents(const Result<FunctionResponse> &called,
                                          const QDateTime &start, const QDateTime &end)
{
    const QString prefix = QStringLiteral("Edge function fetchEvents error: ");
    if (!called)
        return logFailure(lcBackend(), prefix, called.error());
    const std::optional<QJsonObject> answer = function_answer::objectOf(called.value());
    if (!answer)
        return BackendFailure::local(QStringLiteral("conn_failed_caldav"));
    const QJsonValue events = answer->value(QLatin1String("events"));
    // Success alone is not enough, the list must be there too. An empty array passes and gives an
    // empty list.
    if (!function_answer::succeeded(*answer) || !events.isArray())
        return BackendFailure::local(
            function_answer::failureText(*answer, QStringLiteral("conn_failed_caldav")));
    QList<CaldavEventItem> items;
    for (const QJsonValue &element : events.toArray()) {
        if (!element.isObject()) {
            // The error is built only for its wording and is not thrown, so both kinds of skipped
            // element are logged in the same form.
            qCDebug(lcBackend).noquote()
                << prefix + QString::fromUtf8(JsonTypeError(QStringLiteral("events"),
                                                            QStringLiteral("list of objects"))
                                                  .what());
            continue;
        }
        // The event reader reports a malformed event as a JsonTypeError.
        try {
            items.append(CaldavService::_eventOf(element.toObject(), start, end));
        } catch (const JsonTypeError &error) {
            qCDebug(lcBackend).noquote() << prefix + QString::fromUtf8(error.what());
        }
    }
    return items;
}

// The function's answer to a test, or nothing when the direct test must follow.
std::optional<CaldavConnectionTestResult> readCaldavTest(const Result<FunctionResponse> &called)
{
    const QString prefix = QStringLiteral("Edge Function test error: ");
    if (!called) {
        logFailure(lcBackend(), prefix, called.error());
        return std::nullopt;
    }
    const std::optional<QJsonObject> answer = function_answer::objectOf(called.value());
    if (!answer)
        return std::nullopt;
    try {
        // Any answer that can be read ends the test, whatever it says. Only a failed call, an
        // answer that is no object or a field of the wrong type leads to the direct test.
        return function_answer::testResult(*answer);
    } catch (const JsonTypeError &error) {
        logFailure(lcBackend(), prefix, error);
        return std::nullopt;
    }
}

} // namespace

// The account id is taken by value because the coroutine can outlive the caller's argument. The
// client is a reference and must live until the task ends.
QCoro::Task<Result<QList<CaldavEventItem>>> CaldavService::fetchEvents(BackendClient &client,
                                                                       QString accountId)
{
    // The clock is read once, so both ends belong to the same moment, and the same two ends go to
    // the function and to the event reader. From 18 March 2026, 12:00 UTC, the window runs from 16
    // February to 17 May, 12:00 UTC each.
    const QDateTime now = DomainClock::now();
    const QDateTime start = now.addSecs(-windowBeforeSecs);
    const QDateTime end = now.addSecs(windowAfterSecs);
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("fetch_events")},
                           {QStringLiteral("accountId"), accountId},
                           {QStringLiteral("startDate"), instants::toUtcIso(start)},
                           {QStringLiteral("endDate"), instants::toUtcIso(end)}};
    const Result<FunctionResponse> called =
        co_await edge_invoke::invokeEdgeFunction(client, kProxy, body);
    Result<QList<CaldavEventItem>> events = readEvents(called, start, end);
    co_return events;
}

QCoro::Task<CaldavConnectionTestResult>
CaldavService::testConnectionDetailed(BackendClient &client, QString serverUrl, QString username,
                                      QString password, DirectTimeouts timeouts)
{
    const QString user = username.trimmed();
    const QString secret = _cleanPassword(password);
    const QString url = _cleanUrl(serverUrl);
    // Checked after the cleaning, so a password of blanks alone counts as missing, and no request
    // is made.
    if (user.isEmpty() || secret.isEmpty()) {
        const CaldavConnectionTestResult missing{false, QStringLiteral("conn_missing_credentials"),
                                                 std::nullopt};
        co_return missing;
    }
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("test")},
                           {QStringLiteral("serverUrl"), url},
                           {QStringLiteral("username"), user},
                           {QStringLiteral("password"), secret}};
    const Result<FunctionResponse> called =
        co_await edge_invoke::invokeEdgeFunction(client, kProxy, body);
    if (std::optional<CaldavConnectionTestResult> answered = readCaldavTest(called)) {
        const CaldavConnectionTestResult result = *answered;
        co_return result;
    }
    // Uses the same cleaned address, name and password as the function call, so both ways test the
    // same login.
    const CaldavConnectionTestResult direct = co_await _propfind(QUrl(url), user, secret, timeouts);
    co_return direct;
}

// The network manager and both timers live in the coroutine's frame and so last across the wait
// for the reply. A status of 207 gives "conn_ok"; 401 gives "conn_failed_caldav", and so does 301,
// as the redirect is not followed.
QCoro::Task<CaldavConnectionTestResult>
CaldavService::_propfind(QUrl url, QString username, QString password, DirectTimeouts timeouts)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // A redirect could carry the credentials to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", "Murta/1.0 CalDAV/1.0");
    // The name and password are joined by a colon, encoded as UTF-8 and then as Base64, and sent
    // at once instead of after a challenge.
    request.setRawHeader("Authorization",
                         "Basic " + (username + u':' + password).toUtf8().toBase64());
    QNetworkReply *reply = network.sendCustomRequest(request, "PROPFIND");

    // Covers only the time until the request is sent, when requestSent stops it; from then on the
    // overall timer alone is running. With the default waits, a connection that never comes about
    // ends after 15 seconds, a silent server after 20. An abort finishes the reply, so the wait
    // below returns.
    QTimer connectWait;
    connectWait.setSingleShot(true);
    QObject::connect(&connectWait, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::requestSent, &connectWait, &QTimer::stop);
    connectWait.start(timeouts.connectMs);
    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&overall, &QTimer::timeout, reply, &QNetworkReply::abort);
    overall.start(timeouts.overallMs);

    co_await reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    CaldavConnectionTestResult result{false, QStringLiteral("conn_error"), std::nullopt};
    // The status decides, not the reply's error, because Qt reports an answer such as 401 as an
    // error too. Without a status, as after an abort before any answer, the result stays
    // "conn_error".
    if (status.isValid() && status.toInt() > 0) {
        const int code = status.toInt();
        result.success = code >= 200 && code <= 299;
        result.message =
            result.success ? QStringLiteral("conn_ok") : QStringLiteral("conn_failed_caldav");
    } else {
        qCDebug(lcBackend).noquote()
            << QStringLiteral("CalDAV test connection error: ") + reply->errorString();
    }
    reply->deleteLater();
    co_return result;
}

QString CaldavService::_cleanUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    for (const QLatin1String scheme :
         {QLatin1String("webcal://"), QLatin1String("webcals://"), QLatin1String("http://")}) {
        if (trimmed.startsWith(scheme, Qt::CaseInsensitive))
            return QStringLiteral("https://") + trimmed.mid(scheme.size());
    }
    if (trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return trimmed;
    return QStringLiteral("https://") + trimmed;
}

// "ab cd ef" becomes "abcdef". Inside the text only the plain space is dropped; trimming takes
// other white space at the ends as well.
QString CaldavService::_cleanPassword(const QString &password)
{
    return password.trimmed().remove(u' ');
}

QDateTime CaldavService::_parseDateTime(const QJsonValue &value, const QDateTime &fallback)
{
    return CaldavEventItem::parseDateTime(value, fallback);
}

bool CaldavService::_parseTentative(const QJsonObject &event)
{
    return CaldavEventItem::parseTentative(event);
}

// Lets a JsonTypeError pass through to readEvents, which catches it for each element, so one
// malformed event does not end the list.
CaldavEventItem CaldavService::_eventOf(const QJsonObject &event, const QDateTime &windowStart,
                                        const QDateTime &windowEnd)
{
    return CaldavEventItem::fromJson(event, windowStart, windowEnd);
}
