#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// What every account the user connects by hand holds, a CalDAV calendar or an IMAP mailbox:
// the same fields under the same keys, read, written and copied by the same rules. The password
// is never held here, only the id of its secret in the backend's vault. Instants in local time.
class ConnectedAccount
{
public:
    std::optional<QString> id;
    QString userId;
    QString workspaceId;
    QString name;
    QString accountType;
    QString username;
    // A password stored by earlier versions in the legacy form, or empty.
    QString encryptedPassword;
    std::optional<QString> passwordSecretId;
    QString color;
    bool isActive = true;
    QString syncStatus = QStringLiteral("idle");
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // A non-empty secret id: only such accounts are synced.
    bool hasVaultSecret() const;

protected:
    // The kind's defaults for a new account.
    ConnectedAccount(QString name, QString accountType, QString color);

    // Reads the shared keys over the defaults: missing or null keys keep them; a text or flag of
    // another JSON type, or a non-text instant, throws JsonTypeError. Unreadable instant text is
    // absent.
    void readShared(const QJsonObject &row);
    // Writes the shared keys; never "password_secret_id", so an upsert keeps it. "updated_at" is
    // now when unset; instants as UTC ISO-8601 with "Z".
    void writeShared(QJsonObject &json) const;
    // Replaces the shared fields the kind's changes give; id, owner, workspace and creation never
    // change.
    template<typename Changes> void copyShared(const Changes &c)
    {
        accountType = c.accountType.value_or(accountType);
        color = c.color.value_or(color);
        encryptedPassword = c.encryptedPassword.value_or(encryptedPassword);
        if (c.errorMessage)
            errorMessage = c.errorMessage;
        if (c.unsetErrorMessage)
            errorMessage.reset();
        isActive = c.isActive.value_or(isActive);
        if (c.lastSyncedAt)
            lastSyncedAt = c.lastSyncedAt;
        name = c.name.value_or(name);
        if (c.passwordSecretId)
            passwordSecretId = c.passwordSecretId;
        syncStatus = c.syncStatus.value_or(syncStatus);
        if (c.updatedAt)
            updatedAt = c.updatedAt;
        username = c.username.value_or(username);
    }
};
