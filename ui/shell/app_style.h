#pragma once

#include "theme/app_theme.h"

#include <QFont>
#include <QString>

// The one style sheet and default font of the stock controls, made from the theme's tokens.
// Sizes are logical pixels times the user's text scale, so the desktop's own text size does
// not multiply them.
namespace app_style {

QFont defaultFont(const AppTheme &theme, const QString &family, double uiScale);
QString styleSheetFor(const AppTheme &theme, double uiScale);
// A text role as a font of the given family.
QFont fontFor(const TextRole &role, const QString &family, double uiScale);

// Gives the running application the Fusion style, the theme's palette, the style sheet and the
// default font (a family name the font database knows); from then on a value control takes wheel
// steps only while focused.
void applyToApplication(const AppTheme &theme, const QString &family, double uiScale);

} // namespace app_style
