/*
 * Switches Qt's German catalogue on and off, using the application's child named kObjectName as
 * the only record of whether it is on, so repeated calls never stack translators.
 */
#include "toolkit_translator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString kObjectName = QStringLiteral("wexo_toolkit_translator");

} // namespace

bool ToolkitTranslator::install(QCoreApplication *app, const QString &languageCode)
{
    auto *current = app->findChild<QTranslator *>(kObjectName, Qt::FindDirectChildrenOnly);
    const bool german = languageCode == QLatin1String("de");
    if (!german) {
        if (current) {
            QCoreApplication::removeTranslator(current);
            delete current;
        }
        return false;
    }
    if (current)
        return true;

    auto *translator = new QTranslator(app);
    translator->setObjectName(kObjectName);
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's German translation (qtbase_de.qm) not found; standard texts stay English");
        // The named child has to go, or the next call would find it and answer true with nothing
        // loaded.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
