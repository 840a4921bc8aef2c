#pragma once

#include "base/backend_error.h"

// An error of the sign-in service, kept as the platform gives it: its code (such as
// "invalid_credentials", "email_not_confirmed", "user_already_exists", "weak_password",
// "over_request_rate_limit"; empty when it names none), message and HTTP status (0 when no answer
// arrived), so that the sign-in screen can choose its text.
class AuthError : public BackendError
{
public:
    AuthError(const QString &message, int status, const QString &code);

    QString code() const { return _code; }

    // Reads the platform's error body ({"error_code","msg"}, or the older {"error",
    // "error_description"}, or {"message"}).
    static AuthError fromResponse(int status, const QByteArray &body, const QString &reason);

private:
    QString _code;
};
