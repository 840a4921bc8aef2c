// The user's settings: read from the device at start, saved to the device and to the user's
// preferences row, the language and the switches.
#include "app_state/app_state.h"

#include "services/supabase_service.h"
#include "settings/preferences.h"
#include "settings_sync/row_save_queue.h"
#include "theme/font_manager.h"
#include "time/local_time_zone.h"
#include "user_settings/setting_table.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <type_traits>

namespace {

// Reads the settings from device preferences, builds the theme from them and writes changes back
// to two places: the device first, then the signed-in user's row through _rowSaves. A setter
// changes _settings, notifies listeners and starts _saveThemePreferences without awaiting it.
// QCoro runs a task at once up to its first suspension, so the device copy is already written when
// the setter returns, while the row write may finish later. Both paths share _settings, which is
// therefore changed before a save starts.
const QString kLanguageKey = QStringLiteral("app_language");
// Serves both as the text key of a failed full save and as the mark by which a later successful
// save recognises and withdraws that message.
const QString kSavingSettingsKey = QStringLiteral("app_state_error_saving_settings");

// One mirrored setting read into the values: a missing key leaves the default, an empty text
// counts as missing, numbers keep within the setting's limits.
void readMirrored(const setting_table::Setting &setting, const Preferences &prefs,
                  UserSettings &values)
{
    // The caller passes only settings whose localKey is set, since this conversion needs a real
    // key.
    const QString key = QLatin1String(setting.localKey);
    std::visit(
        [&](auto member) {
            // The variant holds a pointer to a member of UserSettings, so field refers straight
            // into values, and its type picks the branch below at compile time.
            auto &field = values.*member;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (const auto stored = prefs.getBool(key))
                    field = *stored;
            } else if constexpr (std::is_same_v<T, QString>) {
                if (const auto stored = prefs.getString(key); stored && !stored->isEmpty())
                    field = *stored;
            } else if constexpr (std::is_same_v<T, double>) {
                if (const auto stored = prefs.getDouble(key))
                    field = setting_table::clamped(setting, *stored);
            } else if constexpr (std::is_same_v<T, int>) {
                // Stored as 64 bits and clamped as a double before the narrowing to int, so an
                // oversized stored number is limited first instead of wrapping round.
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
    // No signed-in user and a service that throws both give an empty id, so the caller has one
    // comparison to make and no exception to handle.
    try {
        const std::optional<AuthUser> user = service.currentUser();
        return user ? user->id : QString();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

void AppState::_loadThemePreferences()
{
    Preferences *prefs = _prefsOrNull();
    if (!prefs)
        return;
    try {
        // Works on a copy: if a read throws halfway, _settings keeps its earlier values as a whole
        // instead of a mix of old and stored ones.
        UserSettings values = _settings;
        if (const auto language = prefs->getString(kLanguageKey); language && !language->isEmpty())
            values.language = *language;
        // Settings without a local key have nothing to read here, and those marked ownPersistence
        // are left out of this mirror. The language is read separately above under its own key.
        for (const setting_table::Setting &setting : setting_table::settings()) {
            if (setting.localKey && !setting.ownPersistence)
                readMirrored(setting, *prefs, values);
        }
        _settings = values;
    } catch (const std::exception &error) {
        _reportError(QStringLiteral("loading theme preferences"), error);
    }
    // Outside the try, so font and theme are also set up when reading failed. The font is
    // requested before the theme that uses its family is built.
    FontManager::ensureFontLoaded(_settings.fontFamily);
    _recalculateTheme();
}

QCoro::Task<> AppState::_saveThemePreferences()
{
    if (Preferences *prefs = _prefsOrNull()) {
        try {
            // A failure on the device is reported but does not stop the row save below; the two
            // copies are written independently.
            setting_table::writeLocalMirror(_settings, *prefs);
        } catch (const std::exception &error) {
            _reportError(QStringLiteral("saving theme preferences to prefs"), error);
        }
    }
    co_await _rowSaves->save(RowSaveQueue::Scope::All);
}

QCoro::Task<> AppState::_persistLanguage()
{
    if (Preferences *prefs = _prefsOrNull()) {
        try {
            // Writes just the language key, and the Language scope below likewise limits the row
            // save to that one column.
            prefs->setString(kLanguageKey, _settings.language);
        } catch (const std::exception &error) {
            _reportError(QStringLiteral("saving language to prefs"), error);
        }
    }
    co_await _rowSaves->save(RowSaveQueue::Scope::Language);
}

// The one writer of the row, run by the save queue with the values of the moment.
QCoro::Task<> AppState::_saveSettingsRow(RowSaveQueue::Scope scope)
{
    SupabaseService *service = _service();
    // The queue may run this after the account has changed. Comparing the service's user with
    // _sessionUserId keeps one user's settings out of another user's row.
    if (!service || !_mayWritePreferencesRow() || signedInUserId(*service) != _sessionUserId)
        co_return;
    QJsonObject columns;
    if (scope == RowSaveQueue::Scope::All) {
        columns = setting_table::columns(_settings);
        columns.insert(QStringLiteral("note_folders"), QJsonArray::fromStringList(_customFolders));
        // An unknown zone leaves the stored one as it is.
        if (const std::optional<QString> zone = local_timezone_stub::localIanaTimeZone())
            columns.insert(QStringLiteral("time_zone"), *zone);
        // The column receives the complete map, so a title removed from _groupTitles is also
        // missing from the object that is sent.
        QJsonObject titles;
        for (auto it = _groupTitles.cbegin(); it != _groupTitles.cend(); ++it)
            titles.insert(it.key(), it.value());
        columns.insert(QStringLiteral("group_titles"), titles);
    } else {
        columns.insert(QStringLiteral("language"), _settings.language);
    }
    // The state can be destroyed while the request is under way. After the co_await no member may
    // be touched until self and _isDisposed have been checked.
    QPointer<AppState> self(this);
    const Result<void> saved = co_await service->saveUserPreferences(columns);
    if (!self || self->_isDisposed)
        co_return;
    if (!saved) {
        // Just the full save shows the user the settings message; a failed language save is
        // reported without a text key.
        if (scope == RowSaveQueue::Scope::All)
            _reportError(QStringLiteral("syncing preferences to Supabase"), saved.error().text,
                         kSavingSettingsKey);
        else
            _reportError(QStringLiteral("syncing language to Supabase"), saved.error().text);
        co_return;
    }
    // Withdraws only the message of an earlier failed settings save. An error from elsewhere stays
    // visible although this save succeeded.
    if (_messages->lastError() == kSavingSettingsKey) {
        _lastError(std::nullopt);
        _notify(StateAspect::Messages);
    }
}

void AppState::toggleLanguage()
{
    // Any language other than "de" switches to "de", so the toggle leads to a known value whatever
    // was stored.
    setLanguage(_settings.language == QLatin1String("de") ? QStringLiteral("en")
                                                          : QStringLiteral("de"));
}

void AppState::setEnableCalendar(bool enabled)
{
    _settings.enableCalendar = enabled;
    // The accounts aspects are announced too, so views that depend on the calendar switch refresh
    // along with the feature list.
    _notify(StateAspect::Features | state_aspects::accounts);
    _saveThemePreferences();
}

void AppState::setEnableEmail(bool enabled)
{
    _settings.enableEmail = enabled;
    _notify(StateAspect::Features | StateAspect::Mail);
    _saveThemePreferences();
}

void AppState::setEnableNotesStudio(bool enabled)
{
    _settings.enableNotesStudio = enabled;
    _notify(StateAspect::Features);
    _saveThemePreferences();
}

void AppState::setEmailTaskReminders(bool enabled)
{
    // An unchanged value ends here, which spares listeners a refresh and the row a write.
    if (enabled == _settings.emailTaskReminders)
        return;
    _settings.emailTaskReminders = enabled;
    _notify(StateAspect::Features);
    _saveThemePreferences();
}

void AppState::setEmailOverdueDigest(bool enabled)
{
    if (enabled == _settings.emailOverdueDigest)
        return;
    _settings.emailOverdueDigest = enabled;
    _notify(StateAspect::Features);
    _saveThemePreferences();
}

void AppState::setEmailNotifyHour(int hour)
{
    // Clamped before the comparison: 30 becomes 23, and if 23 is already held, nothing is
    // announced or saved.
    hour = std::clamp(hour, 0, 23);
    if (hour == _settings.emailNotifyHour)
        return;
    _settings.emailNotifyHour = hour;
    _notify(StateAspect::Features);
    _saveThemePreferences();
}

void AppState::setCountTentativeMeetings(bool count)
{
    if (count == _settings.countTentativeMeetings)
        return;
    _settings.countTentativeMeetings = count;
    // Dropped before the notification, because listeners may read the derived values at once and
    // would otherwise get results counted under the old rule.
    _invalidateNodeDerived();
    _notify(StateAspect::Features | StateAspect::Capacity);
    _saveThemePreferences();
}
