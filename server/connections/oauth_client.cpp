/*
 * Trades an authorisation code or a refresh token for a TokenSet and sends API requests with it.
 * Both grants post a form to the token endpoint and end in readTokens, which turns the JSON answer
 * into tokens with an absolute expiry. AuthorizedSession holds one TokenSet and renews it through
 * OAuthApp::refresh; after its calls, refreshed() tells the owner whether tokens() differs from
 * the set it passed in. Failures travel as ProviderFailure with a reason word and an HTTP status,
 * 0 when no request was made.
 */
#include "connections/oauth_client.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <sodium.h>

namespace wexo::server {

namespace {

constexpr auto oauthBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// A token this close to its end is renewed before use, so it does not lapse on the way.
constexpr int expiryMarginSeconds = 60;

TokenSet readTokens(const QJsonObject &answer, const QDateTime &now)
{
    TokenSet tokens;
    tokens.accessToken = answer.value(u"access_token").toString();
    tokens.refreshToken = answer.value(u"refresh_token").toString();
    tokens.scope = answer.value(u"scope").toString();
    tokens.idToken = answer.value(u"id_token").toString();
    // Going through QVariant accepts the lifetime as a JSON number or as a numeric string; a
    // missing or unreadable value becomes 0 and falls back to one hour below.
    const qint64 lifetime = answer.value(u"expires_in").toVariant().toLongLong();
    tokens.expiresAt = now.addSecs(lifetime > 0 ? lifetime : 3600);
    if (tokens.accessToken.isEmpty())
        throw ProviderFailure{QStringLiteral("provider_bad_answer"), 200};
    return tokens;
}

} // namespace

QString TokenSet::sealedText() const
{
    // The expiry is kept as whole seconds since the epoch, the form fromSealedText reads back.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("access_token"), accessToken},
                                  {QStringLiteral("refresh_token"), refreshToken},
                                  {QStringLiteral("expires_at"), expiresAt.toSecsSinceEpoch()},
                                  {QStringLiteral("scope"), scope}})
            .toJson(QJsonDocument::Compact));
}

std::optional<TokenSet> TokenSet::fromSealedText(const QString &text)
{
    // Text that is not a JSON object parses to an empty object, so damaged input and "{}" both
    // give nothing.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    if (object.isEmpty())
        return std::nullopt;
    TokenSet tokens;
    tokens.accessToken = object.value(u"access_token").toString();
    tokens.refreshToken = object.value(u"refresh_token").toString();
    tokens.scope = object.value(u"scope").toString();
    // A missing expiry reads as 0, which is 1970, so the session renews such a token before its
    // first request.
    tokens.expiresAt = QDateTime::fromSecsSinceEpoch(
        object.value(u"expires_at").toVariant().toLongLong(), Qt::UTC);
    return tokens;
}

TokenSet OAuthApp::exchangeCode(ProviderHttp &http, const QString &code, const QString &verifier,
                                const QDateTime &now) const
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("code_verifier"), verifier);
    // OAuth requires the same redirect address here as in the authorisation request, or the
    // provider refuses the code.
    form.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    form.addQueryItem(QStringLiteral("client_id"), clientId);
    form.addQueryItem(QStringLiteral("client_secret"), clientSecret);
    if (!scope.isEmpty())
        form.addQueryItem(QStringLiteral("scope"), scope);
    const HttpResponse response = http.postForm(tokenUrl, form);
    if (response.status != 200)
        throw ProviderFailure{ProviderHttp::errorCode(response), response.status};
    return readTokens(ProviderHttp::object(response), now);
}

TokenSet OAuthApp::refresh(ProviderHttp &http, const TokenSet &tokens, const QDateTime &now) const
{
    // Without a refresh token there is nothing to send, so the user has to sign in again; status 0
    // marks that no request went out.
    if (tokens.refreshToken.isEmpty())
        throw ProviderFailure{QStringLiteral("reauth_required"), 0};
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), tokens.refreshToken);
    form.addQueryItem(QStringLiteral("client_id"), clientId);
    form.addQueryItem(QStringLiteral("client_secret"), clientSecret);
    if (!scope.isEmpty())
        form.addQueryItem(QStringLiteral("scope"), scope);
    const HttpResponse response = http.postForm(tokenUrl, form);
    // invalid_grant and its kin: the user revoked access, or the token ran out for good.
    if (response.status == 400 || response.status == 401)
        throw ProviderFailure{QStringLiteral("reauth_required"), response.status};
    if (response.status != 200)
        throw ProviderFailure{ProviderHttp::errorCode(response), response.status};
    TokenSet renewed = readTokens(ProviderHttp::object(response), now);
    // Google keeps the refresh token; Microsoft may hand out a new one.
    if (renewed.refreshToken.isEmpty())
        renewed.refreshToken = tokens.refreshToken;
    // A provider may leave the scope out when it has not changed, so the known one is carried
    // over.
    if (renewed.scope.isEmpty())
        renewed.scope = tokens.scope;
    return renewed;
}

AuthorizedSession::AuthorizedSession(ProviderHttp &http, OAuthApp app, TokenSet tokens,
                                     QDateTime now)
    : _http(http)
    , _app(std::move(app))
    , _tokens(std::move(tokens))
    , _now(std::move(now))
{}

void AuthorizedSession::refresh()
{
    // The flag is set only after the new tokens are in place: if the refresh throws, the old
    // tokens stay and refreshed() remains false.
    _tokens = _app.refresh(_http, _tokens, _now);
    _refreshed = true;
}

HttpResponse AuthorizedSession::send(HttpRequest request)
{
    // _now is fixed at construction. With 12:00:00, a token ending at 12:01:00 is renewed first
    // and one ending at 12:01:01 is used as it is; one that lapses later in the session is caught
    // by the 401 branch.
    if (!_refreshed &&
        (_tokens.accessToken.isEmpty() || _tokens.expiresAt <= _now.addSecs(expiryMarginSeconds)))
        refresh();
    // Remembered so that a retry can cut off the old Authorization header instead of sending two.
    const qsizetype headerCount = request.headers.size();
    request.headers.append({"Authorization", "Bearer " + _tokens.accessToken.toUtf8()});
    HttpResponse response = _http.send(request);
    // One retry at most: after a refresh, early or here, another 401 means that new tokens do not
    // help and the user must sign in again.
    if (response.status == 401 && !_refreshed) {
        refresh();
        request.headers.resize(headerCount);
        request.headers.append({"Authorization", "Bearer " + _tokens.accessToken.toUtf8()});
        response = _http.send(request);
    }
    if (response.status == 401)
        throw ProviderFailure{QStringLiteral("reauth_required"), 401};
    return response;
}

QJsonObject AuthorizedSession::get(const QUrl &url,
                                   const QList<QPair<QByteArray, QByteArray>> &headers)
{
    HttpRequest request{"GET", url, {{"Accept", "application/json"}}, {}};
    request.headers += headers;
    const HttpResponse response = send(request);
    // Any status but 200 is a failure here, other 2xx answers included; callers that need those
    // use send().
    if (response.status != 200)
        throw ProviderFailure{ProviderHttp::errorCode(response), response.status};
    return ProviderHttp::object(response);
}

namespace pkce {

QString verifier()
{
    // 32 random bytes become 43 base64url characters without padding, the shortest verifier PKCE
    // allows.
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(oauthBase64Url));
}

QString challenge(const QString &verifier)
{
    // The hash runs over the verifier's text, not over the 32 bytes behind it, because the
    // provider repeats it on the text it gets in exchangeCode.
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(oauthBase64Url));
}

} // namespace pkce

} // namespace wexo::server
