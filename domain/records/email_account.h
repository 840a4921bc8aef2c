#pragma once

#include "records/connected_account.h"

// An IMAP mailbox the user connected by hand: one row of "email_accounts".
class EmailAccount : public ConnectedAccount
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

    EmailAccount();

    QString emailAddress;
    QString serverHost;
    int serverPort = 993;
    bool useSsl = true;

    // Missing or null keys take a new account's values; "server_port" is any number cut to its
    // integer part. A value of another JSON type throws JsonTypeError; unreadable instant text
    // is absent.
    static EmailAccount fromJson(const QJsonObject &row);
    // Never "password_secret_id", so an upsert keeps it; "updated_at" is now when unset.
    QJsonObject toJson() const;
    EmailAccount copyWith(const Changes &changes) const;
};
