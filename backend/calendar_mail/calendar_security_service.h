#pragma once

#include "client/result.h"

#include <QByteArray>
#include <QString>

// Reads the passwords that earlier versions kept in the account rows ("encrypted_password"),
// so that they can move into the backend's vault once. That scheme was obfuscation only: its key
// and vector follow from the owner id and a salt shared by every installation, so nothing here
// encrypts. The salt comes from the configuration (legacy_credential_salt), never from the code.
// No result, key or salt ever reaches a log line or a failure's text.
class CalendarSecurityService
{
public:
    CalendarSecurityService() = delete;

    // The password of a legacy value: Base64 of AES-256-CBC with PKCS#7 padding over its UTF-8
    // bytes; malformed UTF-8 becomes U+FFFD. Empty text gives empty text. Fails for text that is
    // no Base64, a length that is no multiple of 16 bytes, or padding that does not check out
    // (which a wrong salt or owner causes in nearly every case).
    static Result<QString> decryptPassword(const QString &encrypted, const QString &ownerId,
                                           const QString &salt);

    // SHA-256 over "<owner id>:<salt>": the 32-byte key.
    static QByteArray _deriveKey(const QString &ownerId, const QString &salt);
    // MD5 over "<salt>:<owner id>": the 16-byte vector.
    static QByteArray _deriveIV(const QString &ownerId, const QString &salt);
};
