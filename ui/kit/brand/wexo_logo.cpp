/*
 * Shows the logo picture, or a painted word mark when no picture was found. The constructor
 * settles which one by looking the picture up once; logoSize, sizeHint and paintEvent then all
 * branch on whether _image is null.
 */
#include "brand/wexo_logo.h"

#include "brand/wexo_logo_painter.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal wordMarkWidth = 73.8;
constexpr qreal wordMarkHeight = 36;

} // namespace

WexoLogo::WexoLogo(int height, KitAssetLookup assets, QWidget *parent)
    : QWidget(parent)
    , _height(height)
{
    if (assets) {
        _image = assets(QStringLiteral("assets/logo.png"));
        if (_image.isNull())
            _image = assets(QStringLiteral("logo.png"));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF WexoLogo::logoSize() const
{
    if (_image.isNull())
        return {wordMarkWidth, wordMarkHeight};
    // The width limit is practically endless, so the height decides: a 200 × 50 picture at height
    // 36 becomes 144 × 36.
    return QSizeF(_image.size()).scaled(QSizeF(QWIDGETSIZE_MAX, _height), Qt::KeepAspectRatio);
}

QSize WexoLogo::sizeHint() const
{
    const QSizeF logo = logoSize();
    // The word mark doesn't shrink with _height: at height 24 the hint is still 74 × 36, at 48 it
    // is 74 × 48 with the mark centred vertically.
    return {int(std::ceil(logo.width())), std::max(_height, int(std::ceil(logo.height())))};
}

void WexoLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (_image.isNull()) {
        p.translate(0, (height() - wordMarkHeight) / 2);
        WexoLogoPainter().paint(p, QSizeF(wordMarkWidth, wordMarkHeight));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF logo = logoSize();
    p.drawImage(QRectF(QPointF(0, (height() - logo.height()) / 2), logo), _image);
}
