/*
 * Answers the file storage routes: handle passes the request to dispatch, which picks a handler by
 * path prefix and method and splits the path into bucket and object name. Uploads, signing,
 * removal, listing and plain reads must pass requireReach before they touch the FileStore. Signed
 * downloads rely on their token instead, and public ones on the bucket. All reads of an object's
 * bytes end in serveObject, which checks no rights itself. Refusals are thrown as ApiError at any
 * depth and become the JSON answer in handle.
 */
#include "storage/storage_api.h"

#include "api/api_error.h"
#include "api/json_body.h"
#include "api/server_options.h"
#include "sql/database.h"
#include "storage/file_store.h"
#include "storage/multipart_form.h"
#include "users/jwt_signer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace wexo::server {

namespace {

// The other three prefixes begin with this one, so dispatch must test it last; otherwise
// "object/sign/…" would be taken for a bucket named "sign".
const QString objectPrefix = QStringLiteral("object/");
const QString signPrefix = QStringLiteral("object/sign/");
const QString listPrefix = QStringLiteral("object/list/");
const QString publicPrefix = QStringLiteral("object/public/");

ApiError storageError(int status, const QString &error, const QString &message)
{
    return ApiError::rest(status, error, message);
}

// The one answer for every refusal in requireReach, so a client cannot tell from it whether the
// folder exists or merely belongs to someone else.
ApiError storageUnauthorized()
{
    return storageError(403, QStringLiteral("Unauthorized"),
                        QStringLiteral("new row violates row-level security policy"));
}

QJsonObject jsonBody(const ApiRequest &request, qint64 limit)
{
    // Checked before parsing, so an oversized body costs no JSON work.
    if (request.body.size() > limit)
        throw storageError(413, QStringLiteral("Payload too large"),
                           QStringLiteral("Request body larger than %1 bytes").arg(limit));
    // An empty body counts as an empty object. Handlers then see their fields as missing: sign and
    // remove refuse that, while list falls back to its default limit and offset.
    if (request.body.trimmed().isEmpty())
        return {};
    QString error;
    const QJsonDocument doc = json_body::parse(request.body, &error);
    if (!doc.isObject())
        throw storageError(400, QStringLiteral("InvalidRequest"),
                           QStringLiteral("The body must be one JSON object"));
    return doc.object();
}

// "bucket/rest" split into bucket and the checked object path.
std::pair<QString, QString> bucketAndPath(const QString &tail)
{
    // For "avatars/u1/a.png" the bucket is "avatars" and the rest, from index 8, is "u1/a.png";
    // the + 1 skips the slash.
    const QString bucket = tail.section(QLatin1Char('/'), 0, 0);
    if (!FileStore::isBucket(bucket))
        throw storageError(404, QStringLiteral("Bucket not found"),
                           QStringLiteral("Bucket not found"));
    return {bucket, FileStore::checkedPath(tail.mid(bucket.size() + 1))};
}

// The whole tail must be the bucket's name here. Listing and removal take their object paths from
// the body instead.
QString bucketOnly(const QString &tail)
{
    if (!FileStore::isBucket(tail))
        throw storageError(404, QStringLiteral("Bucket not found"),
                           QStringLiteral("Bucket not found"));
    return tail;
}

bool shownInline(const QString &mimetype)
{
    // Parameters are cut off before comparing, so "text/plain; charset=utf-8" counts as
    // "text/plain".
    const QString type = mimetype.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type.startsWith(QLatin1String("image/")) || type == QLatin1String("application/pdf") ||
           type == QLatin1String("text/plain");
}

QByteArray encodedPath(const QString &bucket, const QString &name)
{
    // Segments are encoded one by one so that the slashes between them stay: "u1/a b.png" becomes
    // "u1/a%20b.png". Encoding the name in one go would turn its slashes into %2F.
    QByteArray out = QUrl::toPercentEncoding(bucket);
    for (const QString &segment : name.split(QLatin1Char('/')))
        out += '/' + QUrl::toPercentEncoding(segment);
    return out;
}

} // namespace

StorageApi::StorageApi(Database &db, const JwtSigner &signer, const ServerOptions &options)
    : _db(db)
    , _signer(signer)
    , _options(options)
{}

bool StorageApi::isSignedDownload(const ApiRequest &request)
{
    // The method matters: a POST to the same path asks for a new signed address, and that needs a
    // caller whose rights can be checked.
    return (request.method == "GET" || request.method == "HEAD") &&
           request.path.startsWith(QLatin1String("/storage/v1/") + signPrefix);
}

bool StorageApi::isPublicDownload(const ApiRequest &request)
{
    // Looks at the prefix only. Whether the bucket named after it really is the public one is
    // decided in dispatch.
    return (request.method == "GET" || request.method == "HEAD") &&
           request.path.startsWith(QLatin1String("/storage/v1/") + publicPrefix);
}

