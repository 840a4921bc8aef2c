#pragma once

#include "icons/icon.h"
#include "translator.h"

#include <QColor>
#include <QString>

// The user menu's header, entries and avatar, from who is signed in.
struct HomeUserMenuModel
{
    // Shown when a signed-in user has no e-mail address.
    static constexpr const char *placeholderEmail = "user@example.com";

    struct Facts
    {
        bool guest = false;
        Translator texts;
        QString displayName;
        QString email;
        QString version;
        bool dark = false;
        bool grayscale = false;
    };

    QString name;
    QString secondLine;
    bool showsSecondLine = false;
    QString initial;
    // "create_account" for a guest, else "account".
    QString accountValue;
    Icon accountIcon = Icon::Person;
    QString accountLabel;
    QString signOutLabel;
    // Empty: no version line and no second separator.
    QString versionLine;
    // The initial drawn on the primary colour without a picture.
    QColor initialColour;

    static HomeUserMenuModel of(const Facts &facts);
    // The initial over a picture that failed to load.
    static QColor failedImageInitialColour() { return Qt::white; }
};
