#pragma once

// Where one answer leads, as a browser that follows no redirect sees it: the Location header of
// a GET (empty when there is none). The connection flows' tests walk the provider's pages with it.

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace test_support {

inline QString redirectLocation(QNetworkAccessManager &browser, const QString &address)
{
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = browser.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    reply->deleteLater();
    return QString::fromUtf8(reply->rawHeader("Location"));
}

} // namespace test_support
