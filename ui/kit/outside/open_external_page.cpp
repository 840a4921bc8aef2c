#include "outside/open_external_page.h"

#include "look/ui_log.h"
#include "urls/url_opener.h"

#include <QDebug>
#include <QUrl>

bool openExternalPage(UrlOpener *opener, const QString &address, bool sameTab)
{
    Q_UNUSED(sameTab); // a window name means nothing to the desktop's handler
    const QUrl url(address, QUrl::StrictMode);
    QString error;
    if (!url.isValid() || url.scheme().isEmpty())
        error = url.isValid() ? QStringLiteral("no scheme") : url.errorString();
    else if (!opener || !opener->openExternal(url))
        error = QStringLiteral("the page could not be opened");
    if (error.isEmpty())
        return true;
    qCDebug(lcUi).noquote() << QStringLiteral("Could not open %1: %2").arg(address, error);
    return false;
}
