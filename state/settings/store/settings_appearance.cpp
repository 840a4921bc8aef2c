// The look the user chose and the colours every view takes from it.
#include "settings/store/settings_store.h"

#include "appearance/appearance_colors.h"
#include "settings/user_table/setting_table.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Only the exact preset name "grayscale" turns grayscale on; any other name leaves the colours to
// the primary colour. Built anew at each call, so the colours follow the settings without a cache
// to refresh.
AppearanceColors colorsOf(const UserSettings &settings)
{
    return AppearanceColors(
        {.grayscale = settings.themePreset == QLatin1String("grayscale"), .dark = settings.isDark},
        settings.primaryColor);
}

} // namespace

void SettingsStore::setDarkMode(bool dark)
{
    if (dark == _settings.isDark)
        return;
    _settings.isDark = dark;
    recalculateTheme();
    saveThemePreferences();
}

void SettingsStore::setBgStyle(const QString &style)
{
    _settings.bgStyle = style;
    recalculateTheme();
    saveThemePreferences();
}

// Preset and primary colour change together, so the stored colour does not stay behind from a
// custom look.
void SettingsStore::setThemePreset()
{
    _settings.themePreset = QStringLiteral("grayscale");
    _settings.primaryColor = AppearanceColors::grayscalePrimaryColor;
    recalculateTheme();
    saveThemePreferences();
}

void SettingsStore::setPrimaryColor(QRgb color)
{
    _settings.primaryColor = color;
    // Picking a colour leaves the grayscale preset; otherwise colorsOf() would go on answering
    // grayscale colours.
    _settings.themePreset = QStringLiteral("custom");
    recalculateTheme();
    saveThemePreferences();
}

void SettingsStore::setFontFamily(const QString &family)
{
    _settings.fontFamily = family;
    // The font is requested before the theme is recalculated with the new family.
    FontManager::ensureFontLoaded(family);
    recalculateTheme();
    saveThemePreferences();
}

// The scale takes effect and reaches the device's copy at once, while the row save waits until the
// value rests, so a dragged slider does not cause a save per step. Values are limited, so 2.0 is
// kept as 1.4.
void SettingsStore::setUiScale(double scale)
{
    _settings.uiScale = std::clamp(scale, 0.8, 1.4);
    notify(StateAspect::Appearance);
    if (Preferences *prefs = _prefsOrNull())
        setting_table::writeLocalMirror(_settings, *prefs);
    // Each change gets a number and its delayed call saves only if that number is still the
    // newest. After changes 1, 2 and 3 in quick succession, calls 1 and 2 find 3 in the counter
    // and do nothing; call 3 saves.
    const quint64 change = ++_scaleChanges;
    auto saveWhenResting = [this, change] {
        if (change == _scaleChanges && !_disposed)
            _rowSaves->save(RowSaveQueue::Scope::All);
    };
    // A supplied timer function takes the place of Qt's. With QTimer, passing this as context
    // drops the call if the store is destroyed first.
    if (_singleShot)
        _singleShot(scaleRowSaveDelay, std::move(saveWhenResting));
    else
        QTimer::singleShot(scaleRowSaveDelay, this, std::move(saveWhenResting));
}

// No value means no colour of the user's own. The glow setters notify directly and do not
// recalculate the theme.
void SettingsStore::setGlowColor1(std::optional<QRgb> color)
{
    _settings.glowColor1 = color;
    notify(StateAspect::Appearance);
    saveThemePreferences();
}

void SettingsStore::setGlowColor2(std::optional<QRgb> color)
{
    _settings.glowColor2 = color;
    notify(StateAspect::Appearance);
    saveThemePreferences();
}

void SettingsStore::setGlowColor3(std::optional<QRgb> color)
{
    _settings.glowColor3 = color;
    notify(StateAspect::Appearance);
    saveThemePreferences();
}

void SettingsStore::setGlowStopsCount(int count)
{
    // Kept within 0 to 3, as there are three glow colours; 5 becomes 3.
    _settings.glowStopsCount = std::clamp(count, 0, 3);
    notify(StateAspect::Appearance);
    saveThemePreferences();
}

// Sets all four values before a single notice and save, so no view sees a half-applied preset.
void SettingsStore::setGlowPreset(std::optional<QRgb> color1, std::optional<QRgb> color2,
                                  std::optional<QRgb> color3, int count)
{
    _settings.glowColor1 = color1;
    _settings.glowColor2 = color2;
    _settings.glowColor3 = color3;
    _settings.glowStopsCount = std::clamp(count, 0, 3);
    notify(StateAspect::Appearance);
    saveThemePreferences();
}

QCoro::Task<> SettingsStore::resetAppearanceToDefaults()
{
    const UserSettings defaults = UserSettings::defaults();
    _settings.isDark = defaults.isDark;
    _settings.themePreset = defaults.themePreset;
    _settings.primaryColor = defaults.primaryColor;
    _settings.fontFamily = defaults.fontFamily;
    _settings.bgStyle = defaults.bgStyle;
    _settings.uiScale = defaults.uiScale;
    _settings.glowStopsCount = defaults.glowStopsCount;
    // The glow colours are emptied rather than copied from the defaults, so no colour of the
    // user's own remains.
    _settings.glowColor1.reset();
    _settings.glowColor2.reset();
    _settings.glowColor3.reset();
    FontManager::ensureFontLoaded(_settings.fontFamily);
    recalculateTheme();
    // The store may go away during the save, so the closing notice is sent through this pointer.
    QPointer<SettingsStore> self(this);
    co_await saveThemePreferences();
    if (self)
        self->notify(StateAspect::Appearance);
}

QRgb SettingsStore::primaryAccentColor() const
{
    return colorsOf(_settings).primaryAccentColor();
}

QRgb SettingsStore::dangerColor() const
{
    return colorsOf(_settings).dangerColor();
}

QRgb SettingsStore::successColor() const
{
    return colorsOf(_settings).successColor();
}

QRgb SettingsStore::warningColor() const
{
    return colorsOf(_settings).warningColor();
}

QRgb SettingsStore::effectiveGlowColor1() const
{
    return colorsOf(_settings).effectiveGlowColor1(_settings.glowColor1);
}

// The first glow colour is passed along with the second, so a change to the first can alter this
// one too. The third works the same way and does not depend on the second.
QRgb SettingsStore::effectiveGlowColor2() const
{
    return colorsOf(_settings).effectiveGlowColor2(_settings.glowColor1, _settings.glowColor2);
}

QRgb SettingsStore::effectiveGlowColor3() const
{
    return colorsOf(_settings).effectiveGlowColor3(_settings.glowColor1, _settings.glowColor3);
}

// This and the next four colours come from the theme the notifier holds, not from the settings, so
// they change when that theme is replaced.
QRgb SettingsStore::textPrimaryColor() const
{
    return _themeNotifier->value().onSurface;
}

QRgb SettingsStore::textMutedColor() const
{
    return _themeNotifier->value().bodySmall.color;
}

QRgb SettingsStore::customBorderColor() const
{
    return _themeNotifier->value().dividerColor;
}

QRgb SettingsStore::customCardColor() const
{
    return _themeNotifier->value().cardColor;
}

QRgb SettingsStore::customBgColor() const
{
    return _themeNotifier->value().pageBackground;
}

QRgb SettingsStore::getFacetColor(const QString &kind) const
{
    return colorsOf(_settings).facetColor(kind);
}
