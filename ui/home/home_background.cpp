/*
 * Chooses and paints a page background in up to three layers: a base fill, a radial glow and a
 * tint from the top. of() picks the stops by glow count and theme, and paint() fills the layers in
 * that order, since the upper two are translucent. The cache paints them into a pixmap and copies
 * the dirty rectangles from it. An empty glow marks the plain background throughout.
 */
#include "home/home_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {

// The glow's centre in alignment units (-1..1 of the page) and its backgroundRadius in shorter
// sides.
constexpr qreal centreX = 0.18;
constexpr qreal centreY = -1.25;
constexpr qreal backgroundRadius = 1.35;
constexpr qreal tintEnd = 0.35;

QColor at(QRgb rgb, qreal opacity)
{
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

HomeBackground HomeBackground::of(int glowCount, bool dark, QColor base, QRgb c1, QRgb c2, QRgb c3)
{
    HomeBackground background;
    background.base = base;
    const auto pick = [dark](qreal inDark, qreal inLight) { return dark ? inDark : inLight; };
    // The last stop has no opacity, and a gradient goes on with its last stop beyond the radius,
    // so the base shows unchanged there.
    const QColor clear = at(c1, 0);
    switch (glowCount) {
    case 1:
        background.glow = {
            {0, at(c1, pick(0.38, 0.22))}, {0.45, at(c1, pick(0.12, 0.06))}, {1, clear}};
        break;
    case 2:
        background.glow = {
            {0, at(c1, pick(0.38, 0.24))}, {0.5, at(c2, pick(0.22, 0.14))}, {1, clear}};
        break;
    case 3:
        background.glow = {{0, at(c1, pick(0.38, 0.24))},
                           {0.35, at(c2, pick(0.22, 0.14))},
                           {0.7, at(c3, pick(0.12, 0.06))},
                           {1, clear}};
        break;
    default:
        return background;
    }
    background.topTint = at(c1, pick(0.14, 0.08));
    return background;
}

void HomeBackground::paint(QPainter &painter, const QRectF &rect) const
{
    painter.fillRect(rect, base);
    if (glow.isEmpty())
        return;
    // For a page of 1000 by 800 at the origin the centre is (590, -100), above the top edge, and
    // the radius is 1.35 * 800 = 1080. The tint ends at 280.
    const QPointF centre(rect.center().x() + centreX * rect.width() / 2,
                         rect.center().y() + centreY * rect.height() / 2);
    QRadialGradient radial(centre, backgroundRadius * std::min(rect.width(), rect.height()));
    radial.setStops(glow);
    painter.fillRect(rect, radial);
    QLinearGradient tint(rect.topLeft(),
                         QPointF(rect.left(), rect.top() + tintEnd * rect.height()));
    QColor clear = topTint;
    clear.setAlpha(0);
    tint.setColorAt(0, topTint);
    tint.setColorAt(1, clear);
    painter.fillRect(rect, tint);
}

void HomeBackgroundCache::paint(QPainter &painter, const HomeBackground &background,
                                const QSize &size, qreal pixelRatio, const QRegion &dirty)
{
    if (background.glow.isEmpty()) {
        // A plain fill costs less than the copy; no pixmap held for it.
        _pixmap = QPixmap();
        _background = background;
    } else {
        const QSize pixels = size * pixelRatio;
        // The null test covers the first call and the return from a plain background, which drops
        // the pixmap.
        if (_pixmap.isNull() || _pixmap.size() != pixels ||
            !qFuzzyCompare(_pixmap.devicePixelRatio(), pixelRatio) ||
            !(_background == background)) {
            _pixmap = QPixmap(pixels);
            // Lets the painter below work in logical units: at ratio 2 a size of 400 by 300 fills
            // 800 by 600 pixels.
            _pixmap.setDevicePixelRatio(pixelRatio);
            QPainter into(&_pixmap);
            background.paint(into, QRectF(QPointF(0, 0), QSizeF(size)));
            _background = background;
            ++_renders;
        }
    }
    // One rectangle at a time: under a clip of several the toolkit fills span by span and hands
    // tall parts to its worker threads, waking them and waiting; under one it copies rows.
    painter.save();
    for (const QRect &rect : dirty) {
        painter.setClipRect(rect);
        if (_pixmap.isNull()) {
            painter.fillRect(rect, background.base);
            continue;
        }
        // The source is in the pixmap's pixels, the target in logical units: at ratio 2, a corner
        // at (10, 20) is read from (20, 40).
        const QRectF from(QPointF(rect.topLeft()) * pixelRatio, QSizeF(rect.size()) * pixelRatio);
        painter.drawPixmap(QRectF(rect), _pixmap, from);
    }
    // Brings back the caller's clip, which setClipRect() replaced.
    painter.restore();
}
