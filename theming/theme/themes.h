#pragma once

#include "theme/app_theme.h"

namespace themes {

// The look before any setting is read: default style, light, primary 0xFF0284C7, "Inter".
// Built once on first use.
const AppTheme &lightTheme();

} // namespace themes
