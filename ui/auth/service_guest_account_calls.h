#pragma once

#include "auth/guest_account_calls.h"

class SupabaseService;

// The guest account calls, made by the program's backend service.
class ServiceGuestAccountCalls : public GuestAccountCalls
{
public:
    explicit ServiceGuestAccountCalls(SupabaseService &service);

    QCoro::Task<Result<void>> linkGuestEmail(QString email) override;
    QCoro::Task<Result<void>> setPasswordAfterGuestLink(QString password) override;
    bool isGuestSession() const override;

private:
    SupabaseService &_service;
};
