#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPixmap>
#include <QRegion>
#include <QRgb>

class QPainter;
class QRect;
class QRectF;

// The page's background: the scaffold colour, then with glow stops a radial glow from above the
// top edge, right of centre, and a tint fading out over the top third.
struct HomeBackground
{
    QColor base;
    // Empty for a glow count of 0 (or out of range): the plain background.
    QGradientStops glow;
    // Invalid without glow.
    QColor topTint;

    static HomeBackground of(int glowCount, bool dark, QColor base, QRgb c1, QRgb c2, QRgb c3);
    friend bool operator==(const HomeBackground &, const HomeBackground &) = default;
    void paint(QPainter &painter, const QRectF &rect) const;
};

// The background painted once per size, look and pixel ratio: a scroll step or a tile's repaint
// copies the part it uncovers instead of filling the gradients again.
class HomeBackgroundCache
{
public:
    void paint(QPainter &painter, const HomeBackground &background, const QSize &size,
               qreal pixelRatio, const QRegion &dirty);
    // How many times the background was painted into the pixmap (for tests).
    int renders() const { return _renders; }

private:
    HomeBackground _background;
    QPixmap _pixmap;
    int _renders = 0;
};
