// The user's settings: read from the device at start, saved to the device and to the user's
// preferences row, the language, the switches, the theme and the quick-capture shortcut.
#include "settings/store/settings_store.h"

#include "app_translations.h"
#include "messages/state_messages.h"
#include "preferences/preferences.h"
#include "preferences/shared_prefs.h"
#include "services/supabase_service.h"
#include "settings/user_table/setting_table.h"
#include "shortcuts/keyboard_shortcut_utils.h"
#include "theme/build_app_theme.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"
#include "theme/themes.h"
#include "time/local_time_zone.h"
#include "work_time/work_time.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <type_traits>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "wexo.state.settings")

const QString kLanguageKey = QStringLiteral("app_language");
// Works as a marker as well as a text key: a failed save of the whole row sets it as the user's
// message, and a later successful save compares lastError() with it to know that the message is
// its own to clear.
const QString kSavingSettingsKey = QStringLiteral("app_state_error_saving_settings");
// A setting of this device, neither synchronised nor cleared at sign-out.
const QString kShortcutKey = QStringLiteral("quick_capture_shortcut");

// One mirrored setting read into the values: a missing key leaves the default, an empty text
// counts as missing, numbers keep within the setting's limits.
void readMirrored(const setting_table::Setting &setting, const Preferences &prefs,
                  UserSettings &values)
{
    // The caller passes only settings with a localKey. Mail settings such as emailNotifyHour have
    // none and would give no usable key.
    const QString key = QLatin1String(setting.localKey);
    // The member pointer held in setting.field decides the type of the field, and that type picks
    // the reader below at compile time. A new field type in the table needs its own branch here,
    // or it falls into the colour branch.
    std::visit(
        [&](auto member) {
            auto &field = values.*member;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (const auto stored = prefs.getBool(key))
                    field = *stored;
            } else if constexpr (std::is_same_v<T, QString>) {
                if (const auto stored = prefs.getString(key); stored && !stored->isEmpty())
                    field = *stored;
            } else if constexpr (std::is_same_v<T, double>) {
                // A stored ui scale of 2.0 comes back as 1.4, the upper end of its range in the
                // table.
                if (const auto stored = prefs.getDouble(key))
                    field = setting_table::clamped(setting, *stored);
            } else if constexpr (std::is_same_v<T, int>) {
                // A stored glow count of 9 becomes 3. A setting without a range, such as
                // workDayMinutes, passes unchanged.
                if (const auto stored = prefs.getInt64(key))
                    field = int(setting_table::clamped(setting, double(*stored)));
            } else {
                // Colours: the 32 bits of the stored integer.
                if (const auto stored = prefs.getInt64(key))
                    field = QRgb(quint32(*stored));
            }
        },
        setting.field);
}

// The user the backend would write the row for; the session may have moved on before the
// state heard of it.
QString signedInUserId(const SupabaseService &service)
{
    const std::optional<AuthUser> user = service.currentUser();
    return user ? user->id : QString();
}

} // namespace

// Members are built in the order the header declares them, so _settings already holds the defaults
// when FeaturesStore receives its reference. Moving _features above _settings in the class would
// hand it an object not yet constructed.
SettingsStore::SettingsStore(SupabaseService *service, Preferences *preferences,
                             StateMessages &messages, Links links, QObject *parent)
    : StateStore(parent)
    , _service(service)
    , _preferences(preferences)
    , _messages(messages)
    , _links(std::move(links))
    , _themeNotifier(new ThemeNotifier(themes::lightTheme(), this))
    , _rowSaves(new RowSaveQueue(
          [this](RowSaveQueue::Scope scope) { return _saveSettingsRow(scope); }, this))
    , _features(std::make_unique<FeaturesStore>(_settings, *this))
{
    // At once: the settings' screens hear of the switches with the other settings.
    connect(_features.get(), &FeaturesStore::noted, this,
            [this](StateAspects aspects) { notify(aspects); });
    // Comes last because it ends in recalculateTheme(), which needs the theme notifier.
    _loadThemePreferences();
}

SettingsStore::~SettingsStore()
{
    dispose();
}

// May run twice, once called by the owner and once from the destructor; the flag turns the second
// call into a no-op. A row save that is waiting for the service reads the same flag when it
// resumes and leaves without reporting anything.
void SettingsStore::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    stopNotifying();
    _features->stopNotifying();
    _themeNotifier->disconnect();
}

