/*
 * Finds out whether a notice can be seen and in which language, then builds it without showing it.
 * The functions share no state and read the file directly, so they work before the shared
 * preferences exist.
 */
#include "entry/second_start_notice.h"

#include "app_translations.h"
#include "preferences/preferences.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace second_start_notice {

bool hasDisplay()
{
    // The name is empty until the application object exists, and an empty name would count as a
    // display.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool programIsGerman(const QString &preferencesFile)
{
    // Read only: a missing file is not made here.
    if (!QFileInfo::exists(preferencesFile))
        return true;
    const Preferences prefs(preferencesFile);
    const QString language = prefs.getString(QStringLiteral("app_language")).value_or(QString());
    // Nothing stored gives German, "de" gives German, and any other value, such as "en", gives
    // English.
    return language.isEmpty() || language == QLatin1String("de");
}

std::unique_ptr<QMessageBox> make(bool german, int seconds)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Warning, QStringLiteral("Wexo"),
        AppTranslations::t(QStringLiteral("app_second_start_no_answer"), german,
                           {{QStringLiteral("seconds"), seconds}}),
        QMessageBox::Close);
    box->setObjectName(QStringLiteral("secondStartNotice"));
    box->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace second_start_notice
