/*
 * Fetches pictures over the network, decodes them to fit the caller's bound and keeps the results
 * for later calls. load looks in the cache first and sends a request only on a miss; a decoded
 * picture is stored through remember, while a failure is not, so the next call tries again. The
 * key joins address and bound, so one picture asked for at two bounds is held twice.
 */
#include "attachments/kit_image_loader.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace kit_image_loader {

namespace {

// About 48 MB of decoded pixels.
constexpr qsizetype cacheBytes = 48 * 1024 * 1024;

QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> images(cacheBytes);
    return images;
}

QString cacheKey(const QUrl &url, QSize bound)
{
    return url.toString() + QLatin1Char('@') + QString::number(bound.width()) + QLatin1Char('x') +
           QString::number(bound.height());
}

} // namespace

QNetworkAccessManager &network()
{
    static QPointer<QNetworkAccessManager> manager;
    // The application owns the manager and deletes it; the QPointer then turns null and a later
    // call makes a new one.
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

QSize fittedSize(QSize image, QSize bound)
{
    if (image.isEmpty() || bound.isEmpty() ||
        (image.width() <= bound.width() && image.height() <= bound.height()))
        return image;
    // A 5000 by 2 picture in 720 by 400 scales to 720 by 0, which is raised to 720 by 1.
    return image.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void remember(const QUrl &url, QSize bound, const QImage &image)
{
    cache().insert(cacheKey(url, bound), new QImage(image), qsizetype(image.sizeInBytes()));
}

QCoro::Task<std::optional<QImage>> load(QUrl url, QSize bound)
{
    const QString key = cacheKey(url, bound);
    if (const QImage *cached = cache().object(key))
        co_return *cached;
    if (!url.isValid() || url.isEmpty())
        co_return std::nullopt;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network().get(request));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    QByteArray bytes = reply->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A format may not tell its size before decoding; the invalid size passes through fittedSize
    // unchanged and the picture is read at full size.
    const QSize scaled = fittedSize(reader.size(), bound);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull())
        co_return std::nullopt;
    remember(url, bound, image);
    co_return image;
}

} // namespace kit_image_loader
