/*
 * Keeps users' account secrets encrypted in the database, under one key held in a file in the data
 * directory. store seals a secret with XChaCha20-Poly1305 and writes it with its nonce; secretFor
 * reads the row back and opens it. Both bind the ciphertext to user, kind and account through
 * boundTo, so a row opens only for the identity it was sealed for. Losing or replacing the key
 * file makes the stored secrets unreadable.
 */
#include "users/account_vault.h"

#include "api/api_error.h"
#include "log/server_log.h"
#include "sql/database.h"
#include "sql/value_codec.h"
#include "users/server_secrets.h"

#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QUuid>

#include <sodium.h>

namespace wexo::server {

AccountVault::AccountVault(Database &db, const QString &dataDir)
    : _db(db)
    , _dataDir(dataDir)
{}

QString AccountVault::keyPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("secrets/vault_key"));
}

bool AccountVault::ensureKey(const QString &dataDir, QString *error)
{
    // Applies the same length test as key(), so a true result means the key was usable at that
    // moment.
    return ServerSecrets::loadOrCreate(keyPath(dataDir),
                                       crypto_aead_xchacha20poly1305_ietf_KEYBYTES, error)
               .size() >= int(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
}

QByteArray AccountVault::key()
{
    QString error;
    // Loaded anew on each call and not kept in the object. The cause of a failure goes to the log,
    // while the client gets only a general message.
    const QByteArray key = ServerSecrets::loadOrCreate(
        keyPath(_dataDir), crypto_aead_xchacha20poly1305_ietf_KEYBYTES, &error);
    if (key.size() < int(crypto_aead_xchacha20poly1305_ietf_KEYBYTES)) {
        qCWarning(lcServerAccounts, "vault key unusable: %s", qPrintable(error));
        throw ApiError::rest(500, QStringLiteral("XX000"),
                             QStringLiteral("the vault is not available"));
    }
    // The cipher reads exactly this many bytes, so a longer file counts by its beginning.
    return key.left(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
}

QByteArray AccountVault::boundTo(const QString &userId, const QString &kind,
                                 const QString &accountId)
{
    // Authenticated along with the secret but not stored as such, so both sides must build the
    // same bytes. Changing the order or the separator would leave existing rows impossible to
    // open.
    return (kind + QLatin1Char('\n') + accountId + QLatin1Char('\n') + userId).toUtf8();
}

QString AccountVault::store(const QString &userId, const QString &kind, const QString &accountId,
                            const QString &secret, const QDateTime &now)
{
    // Fetched first because it can throw; the old row is then still untouched.
    const QByteArray k = key();
    const QByteArray plain = secret.toUtf8();
    const QByteArray ad = boundTo(userId, kind, accountId);
    // A fresh random nonce for each sealing, stored openly beside the result. Using one twice
    // under the same key would break the encryption.
    QByteArray nonce(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, Qt::Uninitialized);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    // The sealed text is longer than the plain one by the 16-byte tag: a 5-byte secret takes 21
    // bytes.
    QByteArray sealed(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(sealed.data()), &sealedLength,
        reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()),
        reinterpret_cast<const unsigned char *>(ad.constData()), size_t(ad.size()), nullptr,
        reinterpret_cast<const unsigned char *>(nonce.constData()),
        reinterpret_cast<const unsigned char *>(k.constData()));
    sealed.resize(qsizetype(sealedLength));

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The user is not part of this condition, so an account of one kind has a single row: storing
    // it for a second user removes the first user's secret.
    _db.exec(QStringLiteral("DELETE FROM account_secrets WHERE kind = ? AND account_id = ?"),
             {kind, accountId});
    _db.exec(QStringLiteral("INSERT INTO account_secrets (id, user_id, kind, account_id, nonce, "
                            "sealed, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {id, userId, kind, accountId, nonce, sealed, value_codec::timestampText(now)});
    return id;
}

std::optional<QString> AccountVault::secretFor(const QString &userId, const QString &kind,
                                               const QString &accountId)
{
    QSqlQuery q = _db.exec(QStringLiteral("SELECT nonce, sealed FROM account_secrets WHERE "
                                          "user_id = ? AND kind = ? AND account_id = ?"),
                           {userId, kind, accountId});
    if (!q.next())
        return std::nullopt;
    const QByteArray nonce = q.value(0).toByteArray();
    const QByteArray sealed = q.value(1).toByteArray();
    // The cipher reads the nonce at its fixed length without being told its size, and a sealed
    // text shorter than the tag would make the buffer size below negative.
    if (nonce.size() != int(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES) ||
        sealed.size() < int(crypto_aead_xchacha20poly1305_ietf_ABYTES))
        return std::nullopt;
    const QByteArray k = key();
    const QByteArray ad = boundTo(userId, kind, accountId);
    QByteArray plain(sealed.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long plainLength = 0;
    // A non-zero result means the tag did not match: the row was altered, belongs to another
    // identity or was sealed with another key. The caller gets nothing, just as for a missing row.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plain.data()), &plainLength, nullptr,
            reinterpret_cast<const unsigned char *>(sealed.constData()), size_t(sealed.size()),
            reinterpret_cast<const unsigned char *>(ad.constData()), size_t(ad.size()),
            reinterpret_cast<const unsigned char *>(nonce.constData()),
            reinterpret_cast<const unsigned char *>(k.constData())) != 0)
        return std::nullopt;
    plain.resize(qsizetype(plainLength));
    return QString::fromUtf8(plain);
}

} // namespace wexo::server
