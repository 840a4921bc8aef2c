/*
 * Computes the zoom window's geometry from its arguments alone, keeping no state. The size from
 * shownSize feeds place, and its width feeds rims; all three need the same depth, or the rim bands
 * no longer fit the space reserved above the window.
 */
#include "zoom/zoom_window_rules.h"

#include <algorithm>

namespace zoom_window_rules {

QSizeF upperBounds(const QSizeF &screen)
{
    return {screen.width() > 520 ? screen.width() - screenMargin : initialWidth,
            screen.height() > 420 ? screen.height() - screenMargin : initialHeight};
}

qreal clampSide(qreal wanted, qreal minimum, qreal bound)
{
    // Not std::clamp: on the narrowest screens the bound lies below the minimum.
    return std::max(minimum, std::min(wanted, bound));
}

QSizeF shownSize(const QSizeF &screen, const QSizeF &stored, int depth)
{
    const QSizeF bounds = upperBounds(screen);
    const qreal width = clampSide(stored.width(), minWidth, bounds.width());
    const qreal rimSpace = rimBand * std::max(0, depth);
    qreal height = clampSide(stored.height(), minHeight, bounds.height());
    // The height gives way only when the rims don't fit: on a screen 800 high, a stored 920 clamps
    // to 768, and depth 2 takes 34 more, leaving 734.
    if (height + rimSpace > bounds.height())
        height = std::max(minHeight, bounds.height() - rimSpace);
    return {width, height};
}

Placement place(const QSizeF &screen, const QSizeF &shown, int depth, const QPointF &offset)
{
    const qreal rimSpace = rimBand * std::max(0, depth);
    const QSizeF block(shown.width(), shown.height() + rimSpace);
    const QPointF topLeft((screen.width() - block.width()) / 2 + offset.x(),
                          (screen.height() - block.height()) / 2 + offset.y());
    Placement placement;
    placement.block = QRectF(topLeft, block);
    placement.window = QRectF(topLeft + QPointF(0, rimSpace), shown);
    return placement;
}

QList<RimBox> rims(qreal shownWidth, int depth)
{
    QList<RimBox> list;
    // k counts levels up from the window: at depth 2 and width 968, k = 2 gives entry 0, 900 wide
    // at y 0, then k = 1 entry 1, 934 wide at y 17.
    for (int k = depth; k >= 1; --k) {
        const qreal width = std::max(minRimWidth, shownWidth - rimStep * k);
        list.append(
            {depth - k, QRectF((shownWidth - width) / 2, rimBand * (depth - k), width, rimHeight)});
    }
    return list;
}

QSizeF resized(const QSizeF &stored, qreal dx, qreal dy, const QSizeF &bounds)
{
    // Rim space is not deducted here, so the stored height can exceed the shown one.
    return {clampSide(stored.width() + dx, minWidth, bounds.width()),
            clampSide(stored.height() + dy, minHeight, bounds.height())};
}

} // namespace zoom_window_rules
