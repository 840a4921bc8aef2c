#pragma once

#include "theme/app_theme.h"

namespace build_app_theme {

// The theme for a background style ("true_black", "tinted", "slate", anything else the default
// paper look), light or dark, a primary colour (ARGB), monochrome or not, and a font family.
AppTheme buildAppTheme(const QString &style, bool dark, quint32 primary, bool isGrayscale = false,
                       const QString &fontFamily = QStringLiteral("Inter"));

} // namespace build_app_theme
