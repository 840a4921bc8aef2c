#pragma once

#include "client/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// What the account section asks beyond reading the state: the account operations, signing out
// and whether the session is a guest's. The program answers over the state and its backend
// service (StateAccountCalls); tests answer over fakes.
class SettingsAccountCalls
{
public:
    virtual ~SettingsAccountCalls() = default;

    virtual bool isGuestSession() const = 0;
    // No address: only the name changes.
    virtual QCoro::Task<Result<void>> updateProfile(std::optional<QString> email, QString name) = 0;
    virtual QCoro::Task<Result<void>> updatePassword(QString password) = 0;
    virtual QCoro::Task<Result<void>> sendPasswordResetEmail(QString email) = 0;
    virtual QCoro::Task<Result<void>> uploadAvatarImage(QByteArray bytes, QString fileName,
                                                        QString contentType) = 0;
    virtual QCoro::Task<Result<void>> removeAvatarImage() = 0;
    virtual QCoro::Task<Result<void>> deleteAccount() = 0;
    // The local session ends first; a failure only says that the backend was not told.
    virtual QCoro::Task<Result<void>> signOut() = 0;
};