// The store handed in wins over the shared one. The result may be null, and callers then work with
// the values in memory alone.
Preferences *SettingsStore::_prefsOrNull() const
{
    return _preferences ? _preferences : app_main::sharedPrefsOrNull();
}

void SettingsStore::_reportError(const QString &context, const QString &error,
                                 const std::optional<QString> &userKey)
{
    _messages.reportError(lcSettings(), context, error, userKey);
}

void SettingsStore::_reportError(const QString &context, const std::exception &error)
{
    _messages.reportError(lcSettings(), context, error);
}

QString SettingsStore::tr(const QString &key, const std::optional<QString> &fallback) const
{
    // Only a key missing from the catalogue yields the fallback; a key that exists is always
    // looked up in the current language, even when a fallback was given.
    if (fallback && !AppTranslations::contains(key))
        return *fallback;
    return AppTranslations::get(key, _settings.language);
}

void SettingsStore::setLanguage(const QString &language)
{
    if (language != QLatin1String("de") && language != QLatin1String("en"))
        return;
    if (language == _settings.language)
        return;
    _settings.language = language;
    // A QCoro task starts running when called, so the device holds the new code before the notice
    // goes out. Dropping the returned task does not stop the upload.
    persistLanguage();
    notify(StateAspect::Language);
}

// The notifier gets its new theme before the Appearance notice, so a listener that reads the theme
// on that notice sees the new one. Grayscale is derived from the preset, not stored as a switch of
// its own.
void SettingsStore::recalculateTheme()
{
    _themeNotifier->setValue(build_app_theme::buildAppTheme(
        _settings.bgStyle, {.grayscale = isGrayscale(), .dark = _settings.isDark},
        _settings.primaryColor, _settings.fontFamily));
    notify(StateAspect::Appearance);
}

// Replaces the whole set, so the caller must pass complete values, not just the changed ones.
// Nothing is saved here.
void SettingsStore::adoptLoadedValues(const UserSettings &values, bool fontNamed)
{
    _settings = values;
    if (fontNamed)
        FontManager::ensureFontLoaded(_settings.fontFamily);
    // The row may carry any setting, the language among them.
    notify(StateAspect::Appearance | StateAspect::Language | StateAspect::Features);
}

bool SettingsStore::mayWritePreferencesRow() const
{
    // The check for empty matters at sign-out: both ids are then empty and would compare equal. If
    // the row was read for one user and the session moves to another, this stays false until a
    // load reports the new user.
    return !_preferencesRowUserId.isEmpty() && _preferencesRowUserId == _links.sessionUserId();
}

void SettingsStore::_loadThemePreferences()
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        return;
    // Filled as a copy and assigned in one step below; keys the device lacks keep the values
    // already in _settings.
    UserSettings values = _settings;
    // Read by hand because the table marks the language as ownPersistence, which the loop below
    // skips.
    if (const auto language = prefs->getString(kLanguageKey); language && !language->isEmpty())
        values.language = *language;
    for (const setting_table::Setting &setting : setting_table::settings()) {
        if (setting.localKey && !setting.ownPersistence)
            readMirrored(setting, *prefs, values);
    }
    _settings = values;
    // The font is requested before the theme that names it is built.
    FontManager::ensureFontLoaded(_settings.fontFamily);
    recalculateTheme();
}

QCoro::Task<> SettingsStore::saveThemePreferences()
{
    if (Preferences *prefs = _prefsOrNull()) {
        setting_table::writeLocalMirror(_settings, *prefs);
    }
    // The device is written before this wait, so a slow or failed upload does not hold back the
    // local copy.
    co_await _rowSaves->save(RowSaveQueue::Scope::All);
}

QCoro::Task<> SettingsStore::persistLanguage()
{
    if (Preferences *prefs = _prefsOrNull()) {
        prefs->setString(kLanguageKey, _settings.language);
    }
    // This scope sends the language column alone, so a language change does not upload the rest of
    // the settings.
    co_await _rowSaves->save(RowSaveQueue::Scope::Language);
}

