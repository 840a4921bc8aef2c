/*
 * Serves the administrator's console from two sources: SQL functions in the project's PostgreSQL,
 * and the platform's auth and storage services over HTTP. The database methods share one shape:
 * they open a transaction for the administrator, switch to the service role, run one statement and
 * commit, and only then convert what came back. The HTTP methods build a request and hand it to
 * call(), which adds the service key and turns a refusal into an ApiError, so they deal only with
 * 2xx answers. The object keeps references to the connection and the options, so both must outlive
 * it.
 */
#include "hosted/platform_console.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "connections/provider_http.h"
#include "hosted/pg_connection.h"
#include "log/server_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace wexo::server {

namespace {

// The conversion to UTC makes the text end in Z, so the session's time zone cannot shift it at the
// ::timestamptz cast: 14:00 at +02:00 is sent as 12:00:00.000Z.
QString platformInstant(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

// The platform's own words for a refusal: the auth service's "msg", the storage's "message".
QString platformMessage(const HttpResponse &response)
{
    // A body that is not a JSON object parses to an empty one, so each lookup below misses and the
    // sentence with the status is returned.
    const QJsonObject body = QJsonDocument::fromJson(response.body).object();
    // The order decides when several keys are present: a body with both "error" and "message"
    // yields the message. A value that is no string, such as a numeric code, reads as empty and is
    // passed over.
    for (const char *key : {"msg", "message", "error_description", "error"}) {
        const QString text = body.value(QLatin1String(key)).toString().trimmed();
        if (!text.isEmpty())
            return text.left(300);
    }
    return QStringLiteral("The platform refused with status %1").arg(response.status);
}

} // namespace

PlatformConsole::PlatformConsole(PgConnection &db, const ServerOptions &options)
    : _db(db)
    , _options(options)
{}

// The SQL function's JSON crosses as text in a single value. A null answer ends as an empty object
// rather than an error, while a failing statement throws before the commit and so rolls back.
QJsonObject PlatformConsole::metrics(const QString &adminId, const QDateTime &now)
{
    PgUserTransaction transaction(_db, adminId);
    transaction.actAsService();
    const QVariant figures =
        _db.scalar(QStringLiteral("SELECT internal.console_metrics($1::timestamptz)::text"),
                   {platformInstant(now)});
    transaction.commit();
    return QJsonDocument::fromJson(figures.toString().toUtf8()).object();
}

QList<HostedConsole::Recipient> PlatformConsole::recipients(const QString &adminId,
                                                            const QStringList &ids)
{
    PgUserTransaction transaction(_db, adminId);
    transaction.actAsService();
    // The ids travel as one JSON array in a single bind and are unpacked in SQL, so the
    // statement's text is the same for any number of them. An empty list is sent as [].
    const PgConnection::Rows rows = _db.exec(
        QStringLiteral("SELECT user_id, email, is_anonymous, display_name FROM"
                       " internal.console_recipients(ARRAY(SELECT"
                       " jsonb_array_elements_text($1::jsonb)))"),
        {QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact))});
    transaction.commit();
    QList<Recipient> recipients;
    for (const QVariantList &row : rows) {
        Recipient recipient;
        recipient.userId = row.value(0).toString();
        // One column answers two questions: null means the id is not known, false a known account
        // and true a known guest. For null, toBool() gives false, so an unknown recipient is never
        // marked as a guest.
        recipient.known = !row.value(2).isNull();
        recipient.guest = row.value(2).toBool();
        recipient.email = row.value(1).isNull() ? QString() : row.value(1).toString();
        recipient.name = row.value(3).toString();
        recipients.append(recipient);
    }
    return recipients;
}

void PlatformConsole::noteMail(const QString &adminId, const QString &userId,
                               const QString &subject, const QDateTime &now)
{
    PgUserTransaction transaction(_db, adminId);
    transaction.actAsService();
    _db.exec(QStringLiteral("SELECT internal.console_note_mail($1::uuid, $2, $3::timestamptz)"),
             {userId, subject, platformInstant(now)});
    transaction.commit();
}

std::optional<HostedConsole::Account> PlatformConsole::account(const QString &adminId,
                                                               const QString &email)
{
    PgUserTransaction transaction(_db, adminId);
    transaction.actAsService();
    const PgConnection::Rows rows = _db.exec(
        QStringLiteral("SELECT user_id, is_anonymous, confirmed FROM internal.console_account($1)"),
        {email});
    transaction.commit();
    // No row means no such account, which the caller can tell apart from an account whose two
    // flags are false.
    if (rows.isEmpty())
        return std::nullopt;
    return Account{rows[0].value(0).toString(), rows[0].value(1).toBool(),
                   rows[0].value(2).toBool()};
}

bool PlatformConsole::reachesPlatform() const
{
    return _options.hosted.reachesPlatform() && !_options.serviceKey.isEmpty();
}

