#include "theme/font_manager.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QResource>

Q_LOGGING_CATEGORY(lcFonts, "wexo.ui.fonts")

namespace {

struct LoadedFonts
{
    QHash<QString, QString> reported; // family -> family name Qt gives it
    QHash<QString, int> loads;
};

LoadedFonts &loaded()
{
    static LoadedFonts fonts;
    return fonts;
}

QStringList filesOf(const QString &stem)
{
    QStringList files;
    for (const char *weight : {"400", "500", "600", "700"})
        files
            << QStringLiteral(":/fonts/%1-latin-%2-normal.woff2").arg(stem, QLatin1String(weight));
    return files;
}

// The font file as the program carries it: the font database keeps what it is given for as long
// as the program runs, so a file stored as it is (a font is compressed already) is lent rather
// than copied.
QByteArray resourceData(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       qsizetype(resource.size()));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

const QList<QPair<QString, QStringList>> &FontManager::fontAssetMap()
{
    static const QList<QPair<QString, QStringList>> map = {
        {QStringLiteral("Inter"), filesOf(QStringLiteral("inter"))},
        {QStringLiteral("Plus Jakarta Sans"), filesOf(QStringLiteral("plus-jakarta-sans"))},
        {QStringLiteral("Poppins"), filesOf(QStringLiteral("poppins"))},
        {QStringLiteral("Outfit"), filesOf(QStringLiteral("outfit"))},
        {QStringLiteral("Roboto"), filesOf(QStringLiteral("roboto"))},
        {QStringLiteral("Lora"), filesOf(QStringLiteral("lora"))},
        {QStringLiteral("JetBrains Mono"), filesOf(QStringLiteral("jetbrains-mono"))},
    };
    return map;
}

void FontManager::ensureFontLoaded(const QString &family)
{
    // The font database exists only in a GUI application; without one (the state's logic under
    // test, tools) there is nothing to load into, and a later call in a GUI tries again.
    if (isLoaded(family) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const auto &map = fontAssetMap();
    const auto entry = std::find_if(map.begin(), map.end(),
                                    [&](const auto &pair) { return pair.first == family; });
    if (entry == map.end())
        return;
    ++loaded().loads[family];
    QString reported;
    for (const QString &path : entry->second) {
        const QByteArray data = resourceData(path);
        if (data.isEmpty()) {
            qCDebug(lcFonts).noquote()
                << "Error loading font" << family + ":" << path << "is missing";
            return;
        }
        const int id = QFontDatabase::addApplicationFontFromData(data);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            qCDebug(lcFonts).noquote()
                << "Error loading font" << family + ":" << path << "was refused";
            return;
        }
        reported = families.first();
    }
    loaded().reported.insert(family, reported);
}

void FontManager::preloadAllFonts()
{
    for (const auto &entry : fontAssetMap())
        ensureFontLoaded(entry.first);
}

bool FontManager::isLoaded(const QString &family)
{
    return loaded().reported.contains(family);
}

QString FontManager::reportedFamily(const QString &family)
{
    return loaded().reported.value(family, family);
}

int FontManager::loadCount(const QString &family)
{
    return loaded().loads.value(family);
}
