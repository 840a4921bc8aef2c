// The theme built from the appearance settings, and the accent the other colours start from.
#include "app_state/app_state.h"

#include "theme/build_app_theme.h"
#include "theme/theme_notifier.h"

#include <QColor>

#include <algorithm>

void AppState::_recalculateTheme()
{
    _themeNotifier->setValue(build_app_theme::buildAppTheme(_settings.bgStyle, _settings.isDark,
                                                            _settings.primaryColor, isGrayscale(),
                                                            _settings.fontFamily));
    _notify();
}

QRgb AppState::primaryAccentColor() const
{
    if (isGrayscale())
        return _settings.isDark ? 0xFFE2E8F0 : 0xFF1E293B;
    if (!_settings.isDark)
        return _settings.primaryColor;
    const QColor hsl = QColor::fromRgba(_settings.primaryColor).toHsl();
    const float lightness = std::clamp(hsl.lightnessF() + 0.16f, 0.55f, 0.75f);
    const float saturation = std::clamp(hsl.hslSaturationF(), 0.6f, 0.95f);
    return QColor::fromHslF(hsl.hslHueF(), saturation, lightness, 1.0f).rgba();
}
