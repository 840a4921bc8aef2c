#include "calendar_mail/calendar_security_service.h"

#include <QCryptographicHash>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <dlfcn.h>

#include <memory>
#include <type_traits>

namespace {

constexpr int blockSize = 16;

// The library is loaded on the first legacy password, not with the program: nearly every start
// has none to read, and loading it costs every start its pages.
struct Crypto
{
    decltype(&::EVP_CIPHER_CTX_new) ctxNew = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) ctxFree = nullptr;
    decltype(&::EVP_aes_256_cbc) aes256Cbc = nullptr;
    decltype(&::EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&::EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&::OPENSSL_cleanse) cleanse = nullptr;
    bool loaded = false;
};

Crypto loadCrypto()
{
    Crypto api;
    // Kept for the process's life, like any library it links.
    const QByteArray soname = "libcrypto.so." + QByteArray::number(OPENSSL_VERSION_MAJOR);
    void *library = dlopen(soname.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return api;
    bool found = true;
    const auto bind = [&](auto &function, const char *name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        found = found && function;
    };
    bind(api.ctxNew, "EVP_CIPHER_CTX_new");
    bind(api.ctxFree, "EVP_CIPHER_CTX_free");
    bind(api.aes256Cbc, "EVP_aes_256_cbc");
    bind(api.decryptInit, "EVP_DecryptInit_ex");
    bind(api.decryptUpdate, "EVP_DecryptUpdate");
    bind(api.decryptFinal, "EVP_DecryptFinal_ex");
    bind(api.cleanse, "OPENSSL_cleanse");
    api.loaded = found;
    return api;
}

const Crypto &crypto()
{
    static const Crypto api = loadCrypto();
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
    ~WipedBytes()
    {
        if (!bytes.isEmpty())
            crypto().cleanse(bytes.data(), size_t(bytes.size()));
    }
};

} // namespace

QByteArray CalendarSecurityService::_deriveKey(const QString &ownerId, const QString &salt)
{
    return QCryptographicHash::hash((ownerId + u':' + salt).toUtf8(), QCryptographicHash::Sha256);
}

QByteArray CalendarSecurityService::_deriveIV(const QString &ownerId, const QString &salt)
{
    return QCryptographicHash::hash((salt + u':' + ownerId).toUtf8(), QCryptographicHash::Md5);
}

Result<QString> CalendarSecurityService::decryptPassword(const QString &encrypted,
                                                         const QString &ownerId,
                                                         const QString &salt)
{
    if (encrypted.isEmpty())
        return QString();
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        encrypted.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns a character beyond Latin-1 into "?", which no Base64 alphabet holds.
    if (!decoded || encrypted.toLatin1() != encrypted.toUtf8() || decoded.decoded.isEmpty())
        return failure(QStringLiteral("no valid Base64"));
    const QByteArray &cipher = decoded.decoded;
    if (cipher.size() % blockSize != 0)
        return failure(QStringLiteral("the length is no multiple of 16 bytes"));

    const Crypto &evp = crypto();
    if (!evp.loaded)
        return failure(QStringLiteral("the OpenSSL library could not be loaded"));
    WipedBytes key{_deriveKey(ownerId, salt)};
    const QByteArray iv = _deriveIV(ownerId, salt);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(evp.ctxNew(),
                                                                              evp.ctxFree);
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
    if (evp.decryptFinal(ctx.get(), out + written, &last) != 1)
        return failure(QStringLiteral("the padding does not check out"));
    return QString::fromUtf8(plain.bytes.constData(), written + last);
}
