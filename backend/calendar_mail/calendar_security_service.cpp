/*
 * Decrypts legacy calendar passwords, which are Base64 text over AES-256-CBC data. decryptPassword
 * checks the encoding and the length first, and only then gets the library functions from crypto()
 * and derives the key and the IV from owner id and salt. Input that does not pass comes back as a
 * failure with its reason. The key and the decrypted buffer sit in WipedBytes, so they are cleared
 * on every way out.
 */
#include "calendar_mail/calendar_security_service.h"

#include "loading/lazy_library.h"

#include <QCryptographicHash>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace {

// The AES block in bytes: the unit of the length check and the spare room of the output buffer.
constexpr int blockSize = 16;

// The library is loaded on the first legacy password, not with the program: nearly every start
// has none to read, and loading it costs every start its pages.
struct Crypto
{
    // The types are taken from the OpenSSL headers, so a pointer cannot drift from its
    // declaration. They start as null; check problem before calling one.
    decltype(&::EVP_CIPHER_CTX_new) ctxNew = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) ctxFree = nullptr;
    decltype(&::EVP_aes_256_cbc) aes256Cbc = nullptr;
    decltype(&::EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&::EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&::OPENSSL_cleanse) cleanse = nullptr;
    QString problem; // why it could not be loaded; empty once it is
};

// The library entries refer to members of api, so api is declared first. The statics are set up
// once, so the outcome of the loading, good or bad, holds for the rest of the run.
const Crypto &crypto()
{
    static Crypto api;
    static LazyLibrary library(WEXO_CRYPTO_SONAME, QStringLiteral("OpenSSL's libcrypto"),
                               {{"EVP_CIPHER_CTX_new", api.ctxNew},
                                {"EVP_CIPHER_CTX_free", api.ctxFree},
                                {"EVP_aes_256_cbc", api.aes256Cbc},
                                {"EVP_DecryptInit_ex", api.decryptInit},
                                {"EVP_DecryptUpdate", api.decryptUpdate},
                                {"EVP_DecryptFinal_ex", api.decryptFinal},
                                {"OPENSSL_cleanse", api.cleanse}});
    static const bool loaded = [] {
        api.problem = library.problem();
        return api.problem.isEmpty();
    }();
    Q_UNUSED(loaded);
    return api;
}

BackendFailure failure(const QString &why)
{
    return BackendFailure::local(QStringLiteral("The legacy password cannot be read: ") + why);
}

// Wipes the clear bytes it holds when it goes.
struct WipedBytes
{
    QByteArray bytes;
    // Do not share the array with a copy: data() would then detach, and the wipe would hit the new
    // buffer instead of the old one.
    ~WipedBytes()
    {
        if (!bytes.isEmpty())
            crypto().cleanse(bytes.data(), size_t(bytes.size()));
    }
};

} // namespace

// SHA-256 gives 32 bytes, just the key length of AES-256. For owner "u1" and salt "s" the text is
// "u1:s"; another order or separator would make stored passwords unreadable.
QByteArray CalendarSecurityService::_deriveKey(const QString &ownerId, const QString &salt)
{
    return QCryptographicHash::hash((ownerId + u':' + salt).toUtf8(), QCryptographicHash::Sha256);
}

// MD5 gives 16 bytes, the length of the IV. The order is reversed here, "s:u1" in the same
// example.
QByteArray CalendarSecurityService::_deriveIV(const QString &ownerId, const QString &salt)
{
    return QCryptographicHash::hash((salt + u':' + ownerId).toUtf8(), QCryptographicHash::Md5);
}

Result<QString> CalendarSecurityService::decryptPassword(const QString &encrypted,
                                                         const QString &ownerId,
                                                         const QString &salt)
{
    // No stored text is a success with an empty password, and the library is not needed for it.
    if (encrypted.isEmpty())
        return QString();
    // The strict mode matters: by default Qt skips invalid characters and would decode damaged
    // text to other bytes.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        encrypted.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns a character beyond Latin-1 into "?", which no Base64 alphabet holds.
    if (!decoded || encrypted.toLatin1() != encrypted.toUtf8() || decoded.decoded.isEmpty())
        return failure(QStringLiteral("no valid Base64"));
    const QByteArray &cipher = decoded.decoded;
    // 16 or 32 bytes pass, 20 do not. Zero bytes were already turned away above.
    if (cipher.size() % blockSize != 0)
        return failure(QStringLiteral("the length is no multiple of 16 bytes"));

    const Crypto &evp = crypto();
    if (!evp.problem.isEmpty())
        return failure(evp.problem);
    WipedBytes key{_deriveKey(ownerId, salt)};
    const QByteArray iv = _deriveIV(ownerId, salt);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(evp.ctxNew(),
                                                                              evp.ctxFree);
    // One block more than the input, the most that OpenSSL may write in the update step: 48 bytes
    // for an input of 32.
    WipedBytes plain{QByteArray(cipher.size() + blockSize, '\0')};
    int written = 0;
    int last = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.bytes.data());
    if (!ctx ||
        evp.decryptInit(ctx.get(), evp.aes256Cbc(), nullptr,
                        reinterpret_cast<const unsigned char *>(key.bytes.constData()),
                        reinterpret_cast<const unsigned char *>(iv.constData())) != 1 ||
        evp.decryptUpdate(ctx.get(), out, &written,
                          reinterpret_cast<const unsigned char *>(cipher.constData()),
                          int(cipher.size())) != 1)
        return failure(QStringLiteral("decryption failed"));
    // Writes the rest behind the first part and checks the padding. For a text of 20 bytes in 32
    // encrypted ones, the update gives 16 and this step 4, so the length is the sum of both.
    if (evp.decryptFinal(ctx.get(), out + written, &last) != 1)
        return failure(QStringLiteral("the padding does not check out"));
    return QString::fromUtf8(plain.bytes.constData(), written + last);
}
