/*
 * Declares an adapter that puts the backend service behind the abstract calls, with failures
 * carried in each Result.
 */
#pragma once

#include "auth/auth_calls.h"

class SupabaseService;

// The sign-in screen's calls, made by the program's backend service.
class ServiceAuthCalls : public AuthCalls
{
public:
    explicit ServiceAuthCalls(SupabaseService &service);

    QCoro::Task<Result<AuthResponse>> signIn(QString email, QString password) override;
    QCoro::Task<Result<AuthResponse>> signUp(QString email, QString password,
                                             QString language) override;
    QCoro::Task<Result<void>> resendSignupConfirmation(QString email) override;
    QCoro::Task<Result<void>> resetPasswordForEmail(QString email) override;
    QCoro::Task<Result<void>> updatePassword(QString password) override;

private:
    // Not owned: the service must outlive this object and its requests in flight, which reach it
    // through this reference.
    SupabaseService &_service;
};