ApiReply StorageApi::handle(const ApiRequest &request, const Caller &caller, const QString &path)
{
    // Only ApiError is turned into an answer here; other exceptions pass on to the code that
    // called handle. The status goes out twice, as the HTTP status and as a string in statusCode.
    try {
        return dispatch(request, caller, path);
    } catch (const ApiError &e) {
        return ApiReply::json(
            e.status(), QJsonObject{{QStringLiteral("statusCode"), QString::number(e.status())},
                                    {QStringLiteral("error"), e.code()},
                                    {QStringLiteral("message"), e.message()}});
    }
}

ApiReply StorageApi::dispatch(const ApiRequest &request, const Caller &caller, const QString &path)
{
    const QByteArray &method = request.method;
    if (path.startsWith(signPrefix)) {
        const auto [bucket, name] = bucketAndPath(path.mid(signPrefix.size()));
        if (method == "POST")
            return sign(request, caller, bucket, name);
        // No caller is passed on: download accepts the request on the strength of its token alone.
        if (method == "GET" || method == "HEAD")
            return download(request, bucket, name);
    } else if (path.startsWith(publicPrefix)) {
        const auto [bucket, name] = bucketAndPath(path.mid(publicPrefix.size()));
        // serveObject checks no rights, so this comparison is what keeps the other buckets from
        // being read through the public route.
        if (bucket != FileStore::publicBucket)
            throw storageError(404, QStringLiteral("Bucket not found"),
                               QStringLiteral("Bucket not found"));
        if (method == "GET" || method == "HEAD")
            return serveObject(request, bucket, name);
    } else if (path.startsWith(listPrefix)) {
        if (method == "POST")
            return list(request, caller, bucketOnly(path.mid(listPrefix.size())));
    } else if (path.startsWith(objectPrefix)) {
        const QString tail = path.mid(objectPrefix.size());
        // Removal names only the bucket in the path, with the objects listed in the body. A DELETE
        // with a further slash in its path falls through to the 405 below.
        if (method == "DELETE" && !tail.contains(QLatin1Char('/')))
            return remove(request, caller, bucketOnly(tail));
        if (method == "POST" || method == "PUT") {
            const auto [bucket, name] = bucketAndPath(tail);
            return upload(request, caller, bucket, name);
        }
        if (method == "GET" || method == "HEAD") {
            const auto [bucket, name] = bucketAndPath(tail);
            // Must come before serveObject, which would hand out the object to anyone.
            requireReach(caller, bucket, name);
            return serveObject(request, bucket, name);
        }
    } else {
        throw storageError(404, QStringLiteral("not_found"), QStringLiteral("No such route"));
    }
    // Reached when a prefix matched but no branch took the method; unknown prefixes have already
    // left with 404.
    throw storageError(405, QStringLiteral("InvalidRequest"),
                       QStringLiteral("Method not allowed on this route"));
}

void StorageApi::requireReach(const Caller &caller, const QString &bucket, const QString &path)
{
    // The service key reaches every object, as the platform's does.
    if (caller.isService)
        return;
    // The public bucket is written by the administrator's console alone (or the service).
    if (!caller.signedIn() || bucket == FileStore::publicBucket)
        throw storageUnauthorized();
    // Rights hang on the folder alone, so everything below one folder is open to the same callers.
    const QString folder = FileStore::folderOf(path);
    if (bucket == QLatin1String("avatars")) {
        if (folder != caller.userId)
            throw storageUnauthorized();
        return;
    }
    // For the remaining buckets the folder is a workspace id, and one membership row is enough. No
    // row gives an invalid value and thus a refusal. The table is asked on each call, so a member
    // who was removed is refused from the next check on.
    if (!_db.scalar(QStringLiteral("SELECT 1 FROM workspace_members WHERE workspace_id = ? AND "
                                   "user_id = ?"),
                    {folder, caller.userId})
             .isValid())
        throw storageUnauthorized();
}

