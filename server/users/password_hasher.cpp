/*
 * Hashes passwords with Argon2id and checks them against the stored string, which carries its own
 * salt and cost; changed limits therefore affect new hashes only, and older ones still verify.
 */
#include "users/password_hasher.h"

#include <sodium.h>

namespace wexo::server {

PasswordHasher::PasswordHasher(unsigned long long opsLimit, size_t memLimit)
    : _opsLimit(opsLimit ? opsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE)
    , _memLimit(memLimit ? memLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE)
{}

QString PasswordHasher::hash(const QString &password) const
{
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Fails mainly when the memory for the hash cannot be had; the empty result then matches no
    // password, because verify() refuses an empty stored value.
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), _opsLimit, _memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHasher::verify(const QString &password, const QString &stored) const
{
    if (stored.isEmpty())
        return false;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray storedLatin1 = stored.toLatin1();
    return crypto_pwhash_str_verify(storedLatin1.constData(), utf8.constData(),
                                    quint64(utf8.size())) == 0;
}

} // namespace wexo::server
