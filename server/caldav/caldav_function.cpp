/*
 * Answers the two calendar actions, a connection test and a fetch of events. Each first checks its
 * input, and the fetch also reads the stored account and password, so bad input fails before a
 * request goes out. The network work is then returned as a lambda that captures copies and holds
 * no reference to the store, the options or the body. Inside it, the client discovers calendars
 * and, for a fetch, each object is expanded into events for one JSON answer. Limits on time and
 * size cover the whole fetch, and passing one fails it instead of giving part of the events.
 */
#include "caldav/caldav_function.h"

#include "api/function_reply.h"
#include "api/function_store.h"
#include "caldav/caldav_client.h"
#include "caldav/ical_events.h"

#include <QJsonDocument>

namespace wexo::server::caldav_function {

namespace {

using function_reply::deferred;
using function_reply::failure;

QString textOf(const QJsonObject &body, const char *key)
{
    // A missing key and a value that is not a string both give an empty string, so the callers'
    // checks for empty cover them too.
    return body.value(QLatin1String(key)).toString();
}

// A typed or stored address as the client cleans it; anything but https is refused later.
QUrl serverAddress(const QString &text)
{
    // Credentials written into the address are dropped, since they are passed separately and the
    // object addresses derived from this one are handed on to the event reader: u:p@host/cal#top
    // becomes host/cal.
    QUrl url(text.trimmed(), QUrl::StrictMode);
    url.setUserInfo(QString());
    url.setFragment(QString());
    return url;
}

// An address no request can go to (no host, a port past 65535) is said as such, not as a
// failed connection.
bool unusable(const QUrl &url)
{
    return !url.isValid() || url.host().isEmpty();
}

ApiReply badAddress()
{
    return failure(QStringLiteral("conn_error"), QStringLiteral("invalid address"),
                   QStringLiteral("bad_url"));
}

ApiReply test(const ServerOptions &options, const QJsonObject &body)
{
    // Only the username is trimmed; spaces at the ends of a password may belong to it.
    const QString username = textOf(body, "username").trimmed();
    const QString password = textOf(body, "password");
    if (username.isEmpty() || password.isEmpty())
        return failure(QStringLiteral("conn_missing_credentials"));
    const QUrl server = serverAddress(textOf(body, "serverUrl"));
    if (unusable(server))
        return badAddress();
    const OutboundOptions outbound = options.outbound;
    return deferred([server, username, password, outbound] {
        CaldavClient client(server, username, password, outbound,
                            QDeadlineTimer(outbound.overallTimeoutMs));
        // The list is ignored: the test passes when discovery does not throw, even if the account
        // has no event calendar.
        client.discover();
        return function_reply::answer(
            ApiReply::json(200, QJsonObject{{QStringLiteral("success"), true}}));
    });
}

ApiReply fetchEvents(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                     const QJsonObject &body)
{
    const QString accountId = textOf(body, "accountId");
    if (accountId.isEmpty())
        return failure(QStringLiteral("conn_missing_account_id"));
    const std::optional<FunctionStore::CalendarAccount> account =
        store.calendarAccount(caller.userId, accountId);
    if (!account)
        return failure(QStringLiteral("conn_calendar_account_not_found"));
    const QUrl server = serverAddress(account->serverUrl);
    const QString username = account->username.trimmed();
    // Read here and not in the lambda, which does not capture the store.
    const std::optional<QString> password =
        store.accountSecret(caller.userId, QStringLiteral("calendar"), accountId);
    if (!password || username.isEmpty())
        return failure(QStringLiteral("conn_missing_credentials"));
    if (unusable(server))
        return badAddress();
    const QDateTime start =
        QDateTime::fromString(textOf(body, "startDate"), Qt::ISODateWithMs).toUTC();
    const QDateTime end = QDateTime::fromString(textOf(body, "endDate"), Qt::ISODateWithMs).toUTC();
    // Text that cannot be parsed stays invalid through the conversion to UTC and is caught here;
    // an empty window, with both instants equal, is refused as well.
    if (!start.isValid() || !end.isValid() || end <= start)
        return failure(QStringLiteral("conn_error"),
                       QStringLiteral("startDate and endDate must be ISO-8601 instants in order"));
    // daysTo compares UTC dates, not spans of 24 hours: 1 March 23:00 to 3 March 01:00 counts as 2
    // days though it lasts 26 hours.
    if (start.daysTo(end) > maxWindowDays)
        return failure(QStringLiteral("conn_error"),
                       QStringLiteral("the window may span at most %1 days").arg(maxWindowDays));
    const OutboundOptions outbound = options.outbound;
    const QString secret = *password;
    return deferred([server, username, secret, start, end, outbound] {
        // Reading the calendar data counts against the same time-out as fetching it.
        const QDeadlineTimer deadline(outbound.overallTimeoutMs);
        // The timer is made when the lambda runs, so waiting before that costs nothing, and
        // discovery and all calendar queries share it.
        CaldavClient client(server, username, secret, outbound, deadline);
        // One budget for all objects; made inside the loop, it would start afresh with each of
        // them.
        ical_events::Budget budget{deadline};
        QJsonArray events;
        qint64 size = 0;
        // Discovery runs once, before the first pass, which also fills the user addresses that the
        // expansion below is given.
        for (const CaldavClient::Calendar &calendar : client.discover()) {
            for (const CaldavClient::Resource &resource :
                 client.eventsBetween(calendar, start, end)) {
                size += resource.data.size();
                // Sums the objects of all calendars before expanding the latest: with a limit of
                // 10 MB, the third object of 4 MB fails the fetch.
                if (size > outbound.maxAnswerBytes)
                    throw OutboundError::connection(QStringLiteral("answer too large"));
                QJsonArray found;
                try {
                    found = ical_events::expand(resource.data, resource.url.toString(),
                                                ical_events::Window{start, end},
                                                client.userAddresses(), budget);
                } catch (const ical_events::Exhausted &e) {
                    throw OutboundError::connection(QString::fromUtf8(e.what()));
                }
                // Added one by one, because appending the array itself would nest it as a single
                // element.
                for (const QJsonValue &event : found)
                    events.append(event);
            }
        }
        const QJsonObject answer{{QStringLiteral("success"), true},
                                 {QStringLiteral("events"), events}};
        const ApiReply reply = ApiReply::json(200, answer);
        // Checked again because expansion can outgrow its input: one weekly event of 1 KB may
        // become 52 events over a year.
        if (reply.body.size() > outbound.maxAnswerBytes)
            throw OutboundError::connection(QStringLiteral("answer too large"));
        return function_reply::answer(reply);
    });
}

} // namespace

ApiReply prepare(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                 const QJsonObject &body)
{
    const QString action = textOf(body, "action");
    if (action == QLatin1String("test"))
        return test(options, body);
    if (action == QLatin1String("fetch_events"))
        return fetchEvents(store, options, caller, body);
    // The unknown name goes back in the reply, so it is cut to 60 characters; a missing action
    // ends here too, with an empty name.
    return failure(QStringLiteral("conn_unknown_action"), action.left(60));
}

} // namespace wexo::server::caldav_function
