/*
 * Answers the administrator's console: one JSON request names an action, and one handler checks
 * its members, does the work and replies with a JSON object. Requests enter through handle, which
 * refuses everyone but the administrator before it parses the body. Refusals are thrown as
 * ApiError from whatever depth finds them, so a handler that runs on may take its input as
 * checked. Several actions run in two ways: against the local database and account service, or
 * through the hosted console when one is given. The small accessors for accounts, mail and
 * platform turn an absent part into a 501 answer instead of a null pointer.
 */
#include "dashboard/admin_dashboard.h"

#include "api/api_error.h"
#include "api/function_store.h"
#include "api/hosted_console.h"
#include "api/json_body.h"
#include "catalogue/rpc_support.h"
#include "dashboard/billing_file.h"
#include "dashboard/dashboard_figures.h"
#include "log/server_log.h"
#include "outbox/mail_outbox.h"
#include "sql/database.h"
#include "sql/value_codec.h"
#include "storage/file_store.h"
#include "users/auth_service.h"
#include "users/user_record.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QtDebug>

#include <algorithm>

namespace wexo::server {

namespace {

// Only 403 and 404 have codes of their own; every other status used here, such as 400, 413, 422 or
// 500, shares the last one, so a client must tell those apart by status.
ApiError dashboardRefusal(int status, const QString &message)
{
    return ApiError::rest(status,
                          status == 403   ? QStringLiteral("42501")
                          : status == 404 ? QStringLiteral("PGRST116")
                                          : QStringLiteral("22023"),
                          message);
}

// A text member: absent and null read as "", anything else but a text is refused.
QString dashboardText(const QJsonObject &body, const char *key, int maxLength = 50000)
{
    // The limit counts UTF-16 units of the text as sent, before any caller trims it: 2050
    // characters with blanks at the ends fail a limit of 2048 even if fewer remain after trimming.
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw dashboardRefusal(400,
                               QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    if (value.toString().size() > maxLength)
        throw dashboardRefusal(400, QStringLiteral("\"%1\" is longer than %2 characters")
                                        .arg(QLatin1String(key))
                                        .arg(maxLength));
    return value.toString();
}

// Returns the trimmed text, so a member of blanks alone counts as missing, and ids compared later
// carry no stray spaces at their ends.
QString dashboardRequired(const QJsonObject &body, const char *key)
{
    const QString text = dashboardText(body, key).trimmed();
    if (text.isEmpty())
        throw dashboardRefusal(400, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return text;
}

// Absent and null mean false. Numbers and texts are refused rather than converted, because toBool
// would quietly read 1 or "true" as false.
bool dashboardFlag(const QJsonObject &body, const char *key)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (!value.isUndefined() && !value.isNull() && !value.isBool())
        throw dashboardRefusal(
            400, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return value.toBool();
}

// An address an announcement may open or show: http(s) with a host, or none at all. Anything
// else ("javascript:", "file:") could run or read something on the users' machines.
QString dashboardWebAddress(const QJsonObject &body, const char *key)
{
    const QString text = dashboardText(body, key, 2048).trimmed();
    if (text.isEmpty())
        return text;
    // Strict parsing reports a malformed address as invalid; the tolerant default would repair it,
    // and the text returned below would then differ from the address that was checked.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw dashboardRefusal(
            400, QStringLiteral("\"%1\" must be an http or https address").arg(QLatin1String(key)));
    return text;
}

// The image's type told by its first bytes; "" for anything that is not a picture we show.
QString dashboardImageType(const QByteArray &bytes)
{
    // None of these signatures holds a zero byte, so comparing them as C strings covers each one
    // whole.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    // Bytes 4 to 7 hold the RIFF length, which differs per file and is skipped. Other formats
    // share the RIFF start, so the name at offset 8 decides; 4 + 4 + 4 gives the 12 bytes needed.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return {};
}

// For actions that need a part this process was started without: 501 says that the request was
// understood but cannot be served here.
ApiError dashboardElsewhere(const QString &action)
{
    return ApiError::rest(
        501, QStringLiteral("PGRST501"),
        QStringLiteral("The console's \"%1\" is answered only by the local backend").arg(action));
}

ApiReply dashboardOk(const QJsonObject &object = {})
{
    return ApiReply::json(200, object);
}

} // namespace

// The three pointers may be null, and null is meaningful: without hosted the handlers work on the
// local database, and a null auth or outbox makes the actions that need it answer 501.
AdminDashboard::AdminDashboard(FunctionStore &store, const ServerOptions &options,
                               AuthService *auth, MailOutbox *outbox, QString baseUrl,
                               HostedConsole *hosted)
    : _store(store)
    , _options(options)
    , _auth(auth)
    , _outbox(outbox)
    , _baseUrl(std::move(baseUrl))
    , _hosted(hosted)
{}

// Action names are compared exactly, case included. A missing or non-text action reads as "" and
// falls through to the refusal at the end. A new action needs its branch before that throw.
ApiReply AdminDashboard::handle(const Caller &caller, const QByteArray &rawBody)
{
    // Before anything of the request is read: who asks is proven by the token and the store,
    // and only the configured administrator's confirmed address passes.
    if (!caller.isAdmin)
        throw dashboardRefusal(403, QStringLiteral("Only the administrator may use the console"));
    QString error;
    const QJsonDocument document = json_body::parse(rawBody, &error);
    if (!document.isObject())
        throw dashboardRefusal(400, QStringLiteral("The body must be a JSON object"));
    const QJsonObject body = document.object();
    const QString action = body.value(u"action").toString();
    if (action == QLatin1String("get_settings"))
        return dashboardOk(
            QJsonObject{{QStringLiteral("app_version"), _store.appVersion(caller.userId)}});
    if (action == QLatin1String("set_version"))
        return setVersion(caller, body);
    if (action == QLatin1String("list_users"))
        return dashboardOk(_store.users(caller.userId, _options.now()));
    // The hosted console is used directly here, not through platform(), so these figures do not
    // require the platform's address and service key.
    if (action == QLatin1String("metrics"))
        return dashboardOk(_hosted ? _hosted->metrics(caller.userId, _options.now())
                                   : dashboard_figures::metrics(_store.local(), _options.now()));
    if (action == QLatin1String("user_detail"))
        return userDetail(caller, body);
    if (action == QLatin1String("list_announcements"))
        return dashboardOk(
            QJsonObject{{QStringLiteral("announcements"), _store.announcements(caller.userId)}});
    if (action == QLatin1String("save_announcement"))
        return saveAnnouncement(caller, body);
    if (action == QLatin1String("delete_announcement"))
        return deleteAnnouncement(caller, body);
    if (action == QLatin1String("upload_announcement_image"))
        return uploadImage(caller, body);
    if (action == QLatin1String("create_user"))
        return createUser(body);
    if (action == QLatin1String("delete_user"))
        return deleteUser(caller, body);
    if (action == QLatin1String("resend_confirmation"))
        return resendConfirmation(caller, body);
    if (action == QLatin1String("send_email"))
        return sendEmail(caller, body);
    if (action == QLatin1String("revenue"))
        return revenue(caller);
    if (action == QLatin1String("sync_paddle"))
        return syncBilling(caller);
    // The unknown name is echoed back, cut to 60 characters so that a huge value does not swell
    // the answer.
    throw dashboardRefusal(400, QStringLiteral("Unknown action \"%1\"").arg(action.left(60)));
}

// Returns a reference that can be used at once, or throws. The action's name serves only for the
// message.
AuthService &AdminDashboard::auth(const QString &action)
{
    if (!_auth)
        throw dashboardElsewhere(action);
    return *_auth;
}

// The refusal depends on the mode: a hosted console is told which start option is missing, while
// otherwise the action is called one for the local backend.
MailOutbox &AdminDashboard::outbox(const QString &action)
{
    if (!_outbox)
        throw _hosted ? ApiError::rest(501, QStringLiteral("PGRST501"),
                                       QStringLiteral("The console's \"%1\" needs the server's "
                                                      "data folder (--data), where mail waits to "
                                                      "be sent")
                                           .arg(action))
                      : dashboardElsewhere(action);
    return *_outbox;
}

// Two conditions must hold: a hosted console exists, and it can reach the platform. One that
// exists without reaching it still serves the calls made on _hosted directly, so a plain null
// check is no substitute for this method.
HostedConsole &AdminDashboard::platform(const QString &action)
{
    if (!_hosted || !_hosted->reachesPlatform())
        throw ApiError::rest(501, QStringLiteral("PGRST501"),
                             QStringLiteral("The console's \"%1\" needs the platform's address "
                                            "and service key (--platform-url, "
                                            "--service-key-file)")
                                 .arg(action));
    return *_hosted;
}

// The public address, when configured, comes first, and uploadImage relies on that order to build
// links. The list is never empty because _baseUrl is always appended. Trailing slashes go, so that
// callers can append paths that begin with one without doubling it.
QStringList AdminDashboard::ownBases() const
{
    QStringList bases;
    if (!_options.connections.publicUrl.isEmpty())
        bases.append(_options.connections.publicUrl.toString(QUrl::FullyEncoded));
    bases.append(_baseUrl);
    for (QString &base : bases)
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
    return bases;
}

// Gives "" for no image, a bare path for an object of this server's public storage, or the foreign
// address as it was sent. Everything else is refused.
QString AdminDashboard::imageReference(const QJsonObject &body) const
{
    static const QString publicObjects = QStringLiteral("/storage/v1/object/public/");
    const QString text = dashboardText(body, "image_url", 2048).trimmed();
    // Judges the form of the path only; whether such an object exists is not looked up. A query or
    // fragment is refused because the result is stored as a plain path.
    const auto ownObject = [](const QString &path) {
        return path.startsWith(publicObjects) && !path.contains(QStringLiteral("/../")) &&
               !path.contains(QLatin1Char('?')) && !path.contains(QLatin1Char('#'));
    };
    // A leading slash settles that this is a path. Something like "//host/picture.png", which a
    // browser would take for another host, also lands here and fails the prefix test.
    if (text.startsWith(QLatin1Char('/'))) {
        if (!ownObject(text))
            throw dashboardRefusal(
                400, QStringLiteral("\"image_url\" must be an http or https address or a path "
                                    "of this server's public storage"));
        return text;
    }
    const QString address = dashboardWebAddress(body, "image_url");
    if (address.isEmpty())
        return address;
    // This server's own files are kept by their path: the embedded server takes another port
    // at every start, and an address with the old one would lead nowhere.
    const QUrl url(address, QUrl::StrictMode);
    // The path stays percent-encoded: decoded, a "%3F" in a file name would become a "?" and
    // ownObject would turn the path down. The query is not part of path(), hence the separate
    // hasQuery() test below.
    const QString path = url.path(QUrl::FullyEncoded);
    if (!ownObject(path) || url.hasQuery())
        return address;
    // Built from a text, this is null unless the host is a literal IP address; no name lookup
    // takes place. That is why "localhost" is compared by name beside it.
    const QHostAddress ip(url.host());
    bool own = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
               (!ip.isNull() && ip.isLoopback());
    // Only hosts are compared, not ports, in keeping with a port that changes between starts. An
    // address saved with port 5000 is still recognised when the server now listens on 6000.
    for (const QString &base : ownBases())
        own = own || QUrl(base).host().compare(url.host(), Qt::CaseInsensitive) == 0;
    return own ? path : address;
}

// The length is measured after trimming. An absent or blank version is no error: it is stored as
// an empty text, and the answer repeats what was stored.
ApiReply AdminDashboard::setVersion(const Caller &caller, const QJsonObject &body)
{
    const QString version = dashboardText(body, "app_version").trimmed();
    if (version.size() > maxVersionLength)
        throw dashboardRefusal(
            400, QStringLiteral("The version is longer than %1 characters").arg(maxVersionLength));
    _store.setAppVersion(caller.userId, version, _options.now());
    return dashboardOk(QJsonObject{{QStringLiteral("app_version"), version}});
}

// All members, "republish" included, are checked before the store is called, so a refused request
// changes nothing. Unlike in deleteAnnouncement the id may be empty here; the answer carries the
// id the store returns, which the client should use from then on.
ApiReply AdminDashboard::saveAnnouncement(const Caller &caller, const QJsonObject &body)
{
    AppAnnouncement announcement;
    announcement.id = dashboardText(body, "id", 200).trimmed();
    announcement.title = dashboardText(body, "title");
    announcement.body = dashboardText(body, "body");
    announcement.titleEn = dashboardText(body, "title_en");
    announcement.bodyEn = dashboardText(body, "body_en");
    announcement.imageUrl = imageReference(body);
    announcement.linkUrl = dashboardWebAddress(body, "link_url");
    announcement.linkLabel = dashboardText(body, "link_label", 200);
    announcement.linkLabelEn = dashboardText(body, "link_label_en", 200);
    announcement.isActive = dashboardFlag(body, "is_active");
    const auto id = _store.saveAnnouncement(caller.userId, announcement,
                                            dashboardFlag(body, "republish"), _options.now());
    if (!id)
        throw dashboardRefusal(404, QStringLiteral("No announcement has this id"));
    return dashboardOk(QJsonObject{{QStringLiteral("id"), *id}});
}

// An empty id is refused with 400 before the store is asked; an id the store does not find gives
// 404.
ApiReply AdminDashboard::deleteAnnouncement(const Caller &caller, const QJsonObject &body)
{
    if (!_store.deleteAnnouncement(caller.userId, dashboardRequired(body, "id")))
        throw dashboardRefusal(404, QStringLiteral("No announcement has this id"));
    return dashboardOk();
}

ApiReply AdminDashboard::uploadImage(const Caller &caller, const QJsonObject &body)
{
    const QString declared = dashboardRequired(body, "mime_type").toLower();
    // Bounded by the request's size; its decoded size is checked below.
    const QByteArray encoded =
        dashboardText(body, "data_base64", int(maxRequestBytes)).trimmed().toLatin1();
    // By default Qt skips characters that are not Base64 and decodes the rest, which would turn a
    // damaged upload into different bytes. Characters outside Latin-1 have become "?" by now,
    // which is not Base64 either, so they end in the same refusal.
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // An empty result is tested apart, since blanks alone pass dashboardText and an empty text
    // decodes without an error.
    if (!decoded || decoded.decoded.isEmpty())
        throw dashboardRefusal(400, QStringLiteral("\"data_base64\" is not Base64"));
    const QByteArray &bytes = decoded.decoded;
    // The limit applies to the decoded bytes. Base64 spends four characters on three bytes, so a 3
    // MiB image arrives as about 4 MiB of text.
    if (bytes.size() > maxImageBytes)
        throw dashboardRefusal(413, QStringLiteral("The image is larger than 3 MiB"));
    const QString type = dashboardImageType(bytes);
    if (type.isEmpty())
        throw dashboardRefusal(400, QStringLiteral("The file is no PNG, JPEG, GIF or WebP image"));
    // The stored type comes from the bytes; the declared one must only agree with it, letter for
    // letter after lowercasing. A JPEG declared as "image/jpg" is therefore refused.
    if (type != declared)
        throw dashboardRefusal(
            400, QStringLiteral("The file is %1, not %2").arg(type, declared.left(100)));
    // Objects lie in folders; the month keeps a long-lived server's folder listings short.
    const QString name = _options.now().toString(QStringLiteral("yyyy-MM")) + QLatin1Char('/') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') +
                         type.mid(6).replace(QStringLiteral("jpeg"), QStringLiteral("jpg"));
    // The name now has the form month folder, slash, random UUID, extension: mid(6) cuts "image/"
    // from the type, so "image/jpeg" ends in ".jpg". The random part keeps two uploads of the same
    // picture apart.
    if (_hosted)
        return dashboardOk(QJsonObject{
            {QStringLiteral("url"), platform(QStringLiteral("upload_announcement_image"))
                                        .putPublic(FileStore::publicBucket, name, bytes, type)}});
    // The commit comes only after put has returned, so an exception from it skips the commit and
    // no link is handed out.
    Database &db = _store.local();
    Transaction tx(db);
    FileStore(db, _options.dataDir)
        .put(FileStore::publicBucket, name, bytes, type, QStringLiteral("max-age=3600"),
             caller.userId, false, _options.now());
    tx.commit();
    // The client gets a full address it can show at once. When it comes back in an announcement's
    // "image_url", imageReference cuts it down to the path again.
    return dashboardOk(
        QJsonObject{{QStringLiteral("url"),
                     ownBases().constFirst() + QStringLiteral("/storage/v1/object/public/") +
                         FileStore::publicBucket + QLatin1Char('/') + name}});
}

ApiReply AdminDashboard::createUser(const QJsonObject &body)
{
    // Read directly instead of through dashboardText or dashboardRequired: a password must not be
    // trimmed, because blanks at its ends belong to it.
    const QJsonValue password = body.value(u"password");
    if (!password.isString())
        throw dashboardRefusal(400, QStringLiteral("\"password\" must be a text"));
    if (_hosted) {
        HostedConsole &hosted = platform(QStringLiteral("create_user"));
        // The platform checks the address and the password by its own rules, and answers
        // a refusal in its own words; these only keep obvious nonsense from it.
        const QString email = dashboardRequired(body, "email").toLower();
        // Both bounds are included: 6 and 1024 characters pass, 5 and 1025 do not. Length is
        // counted in UTF-16 units.
        if (password.toString().size() < 6 || password.toString().size() > 1024)
            throw dashboardRefusal(422, QStringLiteral("The password must be 6 to 1024 "
                                                       "characters long"));
        const QString id = hosted.createUser(email, password.toString());
        qCInfo(lcServerDashboard).noquote() << "the administrator created account" << id;
        return dashboardOk(QJsonObject{{QStringLiteral("id"), id}});
    }
    // The address goes on as the raw JSON value, without the text check or lowercasing of the
    // hosted branch.
    const UserRecord user = auth(QStringLiteral("create_user"))
                                .createConfirmedUser(body.value(u"email"), password.toString());
    // Only the id is logged, in both branches; the address and password stay out of the log.
    qCInfo(lcServerDashboard).noquote() << "the administrator created account" << user.id;
    return dashboardOk(QJsonObject{{QStringLiteral("id"), user.id}});
}

ApiReply AdminDashboard::deleteUser(const Caller &caller, const QJsonObject &body)
{
    const QString id = dashboardRequired(body, "user_id");
    // Tested before the store is touched, as a deletion would remove the very account this request
    // is made with.
    if (id == caller.userId)
        throw dashboardRefusal(400, QStringLiteral("The administrator's own account cannot be "
                                                   "deleted from the console"));
    if (!_store.deleteUser(caller.userId, id))
        throw dashboardRefusal(404, QStringLiteral("No account has this id"));
    qCInfo(lcServerDashboard).noquote() << "the administrator deleted account" << id;
    return dashboardOk();
}

ApiReply AdminDashboard::resendConfirmation(const Caller &caller, const QJsonObject &body)
{
    // Both lookups come first for the sake of their 501, so a console without the needed part says
    // so before it finds fault with the request. That is why the result of auth() is dropped here
    // and fetched again below.
    HostedConsole *hosted = _hosted ? &platform(QStringLiteral("resend_confirmation")) : nullptr;
    if (!hosted)
        auth(QStringLiteral("resend_confirmation"));
    // The link in the mail leads back into the application; the only return address a request
    // may name is the backend's own callback, so the console cannot be made to send elsewhere.
    const QString redirect = dashboardText(body, "redirect_to", 2048).trimmed();
    // A hosted console has one valid callback; the local backend has one per own base. The match
    // is exact, so an absent address, an added query or a trailing slash is refused.
    bool own = hosted && redirect == hosted->authCallback();
    for (const QString &base : hosted ? QStringList() : ownBases())
        own = own || redirect == base + QStringLiteral("/auth/v1/callback");
    if (!own)
        throw dashboardRefusal(400, QStringLiteral("\"redirect_to\" must be the backend's "
                                                   "/auth/v1/callback"));
    if (hosted) {
        // The platform answers a resend for any address alike; the console says what it found.
        const QString email = dashboardRequired(body, "email").toLower();
        // A guest counts as not found, like an unknown address, and only then is confirmation
        // tested. Nothing is sent unless the account exists, is no guest and is still unconfirmed.
        const auto account = hosted->account(caller.userId, email);
        if (!account || account->guest)
            throw dashboardRefusal(404, QStringLiteral("No account has this address"));
        if (account->confirmed)
            throw ApiError::auth(409, QStringLiteral("email_already_confirmed"),
                                 QStringLiteral("This address is already confirmed"));
        hosted->resendConfirmation(email, redirect);
        return dashboardOk();
    }
    // The return address was only checked, not passed on: the local service receives just the mail
    // address.
    auth(QStringLiteral("resend_confirmation")).resendConfirmation(body.value(u"email"));
    return dashboardOk();
}

// Works in four stages: check the whole request, look up the recipients, hand over one mail each,
// then wait a bounded time for first results. Refusals belong to the first stage; after it,
// trouble with one account is listed under "failed" and the others still get their mail.
ApiReply AdminDashboard::sendEmail(const Caller &caller, const QJsonObject &body)
{
    MailOutbox &mail = outbox(QStringLiteral("send_email"));
    const QString subject = dashboardText(body, "subject");
    // A line break in a subject would write header lines of its own once this leaves by mail;
    // other control characters and the Unicode line and paragraph separators break it in mail
    // programs, or hide what it says.
    const bool plain = std::none_of(subject.cbegin(), subject.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph;
    });
    // The subject is tested for content trimmed, but measured and sent as it came. The scan above
    // sees UTF-16 units; halves of a surrogate pair have a category of their own, so emoji pass
    // while a tab does not.
    if (subject.trimmed().isEmpty() || subject.size() > maxSubjectLength || !plain)
        throw dashboardRefusal(400, QStringLiteral("The subject must be one line of 1 to %1 "
                                                   "characters, without control characters")
                                        .arg(maxSubjectLength));
    const QString text = dashboardText(body, "body", maxMailLength);
    const QJsonValue ids = body.value(u"user_ids");
    // The limit counts the list as sent, before duplicates are dropped.
    if (!ids.isArray() || ids.toArray().isEmpty() || ids.toArray().size() > maxRecipients)
        throw dashboardRefusal(
            400, QStringLiteral("\"user_ids\" must list 1 to %1 accounts").arg(maxRecipients));
    QStringList recipients;
    // Dropping repeats keeps anyone from getting the mail twice: "a", "b", "a" becomes "a", "b" in
    // the order of first mention. The linear search is affordable because maxRecipients bounds the
    // list.
    for (const QJsonValue &id : ids.toArray()) {
        if (!id.isString())
            throw dashboardRefusal(400, QStringLiteral("\"user_ids\" must hold texts"));
        if (!recipients.contains(id.toString()))
            recipients.append(id.toString());
    }

