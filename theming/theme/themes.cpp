/*
 * Gives every caller a reference to one shared static theme, light and not monochrome by
 * AppearanceMode's defaults.
 */
#include "theme/themes.h"

#include "theme/build_app_theme.h"
#include "theme/color_utils.h"

namespace themes {

const AppTheme &lightTheme()
{
    static const AppTheme theme = build_app_theme::buildAppTheme(
        QStringLiteral("default"), {}, color_utils::defaultColor, QStringLiteral("Inter"));
    return theme;
}

} // namespace themes
