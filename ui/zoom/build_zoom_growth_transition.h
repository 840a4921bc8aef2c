#pragma once

#include "framing/kit_window_layer.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace build_zoom_growth_transition {

constexpr int durationMs = 420;

// The zoom window's opening: it grows out of the tapped element (its global rectangle on a
// screen of the given size) from the element's share of the screen's width, kept to 0.1..0.55,
// about the element's centre; without an element, or on an empty screen, from 0.92 at the
// centre. It fades in, easing out, over the first 35 % of the 420 ms.
KitWindowTransition buildZoomGrowthTransition(const QSizeF &screen,
                                              const std::optional<QRectF> &rect);

} // namespace build_zoom_growth_transition
