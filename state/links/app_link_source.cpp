/*
 * Keeps the launch link for whoever asks, as often as they ask, and turns later link texts into
 * signals.
 */
#include "links/app_link_source.h"

AppLinkSource::AppLinkSource(std::optional<QUrl> launchLink, QObject *parent)
    : DeepLinkSource(parent)
    , _launchLink(std::move(launchLink))
{}

QCoro::Task<std::optional<QUrl>> AppLinkSource::initialLink()
{
    std::optional<QUrl> link = _launchLink;
    co_return link;
}

void AppLinkSource::deliver(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    // A text such as "notes/1" is a valid relative URL, so a missing scheme is checked separately.
    if (!url.isValid() || url.scheme().isEmpty()) {
        emit streamError(QStringLiteral("unreadable link: ") + link);
        return;
    }
    emit linkReceived(url);
}
