/*
 * Turns a section name into an address on the feedback board and brings that page up. The calling
 * widget decides the way: while it is visible the page opens in the in-program web view, otherwise
 * the opener hands it to the browser.
 */
#include "help/user_jot_service.h"

#include "help/desktop_web_view_dialog.h"
#include "look/ui_log.h"
#include "outside/outside_addresses.h"
#include "urls/url_opener.h"

#include <QUrl>
#include <QWidget>

QString UserJotService::pathFor(const QString &section)
{
    // The match is exact and case-sensitive, so "feedback", an empty name and "Roadmap" all end at
    // the board's root.
    if (section == QLatin1String("roadmap"))
        return QStringLiteral("/roadmap");
    if (section == QLatin1String("updates"))
        return QStringLiteral("/updates");
    return QStringLiteral("/");
}

QString UserJotService::pageUrl(const QString &section)
{
    return OutsideAddresses::current().feedbackUrl + pathFor(section);
}

QCoro::Task<> UserJotService::open(QString section, QWidget *context, UrlOpener *opener,
                                   QString title)
{
    // The page is awaited, and the widget may be deleted meanwhile; the guarded pointer then turns
    // null instead of dangling.
    QPointer<QWidget> shown(context);
    co_await openPublicPage(section, shown, opener, title);
}

QCoro::Task<bool> UserJotService::openPublicPage(QString section, QPointer<QWidget> context,
                                                 UrlOpener *opener, QString title)
{
    const QString url = pageUrl(section);
    if (context && context->isVisible()) {
        co_await desktop_web_view_dialog::showDesktopWebView(context.data(), opener, title, url);
        co_return true;
    }
    // A null opener fails this test too, and the log line below tells the two cases apart.
    if (opener && opener->openExternal(QUrl(url)))
        co_return true;
    const QString error = opener ? QStringLiteral("the browser did not take the address")
                                 : QStringLiteral("no opener");
    qCWarning(lcUi).noquote() << QStringLiteral("UserJotService: could not open ") + section +
                                     QStringLiteral(": ") + error;
    co_return false;
}
