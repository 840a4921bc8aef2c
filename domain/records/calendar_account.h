#pragma once

#include "records/connected_account.h"

// A CalDAV calendar the user connected by hand: one row of "calendar_accounts".
class CalendarAccount : public ConnectedAccount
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

    CalendarAccount();

    QString serverUrl;
    // Changed only through its own backend call; never written by toJson.
    bool useForAvailability = true;

    // Missing or null keys take a new account's values; a text or flag of another JSON type, or a
    // non-text instant, throws JsonTypeError. Unreadable instant text is absent.
    static CalendarAccount fromJson(const QJsonObject &row);
    // Never "password_secret_id" or "use_for_availability", so an upsert keeps them;
    // "updated_at" is now when unset. Instants as UTC ISO-8601 with "Z".
    QJsonObject toJson() const;
    CalendarAccount copyWith(const Changes &changes) const;
};
