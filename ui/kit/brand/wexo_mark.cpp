/*
 * Loads bundled pictures from the Qt resources and paints the square mark from one. The picture is
 * looked up on the first paint, scaled to device pixels and kept for later paints.
 */
#include "brand/wexo_mark.h"

#include <QPainter>
#include <QPainterPath>

namespace kit_assets {

QImage bundled(const QString &name)
{
    return QImage(QStringLiteral(":/") + name);
}

} // namespace kit_assets

WexoMark::WexoMark(int size, KitAssetLookup assets, QWidget *parent)
    : QWidget(parent)
    , _size(size)
    , _assets(std::move(assets))
{
    setFixedSize(size, size);
}

void WexoMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, _size, _size), cornerRadius(_size), cornerRadius(_size));
    p.setClipPath(clip);
    const qreal ratio = devicePixelRatioF();
    // Looks again only when an existing picture was made for another pixel ratio, as after a move
    // to another screen. A missing picture is not asked for again, because _looked is set and
    // _picture stays null.
    if (!_looked || (!_picture.isNull() && !qFuzzyCompare(_picture.devicePixelRatio(), ratio))) {
        _looked = true;
        const QImage image = _assets ? _assets(QStringLiteral("assets/logo_mark.png")) : QImage();
        // Covers the square: the shorter side fills it, the longer one is cropped in the middle.
        const QSizeF covered =
            QSizeF(image.size()).scaled(QSizeF(_size, _size), Qt::KeepAspectRatioByExpanding);
        // For a mark of 40 at ratio 2, a 256 × 128 picture covers 80 × 40 logical pixels and is
        // stored as 160 × 80.
        _picture = image.isNull() ? QImage()
                                  : image.scaled((covered * ratio).toSize(), Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation);
        _picture.setDevicePixelRatio(ratio);
    }
    if (_picture.isNull())
        return;
    // Back in logical pixels; in that example the picture starts at x = -20 and the clip cuts off
    // both sides.
    const QSizeF covered = _picture.deviceIndependentSize();
    p.drawImage(
        QRectF(QPointF((_size - covered.width()) / 2, (_size - covered.height()) / 2), covered),
        _picture);
}
