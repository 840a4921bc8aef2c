#pragma once

#include "look/kit_look.h"

// The console's shared measures and tints, in one place.
namespace admin_console_look {

// Cards and chart panels stand side by side from this available width on, else stacked.
inline constexpr int sideBySideFrom = 900;
constexpr bool sideBySide(int width)
{
    return width >= sideBySideFrom;
}

// The faint neutral box of footers, panels, switches and tiles, and its thin border.
inline QColor faintFill(const KitLook &look)
{
    return kit_look::withAlpha(look.onSurface, look.dark ? 0.04 : 0.025);
}
inline QColor faintBorder(const KitLook &look)
{
    return kit_look::withAlpha(look.onSurface, look.dark ? 0.10 : 0.07);
}
// An icon badge's ground: the icon's colour, stronger in dark mode.
inline QColor badgeTint(const KitLook &look, const QColor &colour)
{
    return kit_look::withAlpha(colour, look.dark ? 0.22 : 0.12);
}

} // namespace admin_console_look
