#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// An IMAP mailbox the user connected by hand: one row of "email_accounts". The password is
// never held here, only the id of its secret in the backend's vault. Instants in local time.
class EmailAccount
{
public:
    // The fields copyWith may replace; absent ones keep the account's value.
    struct Changes
    {
        std::optional<QString> accountType = {};
        std::optional<QString> color = {};
        std::optional<QString> emailAddress = {};
        std::optional<QString> encryptedPassword = {};
        std::optional<QString> errorMessage = {};
        std::optional<bool> isActive = {};
        std::optional<QDateTime> lastSyncedAt = {};
        std::optional<QString> name = {};
        std::optional<QString> passwordSecretId = {};
        std::optional<QString> serverHost = {};
        std::optional<int> serverPort = {};
        std::optional<QString> syncStatus = {};
        std::optional<QDateTime> updatedAt = {};
        std::optional<bool> useSsl = {};
        std::optional<QString> username = {};
        // Clears the error message, also when a new one is given in the same call.
        bool unsetErrorMessage = false;
    };

    std::optional<QString> id;
    QString userId;
    QString workspaceId;
    QString name = QStringLiteral("E-Mail Account");
    QString emailAddress;
    QString accountType = QStringLiteral("imap");
    QString serverHost;
    int serverPort = 993;
    bool useSsl = true;
    QString username;
    // A password stored by earlier versions in the legacy form, or empty.
    QString encryptedPassword;
    std::optional<QString> passwordSecretId;
    QString color = QStringLiteral("#38BDF8");
    bool isActive = true;
    QString syncStatus = QStringLiteral("idle");
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Missing or null keys take the defaults above; "server_port" is any number cut to its
    // integer part. A value of another JSON type throws JsonTypeError; unreadable instant text
    // is absent.
    static EmailAccount fromJson(const QJsonObject &row);
    // Never "password_secret_id", so an upsert keeps it; "updated_at" is now when unset.
    QJsonObject toJson() const;
    EmailAccount copyWith(const Changes &changes) const;
    // A non-empty secret id: only such accounts are synced.
    bool hasVaultSecret() const;
};
