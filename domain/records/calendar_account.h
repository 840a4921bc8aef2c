#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A CalDAV calendar the user connected by hand: one row of "calendar_accounts". The password
// is never held here, only the id of its secret in the backend's vault. Instants in local time.
class CalendarAccount
{
public:
    // The fields copyWith may replace; absent ones keep the account's value.
    struct Changes
    {
        std::optional<QString> accountType = {};
        std::optional<QString> color = {};
        std::optional<QString> encryptedPassword = {};
        std::optional<QString> errorMessage = {};
        std::optional<bool> isActive = {};
        std::optional<QDateTime> lastSyncedAt = {};
        std::optional<QString> name = {};
        std::optional<QString> passwordSecretId = {};
        std::optional<QString> serverUrl = {};
        std::optional<QString> syncStatus = {};
        std::optional<QDateTime> updatedAt = {};
        std::optional<bool> useForAvailability = {};
        std::optional<QString> username = {};
        // Clears the error message, also when a new one is given in the same call.
        bool unsetErrorMessage = false;
    };

    std::optional<QString> id;
    QString userId;
    QString workspaceId;
    QString name = QStringLiteral("Calendar Account");
    QString accountType = QStringLiteral("caldav");
    QString serverUrl;
    QString username;
    // A password stored by earlier versions in the legacy form, or empty.
    QString encryptedPassword;
    std::optional<QString> passwordSecretId;
    QString color = QStringLiteral("#0284C7");
    bool isActive = true;
    // Changed only through its own backend call; never written by toJson.
    bool useForAvailability = true;
    QString syncStatus = QStringLiteral("idle");
    std::optional<QDateTime> lastSyncedAt;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Missing or null keys take the defaults above; a text or flag of another JSON type, or a
    // non-text instant, throws JsonTypeError. Unreadable instant text is absent.
    static CalendarAccount fromJson(const QJsonObject &row);
    // Never "password_secret_id" or "use_for_availability", so an upsert keeps them;
    // "updated_at" is now when unset. Instants as UTC ISO-8601 with "Z".
    QJsonObject toJson() const;
    CalendarAccount copyWith(const Changes &changes) const;
    // A non-empty secret id: only such accounts are synced.
    bool hasVaultSecret() const;
};
