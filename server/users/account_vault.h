#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace wexo::server {

class Database;

// The vault of account passwords: each secret is sealed with XChaCha20-Poly1305 under the key
// in <data>/secrets/vault_key (made owner-only on first use) and bound to its kind, account
// and user, so a sealed value copied to another row does not open.
class AccountVault
{
public:
    AccountVault(Database &db, const QString &dataDir);

    // Stores the secret for the account, replacing an earlier one; answers the new secret id.
    QString store(const QString &userId, const QString &kind, const QString &accountId,
                  const QString &secret, const QDateTime &now);
    // The secret of the user's account, or nothing when there is none or it does not open.
    std::optional<QString> secretFor(const QString &userId, const QString &kind,
                                     const QString &accountId);

    static QString keyPath(const QString &dataDir);
    // Makes the key file on first start; false with a message when it cannot be used.
    static bool ensureKey(const QString &dataDir, QString *error);

private:
    QByteArray key();
    static QByteArray boundTo(const QString &userId, const QString &kind, const QString &accountId);

    Database &_db;
    QString _dataDir;
};

} // namespace wexo::server
