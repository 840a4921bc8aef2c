#pragma once

#include "appearance/appearance_mode.h"
#include "theme/app_theme.h"

namespace build_app_theme {

// The theme for a background style ("true_black", "tinted", "slate", anything else the default
// paper look), light or dark and monochrome or not, a primary colour (ARGB) and a font family.
AppTheme buildAppTheme(const QString &style, AppearanceMode mode, quint32 primary,
                       const QString &fontFamily = QStringLiteral("Inter"));

} // namespace build_app_theme