    QList<HostedConsole::Recipient> found;
    if (_hosted) {
        found = _hosted->recipients(caller.userId, recipients);
    } else {
        for (const QString &id : recipients) {
            // The LEFT JOIN keeps accounts without a preferences row; their name is then null and
            // reads as "". The columns are read by position below, so the order of this SELECT
            // matters.
            QSqlQuery q = _store.local().exec(
                QStringLiteral("SELECT u.email, u.is_anonymous, p.display_name, u.user_metadata"
                               " FROM auth_users u LEFT JOIN user_preferences p ON"
                               " p.user_id = u.id WHERE u.id = ?"),
                {id});
            HostedConsole::Recipient recipient;
            recipient.userId = id;
            // An id without a row stays in the list, marked as unknown, so that the answer can
            // name it.
            recipient.known = q.next();
            if (recipient.known) {
                recipient.guest = q.value(1).toLongLong() != 0;
                recipient.email = q.value(0).toString();
                recipient.name = q.value(2).toString().trimmed();
                // Metadata that is null or not valid JSON gives an empty object, which leaves the
                // name empty instead of failing the request.
                const QJsonObject meta =
                    QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
                // The name from the preferences wins; after it the first of these keys with a
                // non-blank text does, so their order is the order of preference.
                for (const char *key : {"display_name", "full_name", "name"})
                    if (recipient.name.isEmpty())
                        recipient.name = meta.value(QLatin1String(key)).toString().trimmed();
            }
            found.append(recipient);
        }
    }

