#pragma once

#include "settings/user_table/user_settings.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QRgb>
#include <QString>

#include <optional>
#include <span>
#include <variant>

class Preferences;

// The one table of the user's settings: which field, under which device key and row column,
// within which limits, starting at which value. The row applier, the device mirror and the
// setters all read it, so a setting is described once.
namespace setting_table {

using Field = std::variant<bool UserSettings::*, int UserSettings::*, double UserSettings::*,
                           QString UserSettings::*, QRgb UserSettings::*,
                           std::optional<QRgb> UserSettings::*>;
using Value = std::variant<bool, int, double, QString, QRgb, std::optional<QRgb>>;

struct Range
{
    double min;
    double max;
};

struct Setting
{
    const char *name; // the field's name on AppState
    Field field;
    const char *localKey; // nullptr: kept only on the row
    const char *column;   // of "user_preferences"
    std::optional<Range> clamp;
    Value defaultValue;
    // The language is stored on its own (its own device key and row write) and applied by the
    // sign-up rule; the mirror and the generic row reading leave it out.
    bool ownPersistence = false;
};

// In the order of the row's columns.
std::span<const Setting> settings();
const Setting *byColumn(const QString &column);
const Setting *byName(const QString &name);

// Clamps a number to the row's range (whole-number fields drop the fraction first).
double clamped(const Setting &setting, double value);

// The value of the setting as a row column: bool, number, text; a colour as its ARGB integer,
// a missing colour as null.
QJsonValue columnValue(const UserSettings &values, const Setting &setting);
// Every column of the table (the language included), for a row upsert.
QJsonObject columns(const UserSettings &values);

// Writes the device mirror of every setting that has a local key, but the language, in table
// order; a missing colour removes its key.
void writeLocalMirror(const UserSettings &values, Preferences &prefs);

} // namespace setting_table
