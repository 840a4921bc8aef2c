#pragma once

#include "settings/row_sync/row_save_queue.h"
#include "settings/store/features_store.h"
#include "settings/user_table/user_settings.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QRgb>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class Preferences;
class StateMessages;
class SupabaseService;
class ThemeNotifier;
namespace work_time {
struct HourRange;
}

// The user's settings: the look and the theme built from it, language and texts, feature
// switches, the quick-capture shortcut, and their persistence on the device and in the user's
// preferences row (setting_table.h describes each field).
//
// Notes Appearance, Language, Features and Shortcut. A change that bears on another area also
// notes that area's aspect (Capacity, Accounts, Mail, WorkHours, Messages) for the state to pass
// on. Everything runs on the UI thread.
class SettingsStore : public StateStore
{
    Q_OBJECT

public:
    // What the store reads of the other areas.
    struct Links
    {
        // The user the state follows; the row is written for that user only. Empty: nobody.
        std::function<QString()> sessionUserId;
        // The other areas' columns the whole row carries (note folders, group titles).
        std::function<QJsonObject()> rowColumns;
    };

    // Without a service the settings stay on the device; without a preferences store the
    // shared one of the process is used, if any. Reads the device's values at once.
    SettingsStore(SupabaseService *service, Preferences *preferences, StateMessages &messages,
                  Links links, QObject *parent = nullptr);
    ~SettingsStore() override;

    const UserSettings &values() const { return _settings; }

    // --- Language and texts ----------------------------------------------------------------
    // The key's text in the current language; with a fallback and a key the catalogue lacks,
    // the fallback in either language (a German reader is no better served by the bare key).
    QString tr(const QString &key, const std::optional<QString> &fallback = std::nullopt) const;
    const QString &language() const { return _settings.language; }
    bool isGerman() const { return _settings.language == QLatin1String("de"); }
    // "de" or "en"; any other code is ignored.
    void setLanguage(const QString &language);
    void toggleLanguage();
    QCoro::Task<> persistLanguage();

    // --- Appearance (colours are ARGB) -----------------------------------------------------
    // Text scale of every text, 0.8 to 1.4.
    double uiScale() const { return _settings.uiScale; }
    const QString &fontFamily() const { return _settings.fontFamily; }
    bool isDark() const { return _settings.isDark; }
    const QString &themePreset() const { return _settings.themePreset; }
    QRgb primaryColor() const { return _settings.primaryColor; }
    const QString &bgStyle() const { return _settings.bgStyle; }
    int glowStopsCount() const { return _settings.glowStopsCount; }
    std::optional<QRgb> glowColor1() const { return _settings.glowColor1; }
    std::optional<QRgb> glowColor2() const { return _settings.glowColor2; }
    std::optional<QRgb> glowColor3() const { return _settings.glowColor3; }
    bool isGrayscale() const { return _settings.themePreset == QLatin1String("grayscale"); }
    void setDarkMode(bool dark);
    void setBgStyle(const QString &style);
    // The monochrome look: preset "grayscale" with a zinc primary colour.
    void setThemePreset();
    // A chosen primary colour; leaves the monochrome look ("custom").
    void setPrimaryColor(QRgb color);
    void setFontFamily(const QString &family);
    // Limited to 0.8..1.4. Applies and reaches the device at once; the row follows once the
    // scale has rested for scaleRowSaveDelay, so a dragged slider writes it once.
    void setUiScale(double scale);
    static constexpr std::chrono::milliseconds scaleRowSaveDelay{500};
    // Runs the call once the delay has passed (a timer of the store's own by default); tests
    // hand in a clock of their own.
    using SingleShot = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
    void setSingleShot(SingleShot singleShot) { _singleShot = std::move(singleShot); }
    void setGlowColor1(std::optional<QRgb> color);
    void setGlowColor2(std::optional<QRgb> color);
    void setGlowColor3(std::optional<QRgb> color);
    // Limited to 0..3.
    void setGlowStopsCount(int count);
    void setGlowPreset(std::optional<QRgb> color1, std::optional<QRgb> color2,
                       std::optional<QRgb> color3, int count);
    // Completes once the defaults are saved.
    QCoro::Task<> resetAppearanceToDefaults();
    // The accent: the primary colour, lightened for dark mode, grey when monochrome.
    QRgb primaryAccentColor() const;
    QRgb dangerColor() const;
    QRgb successColor() const;
    QRgb warningColor() const;
    QRgb effectiveGlowColor1() const;
    QRgb effectiveGlowColor2() const;
    QRgb effectiveGlowColor3() const;
    QRgb textPrimaryColor() const;
    QRgb textMutedColor() const;
    QRgb customBorderColor() const;
    QRgb customCardColor() const;
    QRgb customBgColor() const;
    // The colour of a node kind ("task", "goal", "note", "link", "file"), case and blanks ignored.
    QRgb getFacetColor(const QString &kind) const;
    QRgb noteColor() const { return getFacetColor(QStringLiteral("note")); }
    QRgb fileColor() const { return getFacetColor(QStringLiteral("file")); }