ApiReply StorageApi::upload(const ApiRequest &request, const Caller &caller, const QString &bucket,
                            const QString &name)
{
    // Comes first, so a caller without rights is turned away before the form is parsed.
    requireReach(caller, bucket, name);
    // Measures the whole request body, so in a form upload the delimiters, part headers and other
    // fields count towards the limit too.
    if (request.body.size() > FileStore::maxObjectBytes)
        throw storageError(413, QStringLiteral("Payload too large"),
                           QStringLiteral("The object exceeded the maximum allowed size"));
    // PUT replaces, as the platform's update does; POST replaces only when asked.
    QString upsert = QString::fromUtf8(request.header("x-upsert"));
    QString mimetype = QString::fromUtf8(request.header("content-type")).trimmed();
    QString cacheControl = QString::fromUtf8(request.header("cache-control")).trimmed();
    QByteArray content = request.body;
    // A form upload carries the file as one part beside its settings; only the file is stored.
    if (const auto boundary = MultipartForm::boundaryOf(request.header("content-type"))) {
        const auto form = MultipartForm::parse(request.body, *boundary);
        // Points into form's own list of parts and is valid only while form lives, so whatever is
        // needed from it is taken inside this block.
        const MultipartForm::Part *file = form ? form->file() : nullptr;
        if (!file)
            throw storageError(400, QStringLiteral("InvalidRequest"),
                               QStringLiteral("The multipart body holds no readable file"));
        content = file->data;
        // The request's own content type describes the form, not the file, so the part's type
        // replaces it even when empty; the default below then applies.
        mimetype = QString::fromUtf8(file->contentType).trimmed();
        // The field holds bare seconds: "60" is stored as "max-age=60". It replaces the request's
        // Cache-Control header.
        if (const auto seconds = form->field(QStringLiteral("cacheControl")))
            cacheControl = QStringLiteral("max-age=") + seconds->trimmed();
        // A form field outranks the x-upsert header.
        if (const auto field = form->field(QStringLiteral("x-upsert")))
            upsert = *field;
    }
    // Besides PUT, only the word "true" allows replacing, whatever its case or surrounding spaces;
    // an absent or different value leaves it off.
    const bool overwrite =
        request.method == "PUT" ||
        upsert.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // The defaults come after both sources have been read, so they fill in for raw and form
    // uploads alike.
    if (mimetype.isEmpty())
        mimetype = QStringLiteral("application/octet-stream");
    if (cacheControl.isEmpty())
        cacheControl = QStringLiteral("max-age=3600");

    Transaction tx(_db);
    FileStore store(_db, _options.dataDir);
    // Type and cache setting come from the client, so both are cut to 255 characters before they
    // are stored.
    const QString id = store.put(bucket, name, content, mimetype.left(255), cacheControl.left(255),
                                 caller.userId, overwrite, _options.now());
    // Reached only when put has returned; an exception from it skips the commit.
    tx.commit();
    return ApiReply::json(200,
                          QJsonObject{{QStringLiteral("Key"), bucket + QLatin1Char('/') + name},
                                      {QStringLiteral("Id"), id}});
}

ApiReply StorageApi::sign(const ApiRequest &request, const Caller &caller, const QString &bucket,
                          const QString &name)
{
    // Rights are checked when the address is made, not when it is used: whoever holds it can read
    // the object until it expires, even if the signer has since lost access.
    requireReach(caller, bucket, name);
    const QJsonValue expires =
        jsonBody(request, _options.maxBodyBytes).value(QStringLiteral("expiresIn"));
    const double seconds = expires.toDouble();
    // Accepts whole numbers from 1 to 10,000,000,000: 60 passes, while 0, 1.5 and the string "60"
    // are refused. A missing field is not a number and is refused as well.
    if (!expires.isDouble() || seconds < 1 || seconds != qint64(seconds) || seconds > 1e10)
        throw storageError(400, QStringLiteral("InvalidRequest"),
                           QStringLiteral("expiresIn must be a positive whole number of seconds"));
    // Avoids signing an address for nothing. An object removed later is caught in serveObject,
    // which answers 404.
    if (!FileStore(_db, _options.dataDir).find(bucket, name))
        throw storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    // Read once so that both times in the token agree: signed at second 1000 for 60 seconds, it
    // carries iat 1000 and exp 1060.
    const QDateTime now = _options.now();
    // The url claim holds the plain bucket and name, without percent-encoding, because download
    // compares it with the names taken from its path. Changing its form on one side only would
    // break every signed address.
    const QString token = _signer.sign(
        QJsonObject{{QStringLiteral("url"), bucket + QLatin1Char('/') + name},
                    {QStringLiteral("iat"), now.toSecsSinceEpoch()},
                    {QStringLiteral("exp"), now.toSecsSinceEpoch() + qint64(seconds)}});
    // The address starts at "/object/sign/", without the "/storage/v1" in front; the client has to
    // add that.
    const QString address = QStringLiteral("/") + signPrefix +
                            QString::fromLatin1(encodedPath(bucket, name)) +
                            QStringLiteral("?token=") + token;
    return ApiReply::json(200, QJsonObject{{QStringLiteral("signedURL"), address}});
}

