/*
 * Hands out references to two shared objects created on the first call; a locale is reduced to its
 * language, so de_AT also gets German.
 */
#include "app_material_localizations_delegate.h"

#include "german_material_localizations.h"

const MaterialLocalizations &AppMaterialLocalizationsDelegate::load(const QString &languageCode)
{
    static const GermanMaterialLocalizations german;
    static const MaterialLocalizations english;
    if (languageCode == QLatin1String("de"))
        return german;
    return english;
}

const MaterialLocalizations &AppMaterialLocalizationsDelegate::load(const QLocale &locale)
{
    return load(QLocale::languageToCode(locale.language()));
}