    qint64 sent = 0;
    QList<QPair<QString, qint64>> queued; // account, queue id
    QJsonArray failed;
    const auto fail = [&](const QString &id, const char *reason) {
        failed.append(QJsonObject{{QStringLiteral("user_id"), id},
                                  {QStringLiteral("reason"), QLatin1String(reason)}});
    };
    // Each entry leaves this loop in exactly one place: failed, queued or sent. Guests are tested
    // before addresses, so a guest without an address is reported as "guest".
    for (const HostedConsole::Recipient &recipient : found) {
        if (!recipient.known) {
            fail(recipient.userId, "unknown_user");
            continue;
        }
        if (recipient.guest) {
            fail(recipient.userId, "guest");
            continue;
        }
        if (recipient.email.isEmpty()) {
            fail(recipient.userId, "no_address");
            continue;
        }
        // A fresh copy for each recipient, as replace() edits in place and would otherwise leave
        // the first name in everyone's mail. "Hello {name}," becomes "Hello Ada,", or "Hello ,"
        // when no name was found. The subject is not personalised.
        QString personal = text;
        personal.replace(QStringLiteral("{name}"), recipient.name);
        qint64 queuedId = 0;
        // Replies reach the administrator who wrote it, as the console tells them.
        if (!mail.sendMessage(recipient.email, subject, personal, _options.now(), caller.email,
                              &queuedId)) {
            fail(recipient.userId, "not_written");
            continue;
        }
        // The log entry is made once the mail is handed over, before its outcome is known, so a
        // mail later reported as "rejected" has an entry too.
        if (_hosted)
            _hosted->noteMail(caller.userId, recipient.userId, subject, _options.now());
        else
            _store.local().exec(QStringLiteral("INSERT INTO admin_mail_log (user_id, subject,"
                                               " sent_at) VALUES (?, ?, ?)"),
                                {recipient.userId, subject, rpc_support::stamp(_options.now())});
        // Without a queue id there is nothing to follow, so the mail counts as sent at once.
        if (queuedId > 0)
            queued.append({recipient.userId, queuedId});
        else
            ++sent;
    }
    // Only mail the mail server took counts as sent. The rest waits in the queue and leaves
    // with its retries; the answer says how many wait. Each is given until its first attempt
    // ends, within a bound.
    qint64 waiting = 0;
    // One deadline for the whole batch, not one per recipient, so the wait does not grow with
    // their number.
    const QDeadlineTimer deadline(mailWaitMs);
    while (!queued.isEmpty()) {
        // Runs backwards because remove(i) shifts the entries after i, and those have already been
        // looked at.
        for (qsizetype i = queued.size() - 1; i >= 0; --i) {
            QString lastError;
            // An entry is kept for another look only while it has no error and time remains. One
            // whose first attempt failed but will be retried counts as waiting at once. After the
            // deadline every entry left is settled in the next pass, which is what ends the outer
            // loop.
            const QString state = mail.state(queued[i].second, &lastError);
            if (state == QLatin1String("sent"))
                ++sent;
            else if (state == QLatin1String("failed"))
                fail(queued[i].first, "rejected");
            else if (lastError.isEmpty() && !deadline.hasExpired())
                continue;
            else
                ++waiting;
            queued.remove(i);
        }
        // Each look takes the queue's lock, which the mail worker needs for the very attempt
        // waited for: seldom enough to leave it the lock, often enough for a quick answer.
        if (!queued.isEmpty())
            QThread::msleep(100);
    }
    // The status is 200 even when every recipient failed; the client has to read the three
    // members.
    return dashboardOk(QJsonObject{{QStringLiteral("sent"), sent},
                                   {QStringLiteral("queued"), waiting},
                                   {QStringLiteral("failed"), failed}});
}

ApiReply AdminDashboard::userDetail(const Caller &caller, const QJsonObject &body)
{
    const auto detail =
        _store.userDetail(caller.userId, dashboardRequired(body, "user_id"), _options.now());
    if (!detail)
        throw dashboardRefusal(404, QStringLiteral("No account has this id"));
    return dashboardOk(*detail);
}

ApiReply AdminDashboard::revenue(const Caller &caller)
{
    // Not configured is a normal answer: the console shows empty figures, and nothing failed.
    if (!_options.dashboard.billingConfigured())
        return dashboardOk(QJsonObject{{QStringLiteral("facts"), QJsonArray()},
                                       {QStringLiteral("transactions"), QJsonArray()},
                                       {QStringLiteral("configured"), false}});
    // Set after loading, so it overrides any member of that name in the stored figures. The
    // unconfigured answer above carries empty lists so that a client can read it the same way.
    QJsonObject figures = _store.billing(caller.userId);
    figures.insert(QStringLiteral("configured"), true);
    return dashboardOk(figures);
}

ApiReply AdminDashboard::syncBilling(const Caller &caller)
{
    if (!_options.dashboard.billingConfigured())
        // The server built into the desktop program never has a billing file: the console tells
        // its users by this code, in their language, that the sync needs a separate server.
        throw ApiError::rest(503, QStringLiteral("billing_not_configured"),
                             QStringLiteral("Revenue sync needs a separate wexo-server started "
                                            "with --billing-file."));
    QFile file(_options.dashboard.billingFile);
    if (!file.open(QIODevice::ReadOnly))
        throw dashboardRefusal(500, QStringLiteral("The billing file cannot be read"));
    QString error;
    // Reading one byte past the limit lets a file that is too large be told from one of exactly
    // maxBytes, without loading all of it.
    const auto billing = billing_file::parse(file.read(billing_file::maxBytes + 1), &error);
    if (!billing) {
        qCWarning(lcServerDashboard).noquote() << "billing file refused:" << error;
        throw dashboardRefusal(422, QStringLiteral("The billing file is not valid: ") + error);
    }
    // The export replaces what was loaded before, whole or not at all.
    _store.replaceBilling(caller.userId, billing->facts, billing->transactions);
    // Counts only entries of kind "payment": three payments and one entry of another kind are all
    // stored, but reported as 3.
    const qint64 payments = std::count_if(
        billing->transactions.cbegin(), billing->transactions.cend(), [](const QJsonObject &t) {
            return t.value(u"kind").toString() == QLatin1String("payment");
        });
    return dashboardOk(QJsonObject{{QStringLiteral("payments"), payments},
                                   {QStringLiteral("adjustments_error"), QString()}});
}

} // namespace wexo::server
