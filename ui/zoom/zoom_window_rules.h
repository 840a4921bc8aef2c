#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The pure geometry of the zoom window: its shown size from the stored one, the block of rims
// and window on the screen and the rims' boxes. All in logical pixels
// of the main window (the "screen" the window lives on).
namespace zoom_window_rules {

constexpr qreal initialWidth = 1160;
constexpr qreal initialHeight = 920;
constexpr qreal minWidth = 500;
constexpr qreal minHeight = 400;
constexpr qreal screenMargin = 32;
// The visible band of each rim above the window, and the rim's own height.
constexpr qreal rimBand = 17;
constexpr qreal rimHeight = 60;
// Each level further up is this much narrower.
constexpr qreal rimStep = 34;
// A rim never gets narrower than this, however deep the stack.
constexpr qreal minRimWidth = 48;
constexpr qreal goalSidebarFrom = 860;
constexpr qreal panelWidth = 440;

// The upper bounds of the size on a screen: the screen less the margin once it is larger than
// 520 × 420, else the initial size.
QSizeF upperBounds(const QSizeF &screen);

// One side kept between its minimum and its bound; where the bound falls below the minimum (a
// screen 521–531 wide or 421–431 high) the minimum wins.
qreal clampSide(qreal wanted, qreal minimum, qreal bound);

// The size the window shows at a depth: the stored size clamped, then 17 px shorter for every
// level above it until it reaches 400.
QSizeF shownSize(const QSizeF &screen, const QSizeF &stored, int depth);

struct Placement
{
    QRectF block;  // rims and window together, centred and shifted by the offset
    QRectF window; // the bottom of the block
};
Placement place(const QSizeF &screen, const QSizeF &shown, int depth, const QPointF &offset);

struct RimBox
{
    int stackIndex = 0; // the entry of the zoom stack the rim leads back to
    QRectF box;         // in the block's coordinates
};
// From the root's rim (narrowest, highest) to the parent's, the order they are drawn in.
QList<RimBox> rims(qreal shownWidth, int depth);

// The stored size after a drag of a grip, each side kept within its bounds.
QSizeF resized(const QSizeF &stored, qreal dx, qreal dy, const QSizeF &bounds);

} // namespace zoom_window_rules
