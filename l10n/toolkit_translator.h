#pragma once

#include <QString>

class QCoreApplication;

// Qt's own translation of its standard texts (dialog buttons, the context menu of text fields),
// loaded from the system's Qt translations while the interface language is German.
class ToolkitTranslator
{
public:
    ToolkitTranslator() = delete;

    // Installs the German translator on the application for "de" and removes it for any other
    // code; calling it again with the same language changes nothing. Answers whether the German
    // translator is installed afterwards (false also when the translation file is missing).
    static bool install(QCoreApplication *app, const QString &languageCode);
};