    // The theme in force, rebuilt whenever the look changes.
    ThemeNotifier &themeNotifier() const { return *_themeNotifier; }
    // Builds the theme from the appearance settings, publishes it and notes Appearance.
    void recalculateTheme();

    // --- Feature switches and mail notices (features_store.cpp) ------------------------------
    FeaturesStore &features() const { return *_features; }

    // --- Values other areas keep here ------------------------------------------------------
    // The user's own work hours, used while no workspace is active.
    int userWorkStartHour() const { return _settings.userWorkStartHour; }
    int userWorkEndHour() const { return _settings.userWorkEndHour; }
    int workDayMinutes() const { return _settings.workDayMinutes; }
    // Stores the (already limited) hours and the minutes between them, and saves.
    void setUserWorkHours(const work_time::HourRange &hours);
    // Whether the day's capacity outline may be shown; saves.
    void setCapacityOutlineEnabled(bool enabled);

    // --- The quick-capture shortcut (per device) ---------------------------------------------
    // The shortcut text (keyboard_shortcut_utils); "110" (N) by default.
    QString quickCaptureShortcut() const;
    // None returns to the default and removes the stored key. Does not validate.
    QCoro::Task<> setQuickCaptureShortcut(std::optional<QString> spec);

    // --- Persistence -----------------------------------------------------------------------
    // Device mirror at once, then the row (one save at a time, see RowSaveQueue); completes
    // once a save carrying the current values has finished.
    QCoro::Task<> saveThemePreferences();
    // The writer of the row, for tests that count its saves.
    RowSaveQueue &rowSaveQueue() const { return *_rowSaves; }
    // The load read the user's preferences row (or found it missing); empty when the read
    // failed or at sign-out.
    void setPreferencesRowUser(const QString &userId) { _preferencesRowUserId = userId; }
    // The user set above.
    const QString &preferencesRowUser() const { return _preferencesRowUserId; }
    // A row upload is allowed only over the row the last load read for the signed-in user (or
    // found missing), never over one that could not be read.
    bool mayWritePreferencesRow() const;
    // Takes the values a loaded row gave; with `fontNamed` the row chose the font. The theme
    // follows with recalculateTheme().
    void adoptLoadedValues(const UserSettings &values, bool fontNamed);

    // The state is going away: no save, notice or theme change reaches anyone afterwards.
    void dispose();

private:
    void _loadThemePreferences();
    // Writes the settings row with the values of the moment; run by _rowSaves, one at a time.
    QCoro::Task<> _saveSettingsRow(RowSaveQueue::Scope scope);
    Preferences *_prefsOrNull() const;
    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error);

    SupabaseService *_service;
    Preferences *_preferences;
    StateMessages &_messages;
    Links _links;
    bool _disposed = false;
    UserSettings _settings = UserSettings::defaults();
    QString _preferencesRowUserId;
    std::optional<QString> _quickCaptureShortcut;
    ThemeNotifier *_themeNotifier;
    RowSaveQueue *_rowSaves;
    SingleShot _singleShot;
    // Counts scale changes: only the wait of the latest one saves the row.
    quint64 _scaleChanges = 0;
    std::unique_ptr<FeaturesStore> _features;
};
