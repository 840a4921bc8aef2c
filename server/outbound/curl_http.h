#pragma once

#include "outbound/http_client.h"

#include <QHostAddress>
#include <QSet>

typedef void CURL;
struct curl_slist;

namespace wexo::server {

// HTTPS to a user's server through libcurl: Basic or Digest authentication as the server asks,
// one connection kept open across the requests of one client, the system's trusted authorities
// and the configured one. The outbound rules hold as for every connection: each host is
// resolved and checked by the server itself and libcurl may only connect to those addresses;
// redirects are followed here, so that each target is checked again and the credentials go
// only to the host and port they were given for; answers are bounded in size and time.
// Throws OutboundError. Not shared between threads.
class CurlHttp
{
public:
    CurlHttp(const OutboundOptions &options, QDeadlineTimer deadline, const QUrl &credentialsFor,
             const QString &username, const QString &password);
    ~CurlHttp();
    CurlHttp(const CurlHttp &) = delete;
    CurlHttp &operator=(const CurlHttp &) = delete;

    HttpResponse send(HttpRequest request);

private:
    HttpResponse perform(const HttpRequest &request);
    void pin(const QUrl &url);

    const OutboundOptions &_options;
    QDeadlineTimer _deadline;
    QUrl _credentialsFor;
    QByteArray _username;
    QByteArray _password;
    CURL *_handle = nullptr;
    curl_slist *_resolve = nullptr;
    QSet<QString> _pinned;         // "host:port" given to libcurl with their checked addresses
    QSet<QHostAddress> _addresses; // every checked address; libcurl may connect to no other
};

} // namespace wexo::server
