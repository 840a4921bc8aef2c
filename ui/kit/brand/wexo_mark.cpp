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
    , _image(assets ? assets(QStringLiteral("assets/logo_mark.png")) : QImage())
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
    if (_image.isNull())
        return;
    // Covers the square: the shorter side fills it, the longer one is cropped in the middle.
    const QSizeF covered =
        QSizeF(_image.size()).scaled(QSizeF(_size, _size), Qt::KeepAspectRatioByExpanding);
    p.drawImage(
        QRectF(QPointF((_size - covered.width()) / 2, (_size - covered.height()) / 2), covered),
        _image);
}
