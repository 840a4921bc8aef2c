/*
 * Turns a language code into a Translator and back; whatever is not "en", even "en-GB" or "fr",
 * becomes German.
 */
#include "translator.h"

Translator Translator::forCode(const QString &languageCode)
{
    return Translator(languageCode.compare(QStringLiteral("en"), Qt::CaseInsensitive) != 0);
}

QString Translator::languageCode() const
{
    return _german ? QStringLiteral("de") : QStringLiteral("en");
}

QLocale Translator::locale() const
{
    return _german ? QLocale(QLocale::German, QLocale::Germany)
                   : QLocale(QLocale::English, QLocale::UnitedKingdom);
}
