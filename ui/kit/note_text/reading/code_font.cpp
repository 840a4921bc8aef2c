/*
 * Names the family for code; loading is requested before isLoaded decides between the bundled
 * family and the system's.
 */
#include "note_text/reading/code_font.h"

#include "theme/font_manager.h"

#include <QFontDatabase>

QString codeFontFamily()
{
    const QString family = QStringLiteral("JetBrains Mono");
    FontManager::ensureFontLoaded(family);
    if (FontManager::isLoaded(family))
        return FontManager::reportedFamily(family);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}
