#pragma once

#include "client/result.h"
#include "sign_in/auth_response.h"

#include <QCoro/QCoroTask>
#include <QString>

// What the sign-in screen asks of the backend. The program answers over its SupabaseService
// (ServiceAuthCalls); tests answer over fakes. Every mail leads back to the program's own link.
class AuthCalls
{
public:
    virtual ~AuthCalls() = default;

    virtual QCoro::Task<Result<AuthResponse>> signIn(QString email, QString password) = 0;
    // language: "de" or "en", kept with the new account.
    virtual QCoro::Task<Result<AuthResponse>> signUp(QString email, QString password,
                                                     QString language) = 0;
    virtual QCoro::Task<Result<void>> resendSignupConfirmation(QString email) = 0;
    virtual QCoro::Task<Result<void>> resetPasswordForEmail(QString email) = 0;
    virtual QCoro::Task<Result<void>> updatePassword(QString password) = 0;
};
