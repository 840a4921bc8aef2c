/*
 * Holds one table that ties each setting to its field, device key, row column, limits and default,
 * and the functions that work from it. Reading and writing go through std::visit on the member
 * pointer, so the field's type chooses the conversion. columns() builds the upload from every
 * entry, while writeLocalMirror() leaves out those without a device key or with persistence of
 * their own. UserSettings::defaults() fills a fresh set from the same entries.
 */
#include "settings/user_table/setting_table.h"

#include "preferences/preferences.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace setting_table {

namespace {

using S = UserSettings;
// Fits hours at which something begins. The end of work has its own range of 1 to 24, so a day can
// last until midnight.
constexpr Range hourOfDay{0, 23};

// Each default must have exactly the type of its field, since defaults() fetches it by that type:
// uiScale needs 1.0, not 1, and a colour needs QRgb. The value after the limits is the default; a
// further true, as for the language, marks ownPersistence. A null device key keeps a setting off
// the device.
const Setting kTable[] = {
    {"isDark", &S::isDark, "theme_dark", "is_dark", {}, false},
    {"themePreset", &S::themePreset, "theme_preset", "theme_preset", {}, QStringLiteral("ocean")},
    {"primaryColor",
     &S::primaryColor,
     "theme_primary_color",
     "primary_color",
     {},
     QRgb(0xFF0284C7)},
    {"fontFamily", &S::fontFamily, "theme_font_family", "font_family", {}, QStringLiteral("Inter")},
    {"bgStyle", &S::bgStyle, "theme_bg_style", "bg_style", {}, QStringLiteral("default")},
    {"uiScale", &S::uiScale, "theme_ui_scale", "ui_scale", Range{0.8, 1.4}, 1.0},
    {"glowStopsCount", &S::glowStopsCount, "theme_glow_count", "glow_stops_count", Range{0, 3}, 1},
    {"glowColor1", &S::glowColor1, "theme_glow_c1", "glow_c1", {}, std::optional<QRgb>()},
    {"glowColor2", &S::glowColor2, "theme_glow_c2", "glow_c2", {}, std::optional<QRgb>()},
    {"glowColor3", &S::glowColor3, "theme_glow_c3", "glow_c3", {}, std::optional<QRgb>()},
    {"language", &S::language, "app_language", "language", {}, QStringLiteral("de"), true},
    {"enableCalendar", &S::enableCalendar, "feature_enable_calendar", "enable_calendar", {}, true},
    {"enableEmail", &S::enableEmail, "feature_enable_email", "enable_email", {}, true},
    {"enableNotesStudio",
     &S::enableNotesStudio,
     "feature_enable_notes",
     "enable_notes_studio",
     {},
     true},
    {"workDayMinutes", &S::workDayMinutes, "work_day_minutes", "work_day_minutes", {}, 600},
    {"userWorkStartHour", &S::userWorkStartHour, "work_start_hour", "work_start_hour", hourOfDay,
     8},
    {"userWorkEndHour", &S::userWorkEndHour, "work_end_hour", "work_end_hour", Range{1, 24}, 18},
    {"capacityOutlineEnabled",
     &S::capacityOutlineEnabled,
     "show_today_capacity_outline",
     "show_today_capacity_outline",
     {},
     true},
    {"countTentativeMeetings",
     &S::countTentativeMeetings,
     "count_tentative_meetings",
     "count_tentative_meetings",
     {},
     true},
    {"emailTaskReminders", &S::emailTaskReminders, nullptr, "email_task_reminders", {}, true},
    {"emailOverdueDigest", &S::emailOverdueDigest, nullptr, "email_overdue_digest", {}, false},
    {"emailNotifyHour", &S::emailNotifyHour, nullptr, "email_notify_hour", hourOfDay, 7},
};

} // namespace

// A view of the static table, entries without a device key included; callers filter for
// themselves.
std::span<const Setting> settings()
{
    return kTable;
}

// Exact, case-sensitive match. The pointer leads into the static table, so it stays valid and must
// not be deleted; an unknown column gives null.
const Setting *byColumn(const QString &column)
{
    for (const Setting &setting : kTable) {
        if (column == QLatin1String(setting.column))
            return &setting;
    }
    return nullptr;
}

// Searches the program's own names, which can differ from the columns: "isDark" is found here,
// "is_dark" by byColumn().
const Setting *byName(const QString &name)
{
    for (const Setting &setting : kTable) {
        if (name == QLatin1String(setting.name))
            return &setting;
    }
    return nullptr;
}

double clamped(const Setting &setting, double value)
{
    // Whole-number settings lose their fraction before the limits apply: an end hour of 0.9
    // becomes 0 and is then raised to 1. The ui scale is a double and keeps its fraction, so 1.25
    // stays 1.25.
    if (std::holds_alternative<int UserSettings::*>(setting.field))
        value = std::trunc(value);
    if (setting.clamp)
        value = std::clamp(value, setting.clamp->min, setting.clamp->max);
    return value;
}

QJsonValue columnValue(const UserSettings &values, const Setting &setting)
{
    return std::visit(
        [&values](auto member) -> QJsonValue {
            const auto &value = values.*member;
            using T = std::decay_t<decltype(value)>;
            // An unset colour is sent as an explicit null rather than left out, so that reading
            // the row back clears the field. Set colours are widened to 64 bits, which keeps them
            // positive.
            if constexpr (std::is_same_v<T, std::optional<QRgb>>)
                return value ? QJsonValue(qint64(*value)) : QJsonValue(QJsonValue::Null);
            else if constexpr (std::is_same_v<T, QRgb>)
                return QJsonValue(qint64(value));
            else
                return QJsonValue(value);
        },
        setting.field);
}

QJsonObject columns(const UserSettings &values)
{
    QJsonObject row;
    for (const Setting &setting : kTable)
        row.insert(QLatin1String(setting.column), columnValue(values, setting));
    return row;
}

void writeLocalMirror(const UserSettings &values, Preferences &prefs)
{
    for (const Setting &setting : kTable) {
        // The language is written by its own save, and the mail settings have no key on the
        // device.
        if (!setting.localKey || setting.ownPersistence)
            continue;
        const QString key = QLatin1String(setting.localKey);
        std::visit(
            [&](auto member) {
                const auto &value = values.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::optional<QRgb>>) {
                    // Removing the key is how "no colour" is stored: the reader leaves a field
                    // alone when its key is missing, and the default for the glow colours is
                    // unset. Keeping the old key would bring the former colour back at the next
                    // start.
                    if (value)
                        prefs.setInt(key, qint64(*value));
                    else
                        prefs.remove(key);
                } else if constexpr (std::is_same_v<T, bool>) {
                    prefs.setBool(key, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    prefs.setDouble(key, value);
                } else if constexpr (std::is_same_v<T, QString>) {
                    prefs.setString(key, value);
                } else {
                    // Takes whole numbers and plain colours. A colour is stored as a positive
                    // 64-bit value, which the reader cuts back to 32 bits.
                    prefs.setInt(key, qint64(value));
                }
            },
            setting.field);
    }
}

} // namespace setting_table

UserSettings UserSettings::defaults()
{
    UserSettings values;
    for (const setting_table::Setting &setting : setting_table::settings()) {
        std::visit(
            [&values, &setting](auto member) {
                using T = std::decay_t<decltype(values.*member)>;
                // std::get throws std::bad_variant_access if the table's default has another type
                // than the field. Such a mismatch compiles and shows up only when the defaults are
                // built, which SettingsStore does on construction.
                values.*member = std::get<T>(setting.defaultValue);
            },
            setting.field);
    }
    return values;
}
