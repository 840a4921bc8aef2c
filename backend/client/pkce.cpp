/*
 * Makes the verifier and challenge for a sign-in flow.
 */
#include "client/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace pkce {

QString generateVerifier()
{
    // 14 words of 4 bytes are 56 bytes, hence 112 digits, within PKCE's 43 to 128 characters.
    quint32 words[14];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char *>(words), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

QString challengeFor(const QString &verifier)
{
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    // The 32-byte digest becomes 43 characters.
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace pkce
