#pragma once

#include "settings_window/account/settings_account_calls.h"

#include <functional>

class SessionStore;

// The account calls, made by the session store; signing out and the guest question go
// where the program points them (its backend service).
class StateAccountCalls : public SettingsAccountCalls
{
public:
    StateAccountCalls(SessionStore &session, std::function<bool()> isGuest,
                      std::function<QCoro::Task<Result<void>>()> signOut);

    bool isGuestSession() const override;
    QCoro::Task<Result<void>> updateProfile(std::optional<QString> email, QString name) override;
    QCoro::Task<Result<void>> updatePassword(QString password) override;
    QCoro::Task<Result<void>> sendPasswordResetEmail(QString email) override;
    QCoro::Task<Result<void>> uploadAvatarImage(QByteArray bytes, QString fileName,
                                                QString contentType) override;
    QCoro::Task<Result<void>> removeAvatarImage() override;
    QCoro::Task<Result<void>> deleteAccount() override;
    QCoro::Task<Result<void>> signOut() override;

private:
    SessionStore &_session;
    std::function<bool()> _isGuest;
    std::function<QCoro::Task<Result<void>>()> _signOut;
};
