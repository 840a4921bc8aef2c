/*
 * Keeps rendered icons in one hash that lives as long as the program. pixmap() looks its key up
 * there and, on a miss, has icon_painter draw onto a new transparent pixmap, which it stores and
 * returns. icon() takes the same route, and clear() empties the same hash.
 */
#include "icons/icon_cache.h"

#include "icons/icon_painter.h"

#include <QHash>
#include <QIcon>
#include <QPainter>

namespace icon_cache {

namespace {

// Enough for every icon a screen shows at once in its few colours and sizes.
constexpr qsizetype kCapacity = 256;

struct Key
{
    Icon icon;
    int px;
    QRgb colour;
    qreal ratio;

    bool operator==(const Key &) const = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.icon), key.px, key.colour, key.ratio);
}

QHash<Key, QPixmap> &cache()
{
    static QHash<Key, QPixmap> pixmaps;
    return pixmaps;
}

} // namespace

QPixmap pixmap(Icon icon, int px, const QColor &colour, qreal devicePixelRatio)
{
    const Key key{icon, px, colour.rgba(), devicePixelRatio};
    auto &pixmaps = cache();
    if (const auto found = pixmaps.constFind(key); found != pixmaps.cend())
        return *found;
    // The pixmap holds device pixels while painting stays in logical ones: 16 at a ratio of 1.5
    // gives 24.
    const int device = qRound(px * devicePixelRatio);
    QPixmap drawn(device, device);
    drawn.setDevicePixelRatio(devicePixelRatio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    icon_painter::paint(painter, icon, QRectF(0, 0, px, px), colour);
    // Painting ends before the pixmap is copied, since the hash and the caller then share its
    // data.
    painter.end();
    // Dropping everything needs no record of use, and pixmaps already handed out stay valid
    // because they share their data by reference count.
    if (pixmaps.size() >= kCapacity)
        pixmaps.clear();
    pixmaps.insert(key, drawn);
    return drawn;
}

QIcon icon(Icon icon, int px, const QColor &colour)
{
    return QIcon(pixmap(icon, px, colour, 2));
}

void clear()
{
    cache().clear();
}

} // namespace icon_cache
