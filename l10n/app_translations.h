#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <exception>

// The text catalogue: a German and an English text for every key, with "{name}" placeholders.
// Built once on the first lookup from the compiled-in catalogue and read-only afterwards.
class AppTranslations
{
public:
    // Placeholder values in the caller's order; a null QVariant prints as "null".
    using Args = QList<QPair<QString, QVariant>>;

    AppTranslations() = delete;

    // English only for the bare code "en" in any case; anything else is German.
    // An unknown key (or one whose texts are not written yet) comes back as itself.
    static QString get(const QString &key, const QString &languageCode);

    // Looks the key up and fills its placeholders, each from the first entry of its name; text
    // that came from a value is never filled again. A placeholder without a value stays visible.
    static QString t(const QString &key, bool german, const Args &args = {});

    // The key carried by an error: its text with one leading "Exception: " removed.
    static QString errorKey(const QString &errorText);
    static QString errorKey(const std::exception &error);

    // Whether the catalogue has texts for the key.
    static bool contains(const QString &key);

    // Every key of the catalogue, in catalogue order, including keys whose texts are missing.
    static QStringList keys();

    // Keys the catalogue lists whose texts have not been written yet.
    static QStringList missingKeys();

    // How many times the table was built (once per process); for tests.
    static int buildCount();

    // Standard text form of a placeholder value.
    static QString valueText(const QVariant &value);
};
