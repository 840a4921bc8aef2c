/*
 * Forwards account requests to the backend service, one awaited service call per coroutine, and
 * hands the outcome back as a Result. Strings come in by value and are moved on, so a suspended
 * request never depends on a string the caller has already let go.
 */
#include "auth/service_auth_calls.h"

#include "services/supabase_service.h"

ServiceAuthCalls::ServiceAuthCalls(SupabaseService &service)
    : _service(service)
{}

QCoro::Task<Result<AuthResponse>> ServiceAuthCalls::signIn(QString email, QString password)
{
    co_return co_await _service.signIn(std::move(email), std::move(password));
}

QCoro::Task<Result<AuthResponse>> ServiceAuthCalls::signUp(QString email, QString password,
                                                           QString language)
{
    co_return co_await _service.signUp(std::move(email), std::move(password), std::move(language));
}

QCoro::Task<Result<void>> ServiceAuthCalls::resendSignupConfirmation(QString email)
{
    co_return co_await _service.resendSignupConfirmation(std::move(email));
}

QCoro::Task<Result<void>> ServiceAuthCalls::resetPasswordForEmail(QString email)
{
    co_return co_await _service.resetPasswordForEmail(std::move(email));
}

QCoro::Task<Result<void>> ServiceAuthCalls::updatePassword(QString password)
{
    // The service answers with the updated user, but the interface promises only success or
    // failure, so the user is dropped and an error is passed on.
    const Result<AuthUser> updated = co_await _service.updatePassword(std::move(password));
    if (!updated)
        co_return updated.error();
    co_return Result<void>();
}
