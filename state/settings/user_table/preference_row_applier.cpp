/*
 * Works out what a user's preferences row, or its absence, means for the program, without changing
 * any state itself. The result starts as a copy of the current settings; columns from the row are
 * then laid over it with the types and limits of the setting table. Name and picture come from the
 * row first and from the sign-up metadata second. The language is decided apart from the other
 * columns, because row, metadata and the age of the account all have a say. Folders and group
 * titles are turned into plain text at the end.
 */
#include "settings/user_table/preference_row_applier.h"

#include "settings/user_table/setting_table.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <type_traits>

namespace {

// An empty text counts as present. A row with an empty display_name therefore keeps the metadata
// from being asked.
std::optional<QString> presentText(const QJsonObject &map, const char *key)
{
    const QJsonValue value = map.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

bool isLanguage(const QString &code)
{
    return code == QLatin1String("de") || code == QLatin1String("en");
}

// One column onto its field. Absent or null leaves the field, but for colours, which it clears;
// a value of the wrong type counts as absent.
void applyColumn(UserSettings &values, const setting_table::Setting &setting,
                 const QJsonValue &value)
{
    std::visit(
        [&](auto member) {
            auto &field = values.*member;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::optional<QRgb>>) {
                // Assigned in both cases, unlike the other types: an unset glow colour is uploaded
                // as null, so null here means "no colour" and has to clear the field.
                field =
                    value.isDouble() ? std::optional<QRgb>(QRgb(value.toInteger())) : std::nullopt;
            } else if constexpr (std::is_same_v<T, bool>) {
                if (value.isBool())
                    field = value.toBool();
            } else if constexpr (std::is_same_v<T, QString>) {
                if (value.isString())
                    field = value.toString();
            } else if constexpr (std::is_same_v<T, QRgb>) {
                // An opaque colour exceeds a signed 32-bit int: 0xFF0284C7 is 4278355143.
                // toInteger() reads 64 bits, and the cast then keeps the colour's 32.
                if (value.isDouble())
                    field = QRgb(value.toInteger());
            } else if constexpr (std::is_same_v<T, int>) {
                // For email_notify_hour, 7.9 becomes 7 and 30 becomes 23.
                if (value.isDouble())
                    field = int(setting_table::clamped(setting, value.toDouble()));
            } else {
                if (value.isDouble())
                    field = setting_table::clamped(setting, value.toDouble());
            }
        },
        setting.field);
}

} // namespace

QString PreferenceRowApplier::textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers are written without a fraction or exponent: 3.0 gives "3", 2.5 gives
        // "2.5".
        return number == double(qint64(number)) ? QString::number(qint64(number))
                                                : QString::number(number);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

PreferenceRowOutcome PreferenceRowApplier::apply(const std::optional<QJsonObject> &row,
                                                 const QJsonObject &metadata,
                                                 const UserSettings &current,
                                                 bool foldersBelongHere)
{
    PreferenceRowOutcome outcome;
    outcome.settings = current;
    // Without a row the settings stay as they are, and only name, picture and possibly a language
    // to store are filled in.
    if (!row) {
        outcome.displayName = presentText(metadata, "display_name");
        if (!outcome.displayName)
            outcome.displayName = presentText(metadata, "name");
        outcome.avatarPath = presentText(metadata, "avatar_path");
        // An account that holds no language gets the one the program shows: the server writes
        // its mails (recovery, confirmation) in it.
        const std::optional<QString> signUpLanguage = presentText(metadata, "language");
        if (!signUpLanguage || !isLanguage(*signUpLanguage))
            outcome.languageToStore = current.language;
        return outcome;
    }

    outcome.displayName = presentText(*row, "display_name");
    // The first key that gives a text wins; once displayName is set, the remaining passes do
    // nothing.
    for (const char *key : {"display_name", "name", "full_name"}) {
        if (!outcome.displayName)
            outcome.displayName = presentText(metadata, key);
    }
    outcome.avatarPath = presentText(*row, "avatar_path");
    if (!outcome.avatarPath)
        outcome.avatarPath = presentText(metadata, "avatar_path");

    for (const setting_table::Setting &setting : setting_table::settings()) {
        // Skips the language, which is settled below with the metadata in view.
        if (setting.ownPersistence)
            continue;
        applyColumn(outcome.settings, setting, row->value(QLatin1String(setting.column)));
    }
    // Uses the same test as applyColumn, so the flag is set exactly when the row replaced the
    // font.
    outcome.fontNamed = row->value(QLatin1String("font_family")).isString();

    const std::optional<QString> signUpLanguage = presentText(metadata, "language");
    // A missing, null or false flag counts as a new account; only a real true ends that phase.
    const bool newAccount = row->value(QLatin1String("onboarding_demo_seeded")) != QJsonValue(true);
    const std::optional<QString> rowLanguage = presentText(*row, "language");
    // For a new account the sign-up language beats the row. With "en" at sign-up and "de" in the
    // row, the settings become "en" and "en" is to be stored; if the row already says "en",
    // nothing needs storing. Once the account is no longer new, a valid row language wins.
    if (signUpLanguage && isLanguage(*signUpLanguage) && newAccount) {
        outcome.settings.language = *signUpLanguage;
        if (rowLanguage != signUpLanguage)
            outcome.languageToStore = signUpLanguage;
    } else if (rowLanguage && isLanguage(*rowLanguage)) {
        outcome.settings.language = *rowLanguage;
    } else if (!signUpLanguage || !isLanguage(*signUpLanguage)) {
        // Neither source holds a usable code, so the current language stays and is passed on for
        // the row.
        outcome.languageToStore = outcome.settings.language;
    }

    const QJsonValue folders = row->value(QLatin1String("note_folders"));
    // An empty list leaves noteFolders unset, which the caller can tell apart from a replacement.
    if (foldersBelongHere && folders.isArray() && !folders.toArray().isEmpty()) {
        QStringList names;
        for (const QJsonValue &entry : folders.toArray())
            names.append(textForm(entry));
        outcome.noteFolders = names;
    }

    const QJsonValue titles = row->value(QLatin1String("group_titles"));
    if (titles.isObject()) {
        const QJsonObject map = titles.toObject();
        // QJsonObject iterates sorted by key, so the titles come out ordered by group id.
        for (auto it = map.begin(); it != map.end(); ++it)
            outcome.groupTitles.append({it.key(), textForm(it.value())});
    }
    return outcome;
}
