#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

// Pictures of stored files, fetched through one network manager and kept in a small cache by
// address and size. A picture is decoded at the size it is shown at (never above its own), so a
// board of photos stays small in memory. UI thread only.
namespace kit_image_loader {

// None when fetching or decoding fails. An empty bound decodes at full size.
QCoro::Task<std::optional<QImage>> load(QUrl url, QSize bound);

// The decoded size for a picture of this size inside the bound, proportions kept.
QSize fittedSize(QSize image, QSize bound);

QNetworkAccessManager &network();

// Puts a decoded picture into the cache, as if it had been loaded for this bound (fixtures).
void remember(const QUrl &url, QSize bound, const QImage &image);

} // namespace kit_image_loader
