#pragma once

#include "material_localizations.h"

#include <QLocale>
#include <QString>

// Picks the localization of the standard controls for the interface language: German for the
// language code "de", the English default for every other code and for none.
class AppMaterialLocalizationsDelegate
{
public:
    AppMaterialLocalizationsDelegate() = delete;

    // The objects are stateless and live for the whole program.
    static const MaterialLocalizations &load(const QString &languageCode);
    static const MaterialLocalizations &load(const QLocale &locale);
};
