#pragma once

#include "caldav/dav_multistatus.h"
#include "outbound/curl_http.h"

#include <QDateTime>
#include <QUrl>

namespace wexo::server {

// A CalDAV client for one account: finds the user's event calendars (the given address, else
// the well-known one, then principal and calendar home) and asks each for the objects in a
// time range, all over one connection where the server keeps it open. Throws OutboundError with
// the key the user sees.
class CaldavClient
{
public:
    struct Calendar
    {
        QUrl url;
        QString name;
    };
    struct Resource
    {
        QUrl url;
        QByteArray data;
    };

    CaldavClient(const QUrl &server, const QString &username, const QString &password,
                 const OutboundOptions &options, QDeadlineTimer deadline);

    QList<Calendar> discover();
    QList<Resource> eventsBetween(const Calendar &calendar, const QDateTime &start,
                                  const QDateTime &end);
    // The user's own addresses as the server lists them, plus the username.
    QStringList userAddresses() const { return _addresses; }

private:
    QList<DavResource> request(const QByteArray &method, const QUrl &url, int depth,
                               const QByteArray &body, QUrl *answeredFrom = nullptr);

    QUrl _server;
    CurlHttp _http;
    QStringList _addresses;
};

} // namespace wexo::server
