#pragma once

#include <QString>

// The proof key of the authorisation-code flow: a random verifier kept on the device and its
// challenge, sent with the request that starts the flow (method "s256").
namespace pkce {

// 112 hexadecimal digits from the system's secure random source.
QString generateVerifier();
// base64url(SHA-256(verifier)) without padding.
QString challengeFor(const QString &verifier);

inline constexpr const char *challengeMethod = "s256";

} // namespace pkce
