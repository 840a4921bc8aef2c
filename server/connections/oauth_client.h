#pragma once

#include "connections/provider_http.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace wexo::server {

// What a token endpoint gave: kept sealed in the vault as one JSON text per connection.
struct TokenSet
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    QString scope;
    QString idToken; // not kept

    QString sealedText() const;
    static std::optional<TokenSet> fromSealedText(const QString &text);
};

// One app's token endpoint: the code exchange with the PKCE verifier, and refreshes.
struct OAuthApp
{
    QUrl tokenUrl;
    QString clientId;
    QString clientSecret;
    QString redirectUri;
    // Sent with each grant when set (Microsoft's endpoint asks for it).
    QString scope;

    // Throws ProviderFailure with the provider's error code.
    TokenSet exchangeCode(ProviderHttp &http, const QString &code, const QString &verifier,
                          const QDateTime &now) const;
    // Throws ProviderFailure "reauth_required" when the provider refuses the refresh token.
    TokenSet refresh(ProviderHttp &http, const TokenSet &tokens, const QDateTime &now) const;
};

// Reads a provider API with a connection's tokens: an access token that has expired, or one
// the API refuses with 401, is refreshed once per session.
class AuthorizedSession
{
public:
    AuthorizedSession(ProviderHttp &http, OAuthApp app, TokenSet tokens, QDateTime now);

    // The JSON answer of a GET; a refusal throws ProviderFailure with the provider's code.
    QJsonObject get(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // The raw answer, for calls whose refusals mean something to the caller.
    HttpResponse send(HttpRequest request);

    bool refreshed() const { return _refreshed; }
    const TokenSet &tokens() const { return _tokens; }

private:
    void refresh();

    ProviderHttp &_http;
    OAuthApp _app;
    TokenSet _tokens;
    QDateTime _now;
    bool _refreshed = false;
};

// PKCE: a fresh verifier and its S256 challenge; and random single-use state values.
namespace pkce {
QString verifier();
QString challenge(const QString &verifier);
} // namespace pkce

} // namespace wexo::server
