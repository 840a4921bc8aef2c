/*
 * Parses an address strictly, asks refusal() for an objection and only then calls the opener. A
 * failure ends in one debug line from logNotOpened(), whichever step it came from.
 * openExternalPage() gives the outcome as its result, openExternalPageThen() through its callback.
 */
#include "outside/open_external_page.h"

#include "look/ui_log.h"
#include "urls/url_opener.h"

#include <QDebug>
#include <QUrl>

namespace {

// Why the address cannot be handed to the opener; empty when it can.
QString refusal(UrlOpener *opener, const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return url.isValid() ? QStringLiteral("no scheme") : url.errorString();
    // Tested last, so a missing opener is named only for an address that passed the tests above.
    return opener ? QString() : QStringLiteral("no opener");
}

void logNotOpened(const QString &address, const QString &error)
{
    qCDebug(lcUi).noquote() << QStringLiteral("Could not open %1: %2").arg(address, error);
}

} // namespace

bool openExternalPage(UrlOpener *opener, const QString &address, bool sameTab)
{
    Q_UNUSED(sameTab); // a window name means nothing to the desktop's handler
    const QUrl url(address, QUrl::StrictMode);
    QString error = refusal(opener, url);
    if (error.isEmpty() && !opener->openExternal(url))
        error = QStringLiteral("the page could not be opened");
    if (error.isEmpty())
        return true;
    logNotOpened(address, error);
    return false;
}

void openExternalPageThen(UrlOpener *opener, const QString &address,
                          std::function<void(bool opened)> opened)
{
    const QUrl url(address, QUrl::StrictMode);
    if (const QString error = refusal(opener, url); !error.isEmpty()) {
        logNotOpened(address, error);
        // A refusal calls back before this function returns, so the caller must be ready for it at
        // once.
        opened(false);
        return;
    }
    // The closure owns its copy of the address and the callback, so it still works if the answer
    // comes after this function has returned.
    opener->openExternalThen(url, [address, opened = std::move(opened)](bool done) {
        if (!done)
            logNotOpened(address, QStringLiteral("the page could not be opened"));
        opened(done);
    });
}
