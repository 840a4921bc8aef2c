/*
 * Builds and checks compact three-part tokens (header, claims and signature, each in base64url,
 * joined by dots) under one HMAC-SHA256 key. Signing and verifying share one MAC helper, fed with
 * the encoded text of the first two parts. Verification goes from shape to algorithm to signature
 * and only then reads the claims, so expiry is reported only for a token whose signature matched.
 */
#include "users/jwt_signer.h"

#include <QJsonDocument>
#include <QList>

#include <sodium.h>

#include <utility>

namespace wexo::server {

namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

JwtSigner::JwtSigner(QByteArray key)
    : _key(std::move(key))
{}

QByteArray JwtSigner::mac(const QByteArray &data) const
{
    // The init/update/final form accepts a key of any length, while libsodium's one-shot call
    // expects exactly 32 bytes.
    QByteArray out(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(_key.constData()),
                                size_t(_key.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(data.constData()),
                                  quint64(data.size()));
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

QString JwtSigner::sign(const QJsonObject &claims) const
{
    static const QByteArray header =
        QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(base64Url);
    const QByteArray signingInput =
        header + '.' + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(base64Url);
    return QString::fromLatin1(signingInput + '.' + mac(signingInput).toBase64(base64Url));
}

std::optional<QJsonObject> JwtSigner::verify(const QString &token, const QDateTime &now,
                                             Failure *failure) const
{
    auto fail = [failure](Failure reason) -> std::optional<QJsonObject> {
        if (failure)
            *failure = reason;
        return std::nullopt;
    };
    const QByteArray raw = token.toLatin1();
    const QList<QByteArray> parts = raw.split('.');
    if (token.size() > 16384 || parts.size() != 3)
        return fail(Failure::Malformed);
    const auto headerDoc =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding));
    // Only HS256: a token naming another algorithm (or "none") is never trusted.
    if (headerDoc.object().value(QStringLiteral("alg")).toString() != QStringLiteral("HS256"))
        return fail(Failure::Malformed);
    // Computed over the parts as received, since JSON encoded again could differ in spacing or key
    // order.
    const QByteArray expected = mac(parts[0] + '.' + parts[1]);
    const auto given = QByteArray::fromBase64Encoding(
        parts[2], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // sodium_memcmp reads the same number of bytes from both buffers, so the sizes must match
    // first. It runs in constant time and does not reveal where the first difference lies.
    if (!given || given.decoded.size() != expected.size() ||
        sodium_memcmp(given.decoded.constData(), expected.constData(), size_t(expected.size())) !=
            0)
        return fail(Failure::BadSignature);
    const auto payload =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
    if (!payload.isObject())
        return fail(Failure::Malformed);
    const QJsonObject claims = payload.object();
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    // A token without "exp" does not expire. With exp 1000 it passes at second 999 and fails at
    // 1000; an "exp" that is not a number counts as expired.
    if (!exp.isUndefined() && (!exp.isDouble() || qint64(exp.toDouble()) <= now.toSecsSinceEpoch()))
        return fail(Failure::Expired);
    if (failure)
        *failure = Failure::None;
    return claims;
}

} // namespace wexo::server