QString PlatformConsole::base() const
{
    QString base = _options.hosted.platformUrl.toString(QUrl::FullyEncoded);
    // Callers append paths that begin with a slash, so a configured address ending in one or more
    // slashes would otherwise give a doubled slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString PlatformConsole::authCallback() const
{
    return base() + QStringLiteral("/auth/v1/callback");
}

// The service's name only fills the log line and the error texts; the request already carries its
// full URL. The request is taken by value because the key's headers are added to it here.
HttpResponse PlatformConsole::call(const QString &service, HttpRequest request)
{
    request.headers.append(qMakePair(QByteArray("apikey"), _options.serviceKey));
    request.headers.append(
        qMakePair(QByteArray("Authorization"), QByteArray("Bearer ") + _options.serviceKey));
    request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    // The deadline starts to run here, so each call gets the whole overallTimeoutMs for itself.
    ProviderHttp http(_options.outbound, QDeadlineTimer(_options.outbound.overallTimeoutMs));
    HttpResponse response;
    try {
        response = http.send(request);
    } catch (const ProviderFailure &) {
        throw ApiError::rest(
            502, QStringLiteral("PGRST502"),
            QStringLiteral("The platform's %1 service cannot be reached").arg(service));
    }
    if (response.status >= 200 && response.status < 300)
        return response;
    const QString message = platformMessage(response);
    // Logged before the branches below because the error for a refused key leaves the platform's
    // message out.
    qCWarning(lcServerDashboard).noquote()
        << "the platform's" << service << "service answered" << response.status << message;
    // A refused key is this server's configuration, not the administrator's session: passed
    // on as 401 or 403 it would read as their sign-in having ended.
    if (response.status == 401 || response.status == 403)
        throw ApiError::rest(
            502, QStringLiteral("PGRST502"),
            QStringLiteral("The platform's %1 service refused the service key").arg(service));
    // Other 4xx answers concern the request itself and keep their status and words, so a 422
    // reaches the caller as 422. Whatever is left, such as a 500, becomes 502.
    if (response.status >= 400 && response.status < 500)
        throw ApiError::rest(response.status, QStringLiteral("platform_refused"), message);
    throw ApiError::rest(
        502, QStringLiteral("PGRST502"),
        QStringLiteral("The platform's %1 service failed: %2").arg(service, message));
}

QString PlatformConsole::createUser(const QString &email, const QString &password)
{
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("email_confirm"), true}};
    const HttpResponse response =
        call(QStringLiteral("auth"),
             HttpRequest{"POST",
                         ProviderHttp::below(_options.hosted.platformUrl,
                                             QStringLiteral("/auth/v1/admin/users")),
                         {{"Content-Type", "application/json"}},
                         QJsonDocument(body).toJson(QJsonDocument::Compact)});
    const QString id = QJsonDocument::fromJson(response.body).object().value(u"id").toString();
    // A 2xx answer without a readable id counts as a failure, so the caller never receives an
    // empty id as a new account's.
    if (id.isEmpty())
        throw ApiError::rest(502, QStringLiteral("PGRST502"),
                             QStringLiteral("The platform's auth service named no account"));
    return id;
}

void PlatformConsole::resendConfirmation(const QString &email, const QString &redirectTo)
{
    QUrl url = ProviderHttp::below(_options.hosted.platformUrl, QStringLiteral("/auth/v1/resend"));
    QUrlQuery query;
    // Encoded before it is added because QUrlQuery leaves characters such as + and & as they are;
    // the address's own query would otherwise break out of this one value.
    query.addQueryItem(QStringLiteral("redirect_to"),
                       QString::fromUtf8(QUrl::toPercentEncoding(redirectTo)));
    url.setQuery(query);
    const QJsonObject body{{QStringLiteral("type"), QStringLiteral("signup")},
                           {QStringLiteral("email"), email}};
    call(QStringLiteral("auth"), HttpRequest{"POST",
                                             url,
                                             {{"Content-Type", "application/json"}},
                                             QJsonDocument(body).toJson(QJsonDocument::Compact)});
}

QString PlatformConsole::putPublic(const QString &bucket, const QString &name,
                                   const QByteArray &bytes, const QString &type)
{
    // The name keeps its slashes and so may hold folders, while a slash in the bucket is encoded:
    // "a/b c.png" becomes "a/b%20c.png". The upload and the returned address share this path, so
    // both name the same object.
    const QString path = QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(bucket)) +
                         QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name, "/"));
    // With x-upsert false a name already taken is refused instead of overwritten, and that refusal
    // leaves here as call()'s ApiError. The max-age lets caches keep the object for an hour.
    call(QStringLiteral("storage"),
         HttpRequest{"POST",
                     ProviderHttp::below(_options.hosted.platformUrl,
                                         QStringLiteral("/storage/v1/object") + path),
                     {{"Content-Type", type.toLatin1()},
                      {"Cache-Control", "max-age=3600"},
                      {"x-upsert", "false"}},
                     bytes});
    return base() + QStringLiteral("/storage/v1/object/public") + path;
}

} // namespace wexo::server
