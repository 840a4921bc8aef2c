#pragma once

#include <QRectF>

#include <optional>

// The rectangle a zoom view grows from, in the window's global logical pixels: captured by the
// tapped tile or row right before it asks for a zoom, taken once by whoever opens the zoom view.
// One for the whole program; UI thread only.
class ZoomOrigin
{
public:
    ZoomOrigin() = delete;

    // Clears the stored rectangle, then keeps the given one unless it is missing or empty (an
    // element not laid out yet).
    static void capture(const std::optional<QRectF> &globalRect);
    // The stored rectangle, cleared as it is read; none when nothing was captured.
    static std::optional<QRectF> take();
    static const std::optional<QRectF> &peek();
};
