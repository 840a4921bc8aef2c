#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace wexo::server {

class Database;

// One account of the sign-in service as stored in auth_users.
struct UserRecord
{
    QString id;
    QString email;
    QString passwordHash;
    QString emailConfirmedAt;
    QString newEmail;
    bool isAnonymous = false;
    QJsonObject userMetadata;
    QJsonObject appMetadata;
    QString confirmationSentAt;
    QString recoverySentAt;
    QString emailChangeSentAt;
    QString lastSignInAt;
    QString createdAt;
    QString updatedAt;

    // column is "id" or "email" (a fixed name, never outside input).
    static std::optional<UserRecord> find(Database &db, const char *column, const QString &value);
    void insert(Database &db) const;
    void save(Database &db) const;

    // The user object of the sign-in service's answers.
    QJsonObject toJson() const;
};

} // namespace wexo::server
