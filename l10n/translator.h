#pragma once

#include "app_translations.h"

#include <QLocale>
#include <QString>

// The texts of one language, as screens and their models look them up. The look provider hands
// out the current one (KitLook::translator()); a model is given one instead of the language.
class Translator
{
public:
    // German, the program's language before the settings say otherwise.
    Translator() = default;
    explicit Translator(bool german)
        : _german(german)
    {}
    static Translator german() { return Translator(true); }
    static Translator english() { return Translator(false); }
    // English only for the bare code "en" in any case, as the catalogue reads codes.
    static Translator forCode(const QString &languageCode);

    QString operator()(const QString &key, const AppTranslations::Args &args = {}) const
    {
        return AppTranslations::t(key, _german, args);
    }

    bool isGerman() const { return _german; }
    // "de" or "en".
    QString languageCode() const;
    // The locale dates and numbers are written in.
    QLocale locale() const;

    bool operator==(const Translator &) const = default;

private:
    bool _german = true;
};