ApiReply StorageApi::download(const ApiRequest &request, const QString &bucket, const QString &name)
{
    // Serves only to choose the message: an expired token is told apart from one that fails for
    // another reason, and both answer 400.
    JwtSigner::Failure failure = JwtSigner::Failure::None;
    const auto claims =
        _signer.verify(request.queryValue(QStringLiteral("token")), _options.now(), &failure);
    if (!claims)
        throw storageError(400, QStringLiteral("InvalidJWT"),
                           failure == JwtSigner::Failure::Expired
                               ? QStringLiteral("jwt expired")
                               : QStringLiteral("invalid signature"));
    // The token names exactly one object; it opens nothing else.
    if (claims->value(QStringLiteral("url")).toString() != bucket + QLatin1Char('/') + name)
        throw storageError(400, QStringLiteral("InvalidSignature"),
                           QStringLiteral("The url does not match the signature"));
    return serveObject(request, bucket, name);
}

ApiReply StorageApi::serveObject(const ApiRequest &request, const QString &bucket,
                                 const QString &name)
{
    // Callers must have settled the right to read before this point, be it by requireReach, by
    // token or by the public bucket.
    FileStore store(_db, _options.dataDir);
    const auto object = store.find(bucket, name);
    if (!object)
        throw storageError(404, QStringLiteral("not_found"), QStringLiteral("Object not found"));
    // The uploader chose the type: what could run as a page on this server's origin is
    // neither sniffed nor run, and opens as a download.
    ApiReply reply{200,
                   {{"Cache-Control", object->cacheControl.toUtf8()},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Content-Security-Policy", "sandbox"}},
                   store.read(bucket, name),
                   object->mimetype.toUtf8()};
    if (!shownInline(object->mimetype))
        reply.headers.append(
            qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment")));
    // The body is emptied only after the reply is built, so HEAD carries the same type and headers
    // set here as GET.
    if (request.method == "HEAD")
        reply.body.clear();
    return reply;
}

ApiReply StorageApi::remove(const ApiRequest &request, const Caller &caller, const QString &bucket)
{
    const QJsonValue prefixes =
        jsonBody(request, _options.maxBodyBytes).value(QStringLiteral("prefixes"));
    if (!prefixes.isArray())
        throw storageError(400, QStringLiteral("InvalidRequest"),
                           QStringLiteral("prefixes must be a list of object paths"));
    QStringList names;
    // All paths are checked before the transaction opens, so one malformed or forbidden path
    // refuses the request with nothing removed.
    for (const QJsonValue &value : prefixes.toArray()) {
        if (!value.isString())
            throw storageError(400, QStringLiteral("InvalidRequest"),
                               QStringLiteral("prefixes must be a list of object paths"));
        const QString name = FileStore::checkedPath(value.toString());
        requireReach(caller, bucket, name);
        names.append(name);
    }
    Transaction tx(_db);
    const QStringList removed = FileStore(_db, _options.dataDir).remove(bucket, names);
    tx.commit();
    QJsonArray out;
    // The answer is built from what the store reports as removed, not from the paths that were
    // asked for.
    for (const QString &name : removed)
        out.append(
            QJsonObject{{QStringLiteral("bucket_id"), bucket}, {QStringLiteral("name"), name}});
    return ApiReply::json(200, out);
}

ApiReply StorageApi::list(const ApiRequest &request, const Caller &caller, const QString &bucket)
{
    const QJsonObject body = jsonBody(request, _options.maxBodyBytes);
    QString prefix = body.value(QStringLiteral("prefix")).toString();
    // "u1/photos//" becomes "u1/photos", so a folder may be given with or without closing slashes.
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    // Listing needs a folder of the caller's own; the bucket's top level is nobody's.
    FileStore::checkedPath(prefix);
    requireReach(caller, bucket, prefix);
    // The defaults also stand in for values that are no whole number, such as a string.
    const qint64 limit = body.value(QStringLiteral("limit")).toInteger(100);
    const qint64 offset = body.value(QStringLiteral("offset")).toInteger(0);
    if (limit < 0 || offset < 0)
        throw storageError(400, QStringLiteral("InvalidRequest"),
                           QStringLiteral("limit and offset must not be negative"));
    QList<QJsonObject> entries =
        FileStore(_db, _options.dataDir)
            .list(bucket, prefix, body.value(QStringLiteral("search")).toString());
    // Turned round before the page is cut, so with "desc" the offset counts from the other end of
    // the list. Only the order is read from sortBy; the entries otherwise keep the order the store
    // gave them.
    if (body.value(QStringLiteral("sortBy")).toObject().value(QStringLiteral("order")).toString() ==
        QLatin1String("desc"))
        std::reverse(entries.begin(), entries.end());
    QJsonArray out;
    // With 5 entries, offset 2 and limit 2 this yields entries 2 and 3. An offset past the end
    // gives an empty list, not an error.
    for (qsizetype i = offset; i < entries.size() && i < offset + limit; ++i)
        out.append(entries.at(i));
    return ApiReply::json(200, out);
}

} // namespace wexo::server
