#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QString>

// What turning a guest into an account asks of the backend. The program answers over its
// SupabaseService (ServiceGuestAccountCalls); tests answer over fakes.
class GuestAccountCalls
{
public:
    virtual ~GuestAccountCalls() = default;

    // Attaches the address to the anonymous user and has the confirmation link mailed.
    virtual QCoro::Task<Result<void>> linkGuestEmail(QString email) = 0;
    virtual QCoro::Task<Result<void>> setPasswordAfterGuestLink(QString password) = 0;
    // True while the session's user is anonymous; false without a session.
    virtual bool isGuestSession() const = 0;
};
