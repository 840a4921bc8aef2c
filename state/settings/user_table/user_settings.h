#pragma once

#include <QRgb>
#include <QString>

#include <optional>

// The user's settings as AppState holds them. The defaults, local keys, row columns and limits
// live in setting_table.h; UserSettings::defaults() is the only way to a fresh set.
// Colours are 32-bit ARGB; hours are whole local hours.
struct UserSettings
{
    QString language;
    bool isDark = false;
    QString themePreset;
    QRgb primaryColor = 0;
    QString fontFamily;
    QString bgStyle;
    double uiScale = 1.0;
    int glowStopsCount = 0;
    std::optional<QRgb> glowColor1;
    std::optional<QRgb> glowColor2;
    std::optional<QRgb> glowColor3;
    bool enableCalendar = false;
    bool enableEmail = false;
    bool enableNotesStudio = false;
    int workDayMinutes = 0;
    int userWorkStartHour = 0;
    int userWorkEndHour = 0;
    bool capacityOutlineEnabled = false;
    bool countTentativeMeetings = false;
    bool emailTaskReminders = false;
    bool emailOverdueDigest = false;
    int emailNotifyHour = 0;

    // Every field at the default of its table row.
    static UserSettings defaults();

    bool operator==(const UserSettings &) const = default;
};
