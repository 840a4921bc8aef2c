/*
 * Stores attachments in the bucket and hands out signed addresses for them. signedUrl() tries the
 * cache first, then joins a signing already under way, and only then starts one. _sign() fills the
 * cache, clears the in-flight entry and finishes the promise on which the callers wait.
 * _signedUrls and _expiry share their keys, trimmed paths, and are changed together.
 */
#include "files/node_file_service.h"

#include "client/log.h"
#include "files/storage_bucket.h"
#include "rules/file_utils.h"
#include "time/domain_clock.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <memory>

NodeFileService::NodeFileService(BackendClient &client)
    : _client(client)
{}

QCoro::Task<Result<QString>> NodeFileService::upload(PickedAttachment attachment, QString nodeId,
                                                     QString workspaceId)
{
    // Milliseconds in base 36 make a short stamp of digits and lower-case letters for the storage
    // name.
    const QString stamp = QString::number(DomainClock::now().toMSecsSinceEpoch(), 36);
    const QString path = workspaceId + u'/' + nodeId + u'/' +
                         file_utils::sanitizeStorageFileName(attachment.name, stamp);
    const QString givenType = attachment.mimeType.trimmed();
    const QString contentType =
        givenType.isEmpty() ? file_utils::attachmentMimeFor(attachment.name) : givenType;
    StorageBucket bucket(_client, QString::fromLatin1(bucketName));
    const Result<QString> stored =
        co_await bucket.upload(path, attachment.bytes, contentType, QStringLiteral("3600"), false);
    if (!stored)
        co_return stored.error();
    // The path built here is returned rather than the key in stored, which can begin with the
    // bucket name; signedUrl() and remove() expect paths without it.
    co_return path;
}

QCoro::Task<std::optional<QString>> NodeFileService::signedUrl(QString path)
{
    const QString key = path.trimmed();
    if (key.isEmpty())
        co_return std::nullopt;
    if (const std::optional<QString> cached = cachedSignedUrl(key))
        co_return cached;
    // Recorded before any answer can arrive, so every later call finds it until it ends.
    const QFuture<std::optional<QString>> pending =
        _inFlight.contains(key) ? _inFlight.value(key) : _startSigning(key);
    const std::optional<QString> url = co_await pending;
    co_return url;
}

QFuture<std::optional<QString>> NodeFileService::_startSigning(const QString &path)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    const QFuture<std::optional<QString>> future = promise->future();
    // Has to come before _sign(): the task starts running at once, and if it ended before the
    // insert, its remove() would find nothing and a finished future would stay in the map.
    _inFlight.insert(path, future);
    _sign(path, promise); // runs on its own; it ends by finishing the promise
    return future;
}

QCoro::Task<> NodeFileService::_sign(QString path,
                                     std::shared_ptr<QPromise<std::optional<QString>>> promise)
{
    // Stays empty when signing fails, so the waiting callers still get a result and a later call
    // can try again.
    std::optional<QString> url;
    StorageBucket bucket(_client, QString::fromLatin1(bucketName));
    const Result<QString> made = co_await bucket.createSignedUrl(path, signedUrlLifetimeSecs);
    if (made) {
        url = made.value();
        _signedUrls.insert(path, *url);
        _expiry.insert(path, DomainClock::now().addSecs(reuseWindowSecs));
    } else {
        logFailure(lcFiles(), QStringLiteral("Error creating signed url for node file: "),
                   made.error());
    }
    _inFlight.remove(path);
    promise->addResult(url);
    promise->finish();
}

std::optional<QString> NodeFileService::cachedSignedUrl(const QString &path) const
{
    const QString key = path.trimmed();
    const auto expiry = _expiry.constFind(key);
    // An address signed at 12:00 is given out up to and including 12:55 and expires at 13:00.
    // Outdated entries are not erased here; the next successful signing overwrites them.
    if (expiry == _expiry.constEnd() || DomainClock::now() > *expiry)
        return std::nullopt;
    return _signedUrls.value(key);
}

QCoro::Task<> NodeFileService::remove(QStringList paths)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (path.trimmed().isEmpty())
            continue;
        kept.append(path);
        // The cache is keyed by trimmed paths, as signedUrl stores them.
        _signedUrls.remove(path.trimmed());
        _expiry.remove(path.trimmed());
    }
    // With nothing but blank paths no request is sent.
    if (kept.isEmpty())
        co_return;
    StorageBucket bucket(_client, QString::fromLatin1(bucketName));
    const Result<QJsonArray> removed = co_await bucket.remove(kept);
    if (!removed)
        logFailure(lcFiles(), QStringLiteral("Error removing node files: "), removed.error());
}
