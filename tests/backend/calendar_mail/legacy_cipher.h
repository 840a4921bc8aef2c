/*
 * Encrypts text with AES-256-CBC through OpenSSL and returns it as Base64. legacyValue takes key
 * and IV from the service's own derivation functions, fed with owner and salt, and passes them
 * with the UTF-8 password to aesCbc, so a test value and the library's reading rest on the same
 * derivation.
 */
#pragma once

// Makes legacy account values the way earlier versions stored them; the library itself only
// reads them.

#include "calendar_mail/calendar_security_service.h"

#include <openssl/evp.h>

#include <memory>

namespace test_support {

// The key must hold 32 bytes and the IV 16: OpenSSL reads those lengths from the bare pointers and
// cannot see the array sizes. With pad off, plain must be a multiple of 16 bytes long.
inline QByteArray aesCbc(const QByteArray &plain, const QByteArray &key, const QByteArray &iv,
                         bool pad = true)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 20 bytes of plain text get a
    // buffer of 52 and fill 32 of it. The resize at the end cuts off the rest.
    QByteArray out(plain.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto *buffer = reinterpret_cast<unsigned char *>(out.data());
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char *>(key.constData()),
                       reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
    EVP_EncryptUpdate(ctx.get(), buffer, &written,
                      reinterpret_cast<const unsigned char *>(plain.constData()),
                      int(plain.size()));
    EVP_EncryptFinal_ex(ctx.get(), buffer + written, &last);
    out.resize(written + last);
    return out;
}

// The stored text of a password of that owner under that salt.
inline QString legacyValue(const QString &password, const QString &owner, const QString &salt)
{
    return QString::fromLatin1(aesCbc(password.toUtf8(),
                                      CalendarSecurityService::_deriveKey(owner, salt),
                                      CalendarSecurityService::_deriveIV(owner, salt))
                                   .toBase64());
}

} // namespace test_support
