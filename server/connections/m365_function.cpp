/*
 * Answers the calls for Microsoft 365: signing an account in, copying its calendar into the store
 * and reading its inbox. Sign-in goes from start through the browser to callback, and back to
 * start with a ticket, which exchanges the code and keeps the account. The calendar and inbox
 * calls check the request and load the connection, then give withSession a fetch that talks to
 * Graph and a handler for failures. withSession runs the fetch away from the store and saves
 * refreshed tokens before the answer is made. Inbox messages are passed on to the client and not
 * stored, while calendar events replace the stored ones.
 */
#include "connections/m365_function.h"

#include "api/function_reply.h"
#include "connections/calendar_rows.h"
#include "connections/connection_replies.h"
#include "connections/oauth_client.h"
#include "connections/oauth_flow.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>

namespace wexo::server::m365_function {

namespace {

using connection_replies::backToApp;
using connection_replies::deferred;
using connection_replies::error;
using connection_replies::Finish;

// Names the provider in the store calls and is the host of the link that backToApp builds.
const QString m365Provider = QStringLiteral("m365");
const QString m365NotConfigured = QStringLiteral("m365_not_configured");
// offline_access is what makes Microsoft hand out a refresh token. The same list goes into the
// authorisation request and, through appOf, to the token endpoint.
const QString scopes =
    QStringLiteral("offline_access openid email User.Read Calendars.Read Mail.Read");
// Days before and after the moment of the sync; together they make a window of 120 days.
constexpr int pastDays = 30;
constexpr int aheadDays = 90;
// Limits how many nextLink pages one sync follows. At the 200 events asked for per page, that is
// up to 8,000 events.
constexpr int maxPages = 40;

// The token address is derived from the same authority as the "/authorize" address in start, so
// both belong to the same tenant setting.
OAuthApp appOf(const M365Options &m365, const QString &redirectUri)
{
    return OAuthApp{ProviderHttp::below(m365.authorityUrl, QStringLiteral("/token")), m365.clientId,
                    m365.clientSecret, redirectUri, scopes};
}

// Looks for one scope in a space-separated list, ignoring case. An item matches as a whole or as
// the end of a full resource name: both "mail.read" and one ending in "/Mail.Read" grant
// Mail.Read. "Mail.ReadWrite" doesn't, so a caller that accepts the wider scope must ask for it
// too.
bool grants(const QString &granted, const QString &scope)
{
    for (const QString &item : granted.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (item.compare(scope, Qt::CaseInsensitive) == 0 ||
            item.endsWith(QLatin1Char('/') + scope, Qt::CaseInsensitive))
            return true;
    return false;
}

// The tenant named in the ID token the token endpoint just gave over TLS.
QVariant tenantOf(const QString &idToken)
{
    // An ID token is a JWT: header, claims and signature, joined by dots. Only the claims in the
    // middle are needed, and they are base64url, not plain base64.
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return {};
    const QJsonObject claims =
        QJsonDocument::fromJson(
            QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
            .object();
    const QString tenant = claims.value(u"tid").toString();
    // Malformed claims decode to an empty object, so they end here as a null value, just like a
    // token without "tid". The sign-in goes on without a tenant.
    return tenant.isEmpty() ? QVariant() : QVariant(tenant);
}

// A copy of what a call needs from the store, so that the closures running without the store can
// hold it.
struct Connection
{
    QString id;
    QString userId;
    // What the user granted at sign-in, as stored. mail tests it before it sends anything to
    // Graph.
    QString scopeGranted;
    // Empty when no tokens are stored or their sealed text can't be read. withSession dereferences
    // it without a check, so its callers test it first.
    std::optional<TokenSet> tokens;
};

// Loads the caller's connection. The client names none: the lookup goes by user and provider with
// an empty id, and the row found supplies the id for later store calls.
std::optional<Connection> connectionOf(FunctionStore &store, const Caller &caller)
{
    const auto row = store.providerConnection(caller.userId, m365Provider, {});
    if (!row)
        return std::nullopt;
    Connection connection{row->id, caller.userId, row->scopeGranted, std::nullopt};
    if (const auto sealed = store.connectionTokens(caller.userId, m365Provider, connection.id))
        connection.tokens = TokenSet::fromSealedText(*sealed);
    return connection;
}

// Renewed tokens are kept, and a refused refresh is written where the client looks.
void settle(FunctionStore &store, const Connection &connection,
            const std::optional<TokenSet> &renewed, const QString &failure, const QDateTime &now)
{
    // Both branches tell whether the connection still exists: the write by its result, or a plain
    // lookup when there are no new tokens.
    const bool there =
        renewed
            ? store.keepConnectionTokens(connection.userId, m365Provider, connection.id,
                                         renewed->sealedText(), now)
            : store.providerConnection(connection.userId, m365Provider, connection.id).has_value();
    // For mail this is the one place where a lost authorisation reaches the connection. Other
    // reasons aren't noted here; sync notes them in its own handler.
    if (there && failure == QLatin1String("reauth_required"))
        store.noteSync(connection.userId, m365Provider, connection.id, failure, now);
}

// The work of one call with the connection's tokens; what it gives is made into the answer
// with the store, and a failure likewise through failed.
using Fetch = std::function<connection_replies::Finish(AuthorizedSession &)>;

// Runs fetch with a session on the connection's tokens and sees to it that refreshed tokens get
// stored, whether fetch succeeds or throws. The connection must have tokens. fetch has no store;
// what it wants to write belongs in the Finish it returns.
ApiReply withSession(const ServerOptions &options, const Connection &connection,
                     const QString &redirectUri, Fetch fetch,
                     std::function<ApiReply(FunctionStore &, const QString &)> failed)
{
    const QDateTime now = options.now();
    const M365Options m365 = options.connections.m365;
    const OutboundOptions outbound = options.outbound;
    // Shared by the two closures below, because deferred calls onFailure after work, and its
    // session, are gone.
    auto renewed = std::make_shared<std::optional<TokenSet>>();
    auto work = [=]() -> Finish {
        // One deadline covers the whole fetch, however many pages it reads, and starts when the
        // work does.
        ProviderHttp http(outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        AuthorizedSession session(http, appOf(m365, redirectUri), *connection.tokens, now);
        // Declared outside the try block so that the Finish below can capture it.
        Finish made;
        try {
            made = fetch(session);
        } catch (...) {
            // A refresh may have succeeded before a later request failed. The new tokens are saved
            // before the session is destroyed, and the exception then goes on to deferred.
            if (session.refreshed())
                *renewed = session.tokens();
            throw;
        }
        if (session.refreshed())
            *renewed = session.tokens();
        // Tokens are settled before the answer is made, so they are kept even when made finds
        // something to refuse.
        return [=](FunctionStore &store) {
            settle(store, connection, *renewed, {}, now);
            return made(store);
        };
    };
    auto onFailure = [=](const QString &reason) -> Finish {
        return [=](FunctionStore &store) {
            // Runs before the caller's handler, with the reason, so that a refused refresh is
            // noted whichever call met it.
            settle(store, connection, *renewed, reason, now);
            return failed(store, reason);
        };
    };
    return deferred(work, onFailure);
}

// Turns a Graph message into the client's form. Missing parts do no harm: looking up a key in an
// absent JSON value gives an undefined one, which reads as false or as empty text. The id gets a
// prefix, so "AAMk1" becomes "m365mail-AAMk1"; the caller has already dropped items without an id.
QJsonObject messageOf(const QJsonObject &item)
{
    QJsonObject message{
        {QStringLiteral("id"), QStringLiteral("m365mail-") + item.value(u"id").toString()},
        {QStringLiteral("snippet"), item.value(u"bodyPreview").toString()},
        {QStringLiteral("is_read"), item.value(u"isRead").toBool()},
        {QStringLiteral("is_starred"),
         item.value(u"flag")[u"flagStatus"].toString() == QLatin1String("flagged")},
        {QStringLiteral("has_attachments"), item.value(u"hasAttachments").toBool()}};
    // Missing keys let the client show its own stand-ins.
    const auto put = [&message](const char *key, const QString &text) {
        // Leaves the key out altogether, instead of sending empty text.
        if (!text.isEmpty())
            message.insert(QLatin1String(key), text);
    };
    const QJsonValue from = item.value(u"from")[u"emailAddress"];
    put("sender_name", from[u"name"].toString());
    put("sender_email", from[u"address"].toString());
    // Only the first recipient is passed on; with an empty list the key is left out.
    put("recipient", item.value(u"toRecipients")[0][u"emailAddress"][u"address"].toString());
    put("subject", item.value(u"subject").toString());
    put("body_text", item.value(u"body")[u"content"].toString());
    const QDateTime received =
        QDateTime::fromString(item.value(u"receivedDateTime").toString(), Qt::ISODateWithMs);
    // Rewritten in UTC without fractions, so 08:30:00.250Z becomes 08:30:00Z. A time that can't be
    // read leaves the key out.
    if (received.isValid())
        put("received_at", received.toUTC().toString(Qt::ISODate));
    return message;
}

// The program that started the attempt redeems the browser's ticket: the code is exchanged and
// the account kept for the user who started it.
ApiReply finish(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                const QJsonObject &body, const QString &redirectUri)
{
    const QDateTime now = options.now();
    ApiReply refusal;
    // Returns nothing when the ticket isn't accepted, and has then put the answer into refusal.
    const auto back = oauth_flow::redeem(store, m365Provider, caller, body, now, &refusal);
    if (!back)
        return refusal;
    const M365Options m365 = options.connections.m365;
    const QString userId = back->userId;
    // Passed to exchange, to run with the new tokens: it asks Graph who signed in and returns the
    // Finish that stores the account.
    auto account = [=](ProviderHttp &http, const TokenSet &tokens) -> Finish {
        const HttpResponse answer = http.get(
            ProviderHttp::below(m365.graphUrl, QStringLiteral("/me")), tokens.accessToken.toUtf8());
        if (answer.status != 200)
            throw ProviderFailure{ProviderHttp::errorCode(answer), answer.status};
        const QJsonObject me = ProviderHttp::object(answer);
        // Accounts without a mailbox may have no "mail", and the sign-in name takes its place. If
        // both are missing, a null value is kept and the sign-in still succeeds.
        QString email = me.value(u"mail").toString();
        if (email.isEmpty())
            email = me.value(u"userPrincipalName").toString();
        // The second field, which holds the account id for Google, stays empty here. The fourth is
        // Google's domain, and the tenant follows it.
        const FunctionStore::ProviderAccount held{m365Provider,
                                                  {},
                                                  email.isEmpty() ? QVariant() : QVariant(email),
                                                  QVariant(),
                                                  tenantOf(tokens.idToken),
                                                  tokens.scope};
        const QString sealed = tokens.sealedText();
        // The previous tokens are ignored and the new set replaces them as it is; offline_access
        // brings a refresh token with each sign-in, so there is nothing to carry over.
        return [=](FunctionStore &store) {
            store.keepConnection(
                userId, held, [sealed](const std::optional<QString> &) { return sealed; }, now);
            return oauth_flow::outcome();
        };
    };
    // Decides whether the granted scopes are enough to connect. Both names are tested because
    // grants compares whole names. Mail.Read isn't demanded here: without it the calendar still
    // works, and mail reports the missing scope.
    const auto calendarGranted = [](const QString &scope) {
        return grants(scope, QStringLiteral("Calendars.Read")) ||
               grants(scope, QStringLiteral("Calendars.ReadWrite"));
    };
    return oauth_flow::exchange(*back, appOf(m365, redirectUri), options.outbound, now,
                                calendarGranted, account);
}

} // namespace

// Maps a sign-in error to the reason the client gets. The description is searched too, as
// Microsoft puts its specific code there: "access_denied" with AADSTS90094 in the text becomes
// "admin_consent_required", while "access_denied" alone stays as it is. Other codes pass through
// the shared check, which replaces anything but a short word.
QString reasonOf(const QString &error, const QString &description)
{
    // AADSTS65001: nobody consented yet; 90094 and 90008: only an administrator may.
    if (error == QLatin1String("consent_required") ||
        error == QLatin1String("admin_consent_required") ||
        description.contains(QLatin1String("AADSTS65001")) ||
        description.contains(QLatin1String("AADSTS90094")) ||
        description.contains(QLatin1String("AADSTS90008")))
        return QStringLiteral("admin_consent_required");
    return connection_replies::reasonOf(error);
}

// The configuration is checked first, then the sign-in, and only then is the body read to tell a
// new attempt from a ticket. redirectUri has to be the same in both calls, as the exchange repeats
// it.
ApiReply start(FunctionStore &store, const ServerOptions &options, const Caller &caller,
               const QJsonObject &body, const QString &redirectUri)
{
    const M365Options &m365 = options.connections.m365;
    if (!m365.configured())
        return error(503, m365NotConfigured);
    if (!caller.signedIn())
        return error(401, QStringLiteral("not_signed_in"));
    if (oauth_flow::redeems(body))
        return finish(store, options, caller, body, redirectUri);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), m365.clientId);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("query"));
    query.addQueryItem(QStringLiteral("scope"), scopes);
    // Shows the account picker, so that a browser already signed in to Microsoft doesn't quietly
    // connect whichever account it has open.
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    return oauth_flow::start(store, m365Provider, caller, body,
                             ProviderHttp::below(m365.authorityUrl, QStringLiteral("/authorize")),
                             query, options.now());
}

// Reached by the browser, without a Caller. It checks the return against the stored attempt and
// passes it on to the application; the exchange waits until the signed-in program redeems the
// ticket.
ApiReply callback(FunctionStore &store, const ServerOptions &options, const ApiRequest &request,
                  const QString &)
{
    const QDateTime now = options.now();
    ApiReply refusal;
    // This is the two-argument reasonOf above, which also sees the error description.
    const auto back = oauth_flow::read(store, m365Provider, request, now, reasonOf, &refusal);
    if (!back)
        return refusal;
    // Comes after read and answers with a redirect, so the user lands in the application with the
    // reason.
    if (!options.connections.m365.configured())
        return backToApp(m365Provider, m365NotConfigured);
    return oauth_flow::handOn(store, m365Provider, *back, now);
}

// Replaces the user's stored Microsoft 365 events with those in the window. Missing configuration,
// sign-in or connection are answered with an HTTP error; trouble with tokens or Graph gives 200
// with status "error" and a reason.
ApiReply sync(FunctionStore &store, const ServerOptions &options, const Caller &caller,
              const QString &redirectUri)
{
    if (!options.connections.m365.configured())
        return error(503, m365NotConfigured);
    if (!caller.signedIn())
        return error(401, QStringLiteral("not_signed_in"));
    const auto connection = connectionOf(store, caller);
    if (!connection)
        return error(404, QStringLiteral("m365_not_connected"));
    // Shared by the early return, the success and the failure paths, so that they answer in one
    // form. An empty failure means success.
    const auto outcome = [](const QString &failure) {
        QJsonObject body{{QStringLiteral("status"),
                          failure.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error")}};
        if (!failure.isEmpty())
            body.insert(QStringLiteral("error"), failure);
        return ApiReply::json(200, body);
    };
    const QDateTime now = options.now();
    const QString reauth = QStringLiteral("reauth_required");
    // Stops here because withSession needs tokens. The reason is noted too, so that it shows on
    // the connection and not only in this answer.
    if (!connection->tokens) {
        store.noteSync(connection->userId, m365Provider, connection->id, reauth, now);
        return outcome(reauth);
    }
    const QTimeZone zone = store.userZone(connection->userId);
    const QUrl graph = options.connections.m365.graphUrl;
    // A plain copy, so that the closures hold the connection by value and not the optional.
    const Connection held = *connection;
    auto fetch = [=](AuthorizedSession &session) -> Finish {
        // The calendar view returns recurring events already expanded into occurrences, as
        // fromGraph expects, where the plain events list would give the series.
        QUrl url = ProviderHttp::below(graph, QStringLiteral("/me/calendarView"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("startDateTime"),
                           now.addDays(-pastDays).toString(Qt::ISODate));
        query.addQueryItem(QStringLiteral("endDateTime"),
                           now.addDays(aheadDays).toString(Qt::ISODate));
        query.addQueryItem(QStringLiteral("$top"), QStringLiteral("200"));
        url.setQuery(query);
        QList<EventRow> rows;
        // Ends at the page limit, or earlier through the break once a page names no usable
        // successor.
        for (int page = 0; page < maxPages && url.isValid(); ++page) {
            // The header has Graph give event times in UTC, which fromGraph relies on. It is sent
            // with each page, since a nextLink carries only the query.
            const QJsonObject answer = session.get(url, {{"Prefer", "outlook.timezone=\"UTC\""}});
            for (const QJsonValue &event : answer.value(u"value").toArray())
                if (auto row = calendar_rows::fromGraph(event.toObject(), held.id, zone))
                    rows.append(*row);
            const QUrl next(answer.value(u"@odata.nextLink").toString());
            // The next page comes from where the first did, never from elsewhere.
            if (next.isEmpty() || next.scheme() != graph.scheme() || next.host() != graph.host() ||
                next.port() != graph.port())
                break;
            // The link already contains the window and the paging state, so it is used as it
            // stands, with no query added.
            url = next;
        }
        return [=](FunctionStore &store) {
            // settle doesn't report whether the connection still exists, so it is checked again
            // before events are written for it.
            if (!store.providerConnection(held.userId, m365Provider, held.id))
                return error(404, QStringLiteral("m365_not_connected"));
            // Reached only when the paging ended without an exception, so a failure in between
            // keeps the earlier events.
            store.replaceEvents(held.userId, m365Provider, held.id, rows, now);
            store.noteSync(held.userId, m365Provider, held.id, {}, now);
            return outcome({});
        };
    };
    // Notes whatever reason came up, so the connection shows why its events weren't updated.
    auto failed = [=](FunctionStore &store, const QString &reason) {
        store.noteSync(held.userId, m365Provider, held.id, reason, now);
        return outcome(reason);
    };
    return withSession(options, held, redirectUri, fetch, failed);
}

// Reads the newest inbox messages and passes them straight to the client. Checks that need no
// request to Graph come first; each refusal goes through function_reply::failure with a code and,
// in places, a detail.
ApiReply mail(FunctionStore &store, const ServerOptions &options, const Caller &caller,
              const QJsonObject &body, const QString &redirectUri)
{
    using function_reply::failure;
    if (!options.connections.m365.configured())
        return failure(QStringLiteral("conn_service_unavailable"));
    if (!caller.signedIn())
        return failure(QStringLiteral("conn_not_signed_in"));
    const QString action = body.value(u"action").toString();
    // The unknown action is returned as the detail, cut to 60 characters because its length is up
    // to the client.
    if (action != QLatin1String("fetch_inbox"))
        return failure(QStringLiteral("conn_unknown_action"), action.left(60));
    const auto connection = connectionOf(store, caller);
    if (!connection)
        return failure(QStringLiteral("m365_not_connected"));
    // The stored scopes settle this without a request, and the detail tells a missing permission
    // from a failure at Graph.
    if (!grants(connection->scopeGranted, QStringLiteral("Mail.Read")))
        return failure(QStringLiteral("m365_mail_failed"), QStringLiteral("mail_scope_missing"));
    if (!connection->tokens)
        return failure(QStringLiteral("reauth_required"));
    // A limit that is missing or not a whole number becomes the default; 0 or -5 is raised to 1,
    // and anything larger is cut to maxMailLimit.
    const int limit = std::clamp(body.value(u"limit").toInt(defaultMailLimit), 1, maxMailLimit);
    const QUrl graph = options.connections.m365.graphUrl;
    auto fetch = [=](AuthorizedSession &session) -> Finish {
        QUrl url = ProviderHttp::below(graph, QStringLiteral("/me/mailFolders/inbox/messages"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("$top"), QString::number(limit));
        // Newest first, so that the limit cuts off the oldest messages.
        query.addQueryItem(QStringLiteral("$orderby"), QStringLiteral("receivedDateTime desc"));
        // Matches the fields that messageOf reads. A field added there has to be added here as
        // well, or it will come back empty.
        query.addQueryItem(QStringLiteral("$select"),
                           QStringLiteral("id,subject,from,toRecipients,receivedDateTime,"
                                          "bodyPreview,body,isRead,flag,hasAttachments"));
        url.setQuery(query);
        // Asks for bodies as plain text; by default Graph may send HTML, which would then end up
        // in "body_text".
        const QJsonObject answer =
            session.get(url, {{"Prefer", "outlook.body-content-type=\"text\""}});
        QJsonArray messages;
        for (const QJsonValue &item : answer.value(u"value").toArray())
            if (!item[u"id"].toString().isEmpty())
                messages.append(messageOf(item.toObject()));
        const ApiReply reply =
            ApiReply::json(200, QJsonObject{{QStringLiteral("success"), true},
                                            {QStringLiteral("messages"), messages}});
        // Nothing is left to do with the store, so the finished reply is wrapped as it is;
        // withSession still settles the tokens before it.
        return connection_replies::answer(reply);
    };
    // A lost authorisation keeps its own code, so the client can tell that a new sign-in is
    // needed. Other reasons share one general code and travel as its detail.
    auto failed = [](FunctionStore &, const QString &reason) {
        return failure(reason == QLatin1String("reauth_required")
                           ? reason
                           : QStringLiteral("m365_mail_failed"),
                       reason);
    };
    return withSession(options, *connection, redirectUri, fetch, failed);
}

} // namespace wexo::server::m365_function
