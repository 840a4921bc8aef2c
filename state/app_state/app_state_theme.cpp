// The theme built from the appearance settings.
#include "app_state/app_state.h"

#include "theme/build_app_theme.h"
#include "theme/theme_notifier.h"

// Builds the theme from the held settings and hands it to _themeNotifier before announcing the
// Appearance aspect to listeners.
void AppState::_recalculateTheme()
{
    _themeNotifier->setValue(build_app_theme::buildAppTheme(
        _settings.bgStyle, {.grayscale = isGrayscale(), .dark = _settings.isDark},
        _settings.primaryColor, _settings.fontFamily));
    _notify(StateAspect::Appearance);
}