// The one writer of the row, run by the save queue with the values of the moment.
QCoro::Task<> SettingsStore::_saveSettingsRow(RowSaveQueue::Scope scope)
{
    SupabaseService *service = _service;
    // Three ids have to agree: the user whose row was read, the user the state follows and the
    // user the service is signed in as. If one differs, the save ends quietly without an error
    // message.
    if (!service || !mayWritePreferencesRow() || signedInUserId(*service) != _links.sessionUserId())
        co_return;
    QJsonObject columns;
    if (scope == RowSaveQueue::Scope::All) {
        // Includes the language too, since columns() does not skip settings with ownPersistence.
        // Columns of the other areas are inserted afterwards and would replace one of the same
        // name.
        columns = setting_table::columns(_settings);
        if (_links.rowColumns) {
            const QJsonObject others = _links.rowColumns();
            for (auto it = others.begin(); it != others.end(); ++it)
                columns.insert(it.key(), it.value());
        }
        // An unknown zone leaves the stored one as it is.
        if (const std::optional<QString> zone = local_timezone_stub::localIanaTimeZone())
            columns.insert(QStringLiteral("time_zone"), *zone);
    } else {
        columns.insert(QStringLiteral("language"), _settings.language);
    }
    // The store may be destroyed while the upload is pending. The guard has to be tested before
    // _disposed or any other member is read.
    QPointer<SettingsStore> self(this);
    const Result<void> saved = co_await service->saveUserPreferences(columns);
    if (!self || self->_disposed)
        co_return;
    // Only a failed save of the whole row carries a key for the user; a failed language save is
    // reported without one.
    if (!saved) {
        if (scope == RowSaveQueue::Scope::All)
            _reportError(QStringLiteral("syncing preferences to Supabase"), saved.error().text,
                         kSavingSettingsKey);
        else
            _reportError(QStringLiteral("syncing language to Supabase"), saved.error().text);
        co_return;
    }
    // An error set by another area has a different key and stays in place.
    if (_messages.lastError() == kSavingSettingsKey) {
        _messages.setLastError(std::nullopt);
        notify(StateAspect::Messages);
    }
}

void SettingsStore::toggleLanguage()
{
    // Any code other than "de" switches to "de", so a stored "fr" also ends up there.
    setLanguage(_settings.language == QLatin1String("de") ? QStringLiteral("en")
                                                          : QStringLiteral("de"));
}

void SettingsStore::setUserWorkHours(const work_time::HourRange &hours)
{
    // The three values belong together, as the minutes are derived from the hours: the defaults
    // are 8, 18 and 600. Changing an hour alone would leave workDayMinutes out of step.
    _settings.userWorkStartHour = hours.start;
    _settings.userWorkEndHour = hours.end;
    _settings.workDayMinutes = work_time::workDayMinutes(hours);
    notify(StateAspect::WorkHours);
    saveThemePreferences();
}

void SettingsStore::setCapacityOutlineEnabled(bool enabled)
{
    _settings.capacityOutlineEnabled = enabled;
    notify(StateAspect::Features);
    saveThemePreferences();
}

QString SettingsStore::quickCaptureShortcut() const
{
    // The value set in this run comes first, then the stored one, then the default. The first step
    // lets a change take effect even without a preferences store. A stored empty text is returned
    // as it is.
    if (_quickCaptureShortcut)
        return *_quickCaptureShortcut;
    if (Preferences *prefs = _prefsOrNull()) {
        if (const std::optional<QString> stored = prefs->getString(kShortcutKey))
            return *stored;
    }
    return QString::fromLatin1(keyboard_shortcut_utils::defaultQuickCaptureSpec);
}

QCoro::Task<> SettingsStore::setQuickCaptureShortcut(std::optional<QString> spec)
{
    // Without a spec the default is kept in memory while the stored key is removed, so the next
    // start finds nothing stored and uses the default again. Memory is set before the notice, so
    // listeners already read the new shortcut.
    _quickCaptureShortcut =
        spec.value_or(QString::fromLatin1(keyboard_shortcut_utils::defaultQuickCaptureSpec));
    notify(StateAspect::Shortcut);
    if (Preferences *prefs = _prefsOrNull()) {
        if (spec)
            prefs->setString(kShortcutKey, *spec);
        else
            prefs->remove(kShortcutKey);
    }
    co_return;
}
