#pragma once

#include "settings/user_table/user_settings.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// What the user's preferences row (or its absence) changes when a load reads it. Pure: the
// state applies the outcome, loads the font, stores titles and writes the mirror itself.
struct PreferenceRowOutcome
{
    UserSettings settings;
    // Set only when the row or the sign-up metadata gives one.
    std::optional<QString> displayName;
    std::optional<QString> avatarPath;
    // A new account's sign-up language that the row does not hold yet, or the program's
    // language for an account that holds none at all: the row's "language" must be set to it.
    std::optional<QString> languageToStore;
    // Replaces the note folders.
    std::optional<QStringList> noteFolders;
    // Group id and title, in the row's order.
    QList<QPair<QString, QString>> groupTitles;
    // The row names a font family, which must be loaded before the theme is built.
    bool fontNamed = false;
};

class PreferenceRowApplier
{
public:
    // row: the user's row, none when there is none. metadata: the session user's metadata.
    // foldersBelongHere: the workspace being loaded is the one the row's folder list is kept
    // for (the personal one).
    static PreferenceRowOutcome apply(const std::optional<QJsonObject> &row,
                                      const QJsonObject &metadata, const UserSettings &current,
                                      bool foldersBelongHere);

    // A JSON value as text the way the row's lists and maps are read: texts as they are,
    // numbers and flags written out, null as empty.
    static QString textForm(const QJsonValue &value);
};
