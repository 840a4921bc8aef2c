#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The font families that come with the program, loaded from the ":/fonts" resource on demand,
// each at most once per run. Each family has four files (weights 400 to 700). Used on the UI
// thread only.
class FontManager
{
public:
    FontManager() = delete;

    // Family name and its resource files, in the order the settings offer them.
    static const QList<QPair<QString, QStringList>> &fontAssetMap();

    // Loads the family's files unless it is already loaded; a family not in the map changes
    // nothing. A failure writes "Error loading font <family>: <reason>" to the debug log and
    // leaves the family unmarked, so a later call tries again.
    static void ensureFontLoaded(const QString &family);
    static void preloadAllFonts();

    static bool isLoaded(const QString &family);
    // The family name the font database reports for a loaded family; the name itself otherwise.
    static QString reportedFamily(const QString &family);
    // How many times a family's files were handed to the font database in this run.
    static int loadCount(const QString &family);
};
