#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace wexo::server {

// The apps an operator registered with Google and Microsoft, and the feedback service's
// identity secret. Nothing is built in: without a client id and secret a provider is off.
// The endpoints default to the providers' public ones and may point elsewhere (a proxy, a
// test double); they must be https, except on loopback.
struct GoogleOptions
{
    QString clientId;
    QString clientSecret;
    QUrl authUrl{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
    QUrl tokenUrl{QStringLiteral("https://oauth2.googleapis.com/token")};
    QUrl userinfoUrl{QStringLiteral("https://openidconnect.googleapis.com/v1/userinfo")};
    QUrl calendarUrl{QStringLiteral("https://www.googleapis.com/calendar/v3")};
    QUrl revokeUrl{QStringLiteral("https://oauth2.googleapis.com/revoke")};

    bool configured() const { return !clientId.isEmpty() && !clientSecret.isEmpty(); }
};

struct M365Options
{
    QString clientId;
    QString clientSecret;
    // The identity platform's v2.0 endpoints live under this: "/authorize" and "/token".
    QUrl authorityUrl{QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0")};
    QUrl graphUrl{QStringLiteral("https://graph.microsoft.com/v1.0")};

    bool configured() const { return !clientId.isEmpty() && !clientSecret.isEmpty(); }
};

struct UserjotOptions
{
    QString projectId;
    QByteArray secret;

    bool configured() const { return !projectId.isEmpty() && !secret.isEmpty(); }
};

struct ConnectionOptions
{
    GoogleOptions google;
    M365Options m365;
    UserjotOptions userjot;
    // Where browsers reach this server, for the providers' return addresses; empty: the
    // address the server listens on.
    QUrl publicUrl;

    // https with a host, or plain http to the machine itself.
    static bool endpointAllowed(const QUrl &url);
};

} // namespace wexo::server
