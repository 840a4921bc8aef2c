/*
 * Speaks the storage's HTTP interface for one bucket. Each operation builds a request with
 * objectPath(), sends it through the client and passes the outcome through _checked(), so that one
 * test covers both a missing answer and a refused one. What remains is to pick the wanted part out
 * of the JSON body.
 */
#include "files/storage_bucket.h"

#include "client/backend_client.h"
#include "client/data_api_error.h"

#include <QJsonDocument>
#include <QJsonObject>

// Holds the client by reference, so the client must outlive the bucket; the bucket in turn must
// live until its running tasks end, since they use its members.
StorageBucket::StorageBucket(BackendClient &client, QString bucket)
    : _client(client)
    , _bucket(std::move(bucket))
{}

// Segments are encoded one by one so that the slashes between them survive: kind "sign", bucket
// "node-files" and path "w1//a b.png" give "/storage/v1/object/sign/node-files/w1/a%20b.png".
// Empty segments vanish, and an empty kind adds none.
QString StorageBucket::objectPath(const QString &kind, const QString &bucket, const QString &path)
{
    QString result = QStringLiteral("/storage/v1/object");
    if (!kind.isEmpty())
        result += u'/' + kind;
    result += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(bucket));
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts))
        result += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return result;
}

// A failure to get an answer passes through unchanged; an answer that failureOf() reports as
// failed becomes that failure.
Result<HttpResponse> StorageBucket::_checked(Result<HttpResponse> sent)
{
    if (sent) {
        if (std::optional<BackendFailure> failure = DataApiError::failureOf(sent.value()))
            return std::move(*failure);
    }
    return sent;
}

QCoro::Task<Result<QString>> StorageBucket::upload(QString path, QByteArray bytes,
                                                   QString contentType, QString cacheControl,
                                                   bool upsert)
{
    HttpRequest request;
    request.method = "POST";
    request.path = objectPath({}, _bucket, path);
    request.body = bytes;
    request.setHeader("Content-Type", contentType.toUtf8());
    // A cacheControl of "3600" is sent as "max-age=3600", so callers pass bare seconds.
    request.setHeader("Cache-Control", "max-age=" + cacheControl.toUtf8());
    request.setHeader("x-upsert", upsert ? "true" : "false");
    const Result<HttpResponse> response = _checked(co_await _client.send(std::move(request)));
    if (!response)
        co_return response.error();
    const QString key =
        QJsonDocument::fromJson(response.value().body).object().value(u"Key").toString();
    // A body that is not a JSON object, or has no "Key", leaves key empty; the upload still
    // succeeded, so the name is put together from bucket and path.
    co_return key.isEmpty() ? _bucket + u'/' + path : key;
}

QCoro::Task<Result<QString>> StorageBucket::createSignedUrl(QString path, qint64 expiresIn)
{
    HttpRequest request;
    request.method = "POST";
    request.path = objectPath(QStringLiteral("sign"), _bucket, path);
    request.setJsonBody(QJsonDocument(QJsonObject{{"expiresIn", expiresIn}}).toJson());
    const Result<HttpResponse> response = _checked(co_await _client.send(std::move(request)));
    if (!response)
        co_return response.error();
    const QString signedPath =
        QJsonDocument::fromJson(response.value().body).object().value(u"signedURL").toString();
    // Unlike in upload(), there is no fallback: without the signed part the result would be a bare
    // endpoint address that looks like a success.
    if (signedPath.isEmpty())
        co_return BackendFailure::of(DataApiError(
            QStringLiteral("The backend sent no signed address"), response.value().status, {}));
    // The answer is relative to the storage endpoint.
    co_return _client.config().backendUrl.toString(QUrl::FullyEncoded) +
        QStringLiteral("/storage/v1") + signedPath;
}

QCoro::Task<Result<QJsonArray>> StorageBucket::remove(QStringList paths)
{
    HttpRequest request;
    request.method = "DELETE";
    // The URL names the bucket alone; the paths travel in the body as they are, without
    // percent-encoding.
    request.path = objectPath({}, _bucket, {});
    request.setJsonBody(
        QJsonDocument(QJsonObject{{"prefixes", QJsonArray::fromStringList(paths)}}).toJson());
    const Result<HttpResponse> response = _checked(co_await _client.send(std::move(request)));
    if (!response)
        co_return response.error();
    // A body that is not a JSON array comes back as an empty array, not as a failure.
    co_return QJsonDocument::fromJson(response.value().body).array();
}

QCoro::Task<Result<QJsonArray>> StorageBucket::list(QString prefix, int limit, int offset)
{
    HttpRequest request;
    request.method = "POST";
    request.path = objectPath(QStringLiteral("list"), _bucket, {});
    // The fixed order by name lets callers page through: limit 100 with offset 100 asks for the
    // second hundred.
    const QJsonObject body{{"prefix", prefix},
                           {"limit", limit},
                           {"offset", offset},
                           {"sortBy", QJsonObject{{"column", "name"}, {"order", "asc"}}}};
    request.setJsonBody(QJsonDocument(body).toJson());
    const Result<HttpResponse> response = _checked(co_await _client.send(std::move(request)));
    if (!response)
        co_return response.error();
    co_return QJsonDocument::fromJson(response.value().body).array();
}
