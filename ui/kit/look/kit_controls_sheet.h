#pragma once

#include "theme/app_theme.h"

#include <QString>

// The stock controls that screens still show (combo boxes and their lists, scroll bars,
// sliders, plain tooltips) in the kit's look: a style sheet made from the theme's tokens, in
// logical pixels times the user's text scale. The application adds it to its own sheet.
namespace kit_controls_sheet {

QString sheetFor(const AppTheme &theme, double uiScale);

} // namespace kit_controls_sheet
