#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class QWidget;
class UrlOpener;

// The feedback board's public pages: the board ("feedback"), the roadmap and what is new. They
// open inside the program in the web view over the window of the calling view, or in the browser
// when that view is no longer shown.
class UserJotService
{
public:
    UserJotService() = delete;

    // "roadmap" → "/roadmap", "updates" → "/updates", anything else → "/".
    static QString pathFor(const QString &section);
    // The configured board's address followed by the section's path.
    static QString pageUrl(const QString &section);

    static QCoro::Task<> open(QString section, QWidget *context, UrlOpener *opener, QString title);
    // True once the in-program page has closed or the browser took the address; false, with a log
    // line, when the browser could not be reached.
    static QCoro::Task<bool> openPublicPage(QString section, QPointer<QWidget> context,
                                            UrlOpener *opener, QString title);
};
