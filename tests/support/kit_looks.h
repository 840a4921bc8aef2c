#pragma once

// Looks of the shared controls for tests: the default colour (0xFF0284C7) light or dark, in
// German or English, and the monochrome preset.

#include "look/kit_look.h"
#include "theme/build_app_theme.h"
#include "theme/color_utils.h"

namespace kit_looks {

inline KitLook look(bool dark = false, bool german = false, bool grayscale = false)
{
    const quint32 primary = grayscale ? 0xFF71717A : color_utils::defaultColor;
    return kit_look::lookFor(build_app_theme::buildAppTheme(QStringLiteral("default"),
                                                            {.grayscale = grayscale, .dark = dark},
                                                            primary),
                             primary, grayscale, Translator(german), 1.0, QStringLiteral("Inter"));
}

inline KitLook light()
{
    return look(false);
}

inline KitLook dark()
{
    return look(true);
}

} // namespace kit_looks
