/*
 * Passes the guest account steps on to a backend service it refers to but does not own. The two
 * requests are coroutines returning the service's Result unchanged, while the session check
 * answers at once.
 */
#include "auth/service_guest_account_calls.h"

#include "services/supabase_service.h"

ServiceGuestAccountCalls::ServiceGuestAccountCalls(SupabaseService &service)
    : _service(service)
{}

QCoro::Task<Result<void>> ServiceGuestAccountCalls::linkGuestEmail(QString email)
{
    co_return co_await _service.linkGuestEmail(std::move(email));
}

QCoro::Task<Result<void>> ServiceGuestAccountCalls::setPasswordAfterGuestLink(QString password)
{
    co_return co_await _service.setPasswordAfterGuestLink(std::move(password));
}

bool ServiceGuestAccountCalls::isGuestSession() const
{
    return _service.isGuestSession();
}
