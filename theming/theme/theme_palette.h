#pragma once

#include "theme/app_theme.h"

#include <QPalette>

namespace theme_palette {

// The palette of the stock controls, taken from the theme's roles, so that Fusion draws them
// in the same colours as the painted surfaces.
QPalette paletteFor(const AppTheme &theme);

} // namespace theme_palette
