/*
 * Turns a tapped element's rectangle into the start scale and alignment of an opening window, with
 * a fixed start scale when there is no usable rectangle or screen.
 */
#include "zoom/build_zoom_growth_transition.h"

#include <algorithm>

namespace build_zoom_growth_transition {

KitWindowTransition buildZoomGrowthTransition(const QSizeF &screen,
                                              const std::optional<QRectF> &rect)
{
    KitWindowTransition transition;
    transition.durationMs = durationMs;
    transition.fadeShare = 0.35;
    transition.fadeEasesOut = true;
    if (rect && screen.width() > 0 && screen.height() > 0) {
        transition.startScale = std::clamp(rect->width() / screen.width(), 0.1, 0.55);
        const QPointF centre = rect->center();
        // Maps the centre to -1..1: at x 750 on a 1000 wide screen, 1500 / 1000 - 1 = 0.5.
        transition.alignment =
            QPointF(2 * centre.x() / screen.width() - 1, 2 * centre.y() / screen.height() - 1);
    } else {
        transition.startScale = 0.92;
    }
    return transition;
}

} // namespace build_zoom_growth_transition
