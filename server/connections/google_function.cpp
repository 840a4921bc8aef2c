/*
 * Answers the calls for Google calendars: signing an account in, copying its events into the
 * store, listing its calendars and disconnecting it. Sign-in takes three calls in order: start
 * opens an attempt, callback takes the browser's return and hands on a ticket, and start with that
 * ticket exchanges the code and keeps the account. Requests to Google run in closures passed to
 * deferred() or to oauth_flow::exchange; they have no store, so they work on captured copies and
 * return a Finish that gets the store afterwards. A connection can disappear between those two
 * steps, which is why the sync looks for it again before it writes events.
 */
#include "connections/google_function.h"

#include "connections/calendar_rows.h"
#include "connections/connection_replies.h"
#include "connections/oauth_client.h"
#include "connections/oauth_flow.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace wexo::server::google_function {

namespace {

using connection_replies::backToApp;
using connection_replies::deferred;
using connection_replies::error;
using connection_replies::Finish;

// Serves both as the provider key of the store calls and as the host of the link that backToApp
// builds, so the two change together.
const QString googleProvider = QStringLiteral("google");
const QString googleNotConfigured = QStringLiteral("google_not_configured");
// Used in two ways: start asks for it with ".readonly" appended, and hasCalendarScope takes it as
// a prefix to recognise what was granted.
const QString calendarScope = QStringLiteral("https://www.googleapis.com/auth/calendar");
// The window of a sync, counted from its own start: one run on 31 March asks for 1 March to 29
// June.
constexpr int pastDays = 30;
constexpr int aheadDays = 90;
// Bounds the paging of each calendar separately. At the 250 items asked for per page, that is up
// to 10,000 items from one calendar.
constexpr int maxPages = 40;

// The last field stays empty because the token requests for Google carry no scope list; the scopes
// are named once, in start.
OAuthApp appOf(const GoogleOptions &google, const QString &redirectUri)
{
    return OAuthApp{google.tokenUrl, google.clientId, google.clientSecret, redirectUri, {}};
}

// Tells whether the space-separated list of granted scopes includes calendar access. It compares
// by prefix, so the read-only scope that start asks for passes, and so does the full one from an
// earlier grant. A list of just "openid email" gives false.
bool hasCalendarScope(const QString &granted)
{
    for (const QString &scope : granted.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (scope.startsWith(calendarScope))
            return true;
    return false;
}

// Makes a calendar id fit into one path segment. Ids often look like mail addresses and may hold
// '#' or '/', which would otherwise end the path or split it: "a/b#c" becomes "a%2Fb%23c".
QString encoded(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// What a connection's call needs from the store, read on the request thread.
struct Connection
{
    QString id;
    QString userId;
    // Calendars to sync, in stored order. An empty list is possible and makes a sync read nothing
    // and replace the connection's events with none.
    QStringList calendarIds;
    // Empty both when the store holds no tokens and when the sealed text can't be read. Callers
    // treat the two alike, and must check before they dereference it.
    std::optional<TokenSet> tokens;
};

// Loads one connection of the caller. The lookup takes the caller's user id together with the id
// from the request, and an empty id gives nothing without asking the store.
std::optional<Connection> connectionOf(FunctionStore &store, const Caller &caller,
                                       const QString &id)
{
    const auto row =
        id.isEmpty() ? std::nullopt : store.providerConnection(caller.userId, googleProvider, id);
    if (!row)
        return std::nullopt;
    Connection connection{id, caller.userId, {}, std::nullopt};
    // The column holds a JSON array as text. Null, empty or malformed text doesn't parse to an
    // array and takes the else branch, while "[]" is an array and stays an empty choice.
    const QJsonDocument ids = QJsonDocument::fromJson(row->calendarIds.toString().toUtf8());
    if (ids.isArray()) {
        // Entries that aren't text, or are empty, are passed over: ["a", "", 5] leaves just "a".
        for (const QJsonValue &value : ids.array())
            if (value.isString() && !value.toString().isEmpty())
                connection.calendarIds.append(value.toString());
    } else {
        // "primary" is Google's alias for the main calendar of the signed-in account, so a
        // connection without a stored choice still syncs something.
        connection.calendarIds = {QStringLiteral("primary")};
    }
    if (const auto sealed = store.connectionTokens(caller.userId, googleProvider, id))
        connection.tokens = TokenSet::fromSealedText(*sealed);
    return connection;
}

// Renewed tokens are kept; false when the connection went in the meantime.
bool keepTokens(FunctionStore &store, const Connection &connection,
                const std::optional<TokenSet> &renewed, const QDateTime &now)
{
    // Without new tokens there is nothing to write, so the row is looked up instead; the return
    // value then answers the same question on both paths.
    if (!renewed)
        return store.providerConnection(connection.userId, googleProvider, connection.id)
            .has_value();
    return store.keepConnectionTokens(connection.userId, googleProvider, connection.id,
                                      renewed->sealedText(), now);
}

// Builds the sync answer, a "results" array with one entry. An empty failure means success and
// adds the event count, 0 included; otherwise the reason takes its place under "error". A sync
// that kept 12 events gives status "ok" and events 12.
QJsonObject result(const QString &connectionId, const QString &failure, int events = 0)
{
    QJsonObject entry{{QStringLiteral("connection_id"), connectionId},
                      {QStringLiteral("status"),
                       failure.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error")}};
    if (failure.isEmpty())
        entry.insert(QStringLiteral("events"), events);
    else
        entry.insert(QStringLiteral("error"), failure);
    return QJsonObject{{QStringLiteral("results"), QJsonArray{entry}}};
}

// Syncs one connection by replacing its stored events with what Google returns now. A failed sync
// is still answered with HTTP 200 and the reason inside the entry; 404 is left for a connection
// that went while the work ran.
ApiReply syncConnection(FunctionStore &store, const ServerOptions &options,
                        const Connection &connection, const QString &redirectUri)
{
    // Read once, so that the token handling, the time window and the store writes of this sync
    // agree on the same instant.
    const QDateTime now = options.now();
    // Nothing can be asked of Google without tokens. The reason is noted on the connection as well
    // as answered, and returning here is what makes the dereference in work valid.
    if (!connection.tokens) {
        store.noteSync(connection.userId, googleProvider, connection.id,
                       QStringLiteral("reauth_required"), now);
        return ApiReply::json(200, result(connection.id, QStringLiteral("reauth_required")));
    }
    // Read now because the work below has no store. The zone is needed there to place all-day
    // events at the user's midnight.
    const QTimeZone zone = store.userZone(connection.userId);
    const GoogleOptions google = options.connections.google;
    const OutboundOptions outbound = options.outbound;
    // Tokens renewed on the way are kept whether the sync then succeeds or not.
    auto renewed = std::make_shared<std::optional<TokenSet>>();
    // work and failed are separate closures, each holding a copy of the shared pointer. That is
    // how tokens refreshed in work reach failed after an exception.
    auto work = [=]() -> Finish {
        // The deadline starts when the work does and is created once, so the pages of all
        // calendars share it instead of each request getting its own.
        ProviderHttp http(outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        AuthorizedSession session(http, appOf(google, redirectUri), *connection.tokens, now);
        QList<EventRow> rows;
        try {
            const QString timeMin = now.addDays(-pastDays).toString(Qt::ISODate);
            const QString timeMax = now.addDays(aheadDays).toString(Qt::ISODate);
            for (const QString &calendarId : connection.calendarIds) {
                QString pageToken;
                for (int page = 0; page < maxPages; ++page) {
                    QUrl url = ProviderHttp::below(
                        google.calendarUrl,
                        QStringLiteral("/calendars/%1/events").arg(encoded(calendarId)));
                    QUrlQuery query;
                    // Makes Google return the occurrences of a recurring event one by one, which
                    // is the form an EventRow stands for.
                    query.addQueryItem(QStringLiteral("singleEvents"), QStringLiteral("true"));
                    query.addQueryItem(QStringLiteral("timeMin"), timeMin);
                    query.addQueryItem(QStringLiteral("timeMax"), timeMax);
                    query.addQueryItem(QStringLiteral("maxResults"), QStringLiteral("250"));
                    // The first request of a calendar has no token. Later ones repeat the same
                    // parameters and add the token from the previous page.
                    if (!pageToken.isEmpty())
                        query.addQueryItem(QStringLiteral("pageToken"), pageToken);
                    url.setQuery(query);
                    const QJsonObject answer = session.get(url);
                    for (const QJsonValue &item : answer.value(u"items").toArray())
                        if (auto row = calendar_rows::fromGoogle(item.toObject(), connection.id,
                                                                 calendarId, zone))
                            rows.append(*row);
                    // The last page has no such key, so the text comes out empty and ends the loop
                    // for this calendar.
                    pageToken = answer.value(u"nextPageToken").toString();
                    if (pageToken.isEmpty())
                        break;
                }
            }
        } catch (...) {
            // The session is destroyed as the exception leaves, so refreshed tokens are copied out
            // first. Without this, a failure on a later page would lose tokens that had just been
            // renewed.
            if (session.refreshed())
                *renewed = session.tokens();
            // Passed on so that deferred can turn it into a reason for failed.
            throw;
        }
        if (session.refreshed())
            *renewed = session.tokens();
        return [=](FunctionStore &store) {
            // Comes before the other writes: if the connection was removed while Google was being
            // read, no events are stored for it.
            if (!keepTokens(store, connection, *renewed, now))
                return error(404, QStringLiteral("connection_not_found"));
            // The stored events change only here, once the reading has ended without an exception.
            // A failure halfway through the calendars leaves the earlier events in place.
            store.replaceEvents(connection.userId, googleProvider, connection.id, rows, now);
            store.noteSync(connection.userId, googleProvider, connection.id, {}, now);
            return ApiReply::json(200, result(connection.id, {}, int(rows.size())));
        };
    };
    // Keeps renewed tokens and notes the reason, but leaves the stored events alone. The tokens
    // are read through the pointer when the Finish runs, after work has ended.
    auto failed = [=](const QString &reason) -> Finish {
        return [=](FunctionStore &store) {
            if (!keepTokens(store, connection, *renewed, now))
                return error(404, QStringLiteral("connection_not_found"));
            store.noteSync(connection.userId, googleProvider, connection.id, reason, now);
            return ApiReply::json(200, result(connection.id, reason));
        };
    };
    return deferred(work, failed);
}

// Fetches the account's calendars for the user to choose from. Unlike a sync it reports trouble
// through the HTTP status, 401 without tokens and 502 for a failure at Google.
ApiReply listCalendars(const ServerOptions &options, const Connection &connection,
                       const QString &redirectUri)
{
    if (!connection.tokens)
        return error(401, QStringLiteral("reauth_required"));
    const QDateTime now = options.now();
    const GoogleOptions google = options.connections.google;
    const OutboundOptions outbound = options.outbound;
    auto work = [=]() -> Finish {
        ProviderHttp http(outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        AuthorizedSession session(http, appOf(google, redirectUri), *connection.tokens, now);
        const QJsonObject answer = session.get(
            ProviderHttp::below(google.calendarUrl, QStringLiteral("/users/me/calendarList")));
        QJsonArray calendars;
        for (const QJsonValue &item : answer.value(u"items").toArray()) {
            // The name the user gave a calendar in Google goes before the calendar's own title.
            const QString name = item[u"summaryOverride"].toString();
            QJsonObject calendar{
                {QStringLiteral("id"), item[u"id"].toString()},
                {QStringLiteral("name"), name.isEmpty() ? item[u"summary"].toString() : name},
                {QStringLiteral("primary"), item[u"primary"].toBool()}};
            const QJsonValue color = item[u"backgroundColor"];
            // A missing colour is sent as JSON null, so the key is present for each calendar.
            calendar.insert(QStringLiteral("color"), color.isString() ? color : QJsonValue());
            calendars.append(calendar);
        }
        const std::optional<TokenSet> renewed =
            session.refreshed() ? std::optional(session.tokens()) : std::nullopt;
        return [=](FunctionStore &store) {
            // The result isn't looked at: the list has already been read and is answered even if
            // the connection has gone since.
            keepTokens(store, connection, renewed, now);
            return ApiReply::json(200, QJsonObject{{QStringLiteral("calendars"), calendars}});
        };
    };
    auto failed = [=](const QString &reason) -> Finish {
        return [=](FunctionStore &store) {
            // Only a lost authorisation is written to the connection, as it will stop the next
            // sync too. Other failures concern this one request and leave the sync state as it
            // was.
            if (reason == QLatin1String("reauth_required"))
                store.noteSync(connection.userId, googleProvider, connection.id, reason, now);
            return error(502, reason);
        };
    };
    return deferred(work, failed);
}

// Revokes the grant at Google first and removes the connection afterwards. When the revocation
// fails the row stays, with its tokens, so the call can be repeated.
ApiReply disconnect(FunctionStore &store, const ServerOptions &options,
                    const Connection &connection)
{
    // Shared by both paths: called directly when there is nothing to revoke, and from the Finish
    // once Google has answered.
    auto removed = [connection](FunctionStore &functions) {
        functions.removeConnection(connection.userId, googleProvider, connection.id);
        return ApiReply::json(200, QJsonObject{{QStringLiteral("success"), true}});
    };
    const GoogleOptions google = options.connections.google;
    // Without the app or its tokens there is nothing to revoke: the row just goes.
    if (!google.configured() || !connection.tokens)
        return removed(store);
    const TokenSet tokens = *connection.tokens;
    const OutboundOptions outbound = options.outbound;
    auto work = [=]() -> Finish {
        ProviderHttp http(outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        QUrlQuery form;
        // The refresh token outlives the access token, so it is the one to revoke; the access
        // token is sent only when there is no other.
        form.addQueryItem(QStringLiteral("token"),
                          tokens.refreshToken.isEmpty() ? tokens.accessToken : tokens.refreshToken);
        const HttpResponse response = http.postForm(google.revokeUrl, form);
        // 400 is a token Google no longer knows: already revoked, nothing left to do there.
        if (response.status != 200 && response.status != 400)
            throw ProviderFailure{ProviderHttp::errorCode(response), response.status};
        return [removed](FunctionStore &functions) { return removed(functions); };
    };
    auto failed = [](const QString &reason) -> Finish {
        return connection_replies::answer(error(502, reason));
    };
    return deferred(work, failed);
}

// The program that started the attempt redeems the browser's ticket: the code is exchanged and
// the account kept for the user who started it.
ApiReply finish(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                const QJsonObject &body, const QString &redirectUri)
{
    const QDateTime now = options.now();
    ApiReply refusal;
    // redeem fills refusal when it returns nothing, so refusal is meaningful only in that case.
    const auto back = oauth_flow::redeem(store, googleProvider, caller, body, now, &refusal);
    if (!back)
        return refusal;
    const GoogleOptions google = options.connections.google;
    const QString userId = back->userId;
    // Handed to exchange, to run with the new tokens. It asks Google whose they are and returns
    // the Finish that stores the account.
    auto account = [=](ProviderHttp &http, const TokenSet &tokens) -> Finish {
        const HttpResponse answer = http.get(google.userinfoUrl, tokens.accessToken.toUtf8());
        if (answer.status != 200)
            throw ProviderFailure{ProviderHttp::errorCode(answer), answer.status};
        const QJsonObject info = ProviderHttp::object(answer);
        const QString sub = info.value(u"sub").toString();
        // "sub" is Google's lasting id for an account, whereas the mail address can change. An
        // answer without it can't be tied to an account, so it counts as a failure although the
        // HTTP status was 200.
        if (sub.isEmpty())
            throw ProviderFailure{QStringLiteral("provider_bad_answer"), 200};
        // Turns missing or empty text into a null QVariant, so that absent values aren't kept as
        // empty strings.
        const auto optional = [&info](const char *key) {
            const QString text = info.value(QLatin1String(key)).toString();
            return text.isEmpty() ? QVariant() : QVariant(text);
        };
        // "hd" is the Workspace domain and is absent for personal accounts. The empty value after
        // it is the place where the Microsoft 365 code puts its tenant.
        const FunctionStore::ProviderAccount held{googleProvider, sub,        optional("email"),
                                                  optional("hd"), QVariant(), tokens.scope};
        return [=](FunctionStore &store) {
            // Runs with the store because it needs the previously sealed tokens. With a new access
            // token A2, no new refresh token and an old R1, it seals A2 with R1; if the old text
            // can't be read, the refresh token stays empty.
            const auto merged = [tokens](const std::optional<QString> &previous) {
                TokenSet kept = tokens;
                // A reconnect without a new refresh token keeps the one it had.
                if (kept.refreshToken.isEmpty() && previous)
                    if (const auto old = TokenSet::fromSealedText(*previous))
                        kept.refreshToken = old->refreshToken;
                return kept.sealedText();
            };
            store.keepConnection(userId, held, merged, now);
            return oauth_flow::outcome();
        };
    };
    return oauth_flow::exchange(*back, appOf(google, redirectUri), options.outbound, now,
                                hasCalendarScope, account);
}

} // namespace

// Both calls must come with the same redirectUri, since OAuth requires the code exchange to repeat
// the address used for the authorisation.
ApiReply start(FunctionStore &store, const ServerOptions &options, const Caller &caller,
               const QJsonObject &body, const QString &redirectUri)
{
    const GoogleOptions &google = options.connections.google;
    if (!google.configured())
        return error(503, googleNotConfigured);
    if (!caller.signedIn())
        return error(401, QStringLiteral("not_signed_in"));
    if (oauth_flow::redeems(body))
        return finish(store, options, caller, body, redirectUri);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), google.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email ") + calendarScope +
                                                    QStringLiteral(".readonly"));
    // Offline access with a fresh consent, so that Google hands out a refresh token each time.
    query.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("consent"));
    // Google then adds scopes granted earlier, so the granted list can be longer than the one
    // asked for here.
    query.addQueryItem(QStringLiteral("include_granted_scopes"), QStringLiteral("true"));
    return oauth_flow::start(store, googleProvider, caller, body, google.authUrl, query,
                             options.now());
}

// The request comes from the browser and has no Caller, so the attempt that read finds is what
// links it to a user. The code isn't exchanged here; that waits for the ticket.
ApiReply callback(FunctionStore &store, const ServerOptions &options, const ApiRequest &request,
                  const QString &)
{
    const QDateTime now = options.now();
    ApiReply refusal;
    const auto back = oauth_flow::read(
        store, googleProvider, request, now,
        [](const QString &error, const QString &) { return connection_replies::reasonOf(error); },
        &refusal);
    if (!back)
        return refusal;
    // Checked after read, so that the browser is sent back to the application with status "error"
    // and this reason instead of being left on an error page.
    if (!options.connections.google.configured())
        return backToApp(googleProvider, googleNotConfigured);
    return oauth_flow::handOn(store, googleProvider, *back, now);
}

// Checks run from the request to the connection: unknown action 400, listing without configuration
// 503, no sign-in 401, no such connection 404. A missing action means a sync.
ApiReply sync(FunctionStore &store, const ServerOptions &options, const Caller &caller,
              const QJsonObject &body)
{
    const QString action = body.value(u"action").toString();
    const bool list = action == QLatin1String("list_calendars");
    const bool leave = action == QLatin1String("disconnect");
    if (!action.isEmpty() && !list && !leave)
        return error(400, QStringLiteral("unknown_action"));
    const bool configured = options.connections.google.configured();
    if (!configured && list)
        return error(503, googleNotConfigured);
    if (!caller.signedIn())
        return error(401, QStringLiteral("not_signed_in"));
    const auto connection = connectionOf(store, caller, body.value(u"connection_id").toString());
    if (!connection)
        return error(404, QStringLiteral("connection_not_found"));
    // Handled before the configuration is required, so a connection can still be removed after the
    // Google settings are gone.
    if (leave)
        return disconnect(store, options, *connection);
    const QString redirectUri; // not sent with a refresh
    if (list)
        return listCalendars(options, *connection, redirectUri);
    // Reported inside the result entry, in the same form as other sync failures, and not noted on
    // the connection.
    if (!configured)
        return ApiReply::json(200, result(connection->id, googleNotConfigured));
    return syncConnection(store, options, *connection, redirectUri);
}

} // namespace wexo::server::google_function
