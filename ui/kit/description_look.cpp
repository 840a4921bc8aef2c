/*
 * Collects the description field's colours, font family, text scale and language from the
 * application's theme and settings. Without a state it uses the light theme and keeps the struct's
 * defaults for scale and language.
 */
#include "description_look.h"

#include "app_state/app_state.h"
#include "code_font.h"
#include "settings/settings_store.h"
#include "theme/theme_notifier.h"
#include "theme/themes.h"

namespace {

constexpr qreal kDarkFillAlpha = 0.35;

} // namespace

DescriptionLook descriptionLookOf(const AppState *state)
{
    const AppTheme &theme =
        state ? state->settings().themeNotifier().value() : themes::lightTheme();
    DescriptionLook look;
    look.text = QColor::fromRgba(theme.onSurface);
    look.muted = QColor::fromRgba(theme.bodySmall.color);
    look.border = QColor::fromRgba(theme.outline);
    look.surface = QColor::fromRgba(theme.surface);
    // A copy, so lowering the fill's alpha in dark mode leaves look.surface unchanged.
    look.fill = look.surface;
    if (theme.dark)
        look.fill.setAlphaF(kDarkFillAlpha);
    look.accent = QColor::fromRgba(theme.primary);
    look.marker = QColor::fromRgba(theme.primary);
    look.monospaceFamily = codeFontFamily();
    if (state) {
        look.textScale = state->settings().uiScale();
        look.german = state->settings().isGerman();
    }
    return look;
}
