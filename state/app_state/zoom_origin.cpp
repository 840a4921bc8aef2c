/*
 * Keeps one optional rectangle for the whole program: capture replaces or clears it, peek leaves
 * it in place, and take empties it.
 */
#include "app_state/zoom_origin.h"

namespace {

std::optional<QRectF> &stored()
{
    static std::optional<QRectF> rect;
    return rect;
}

} // namespace

void ZoomOrigin::capture(const std::optional<QRectF> &globalRect)
{
    stored().reset();
    if (globalRect && !globalRect->isEmpty())
        stored() = globalRect;
}

std::optional<QRectF> ZoomOrigin::take()
{
    return std::exchange(stored(), std::nullopt);
}

const std::optional<QRectF> &ZoomOrigin::peek()
{
    return stored();
}
