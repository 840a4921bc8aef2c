/*
 * Answers sign-in calls from preset values, through coroutines that can be parked in between. Each
 * override logs its arguments through _call, which waits if the fake is held and then hands back
 * the failure, and _answer or _done turns that into the result. The log is written before the
 * wait, so a test can see a call that is still pending. Failure and answer are read after it, so a
 * test can change them until it calls release(). Setting held to false by hand does not wake calls
 * that are already parked.
 */
#pragma once

#include "auth/auth_calls.h"

#include <QList>
#include <QStringList>

#include <coroutine>
#include <utility>

// The sign-in calls of the screen's tests: each records its name and arguments and gives the
// answer set for it; while held, answers wait until release().
class FakeAuthCalls : public AuthCalls
{
public:
    QStringList calls; // "signIn a@b.de secret" ...
    // Applies to all calls until a test clears it, and wins over answer.
    std::optional<BackendFailure> failure;
    AuthResponse answer; // of sign-in and sign-up
    bool held = false;

    // Answers the held calls now, on this turn.
    void release()
    {
        // Cleared first, so that a call made by resumed code goes straight through and is not
        // parked again.
        held = false;
        // The list is emptied before anything resumes, because resumed code may hold the fake
        // again and append to it during the loop.
        for (std::coroutine_handle<> waiting : std::exchange(_waiting, {}))
            waiting.resume();
    }

    // The text follows the written form of an AuthError: code "weak_password" with message "Too
    // short" gives "AuthError(message: Too short, status: 400, code: weak_password)".
    static BackendFailure authFailure(const QString &code, const QString &message, int status = 400)
    {
        BackendFailure failure;
        failure.status = status;
        failure.code = code;
        failure.message = message;
        failure.text = QStringLiteral("AuthError(message: %1, status: %2, code: %3)")
                           .arg(message)
                           .arg(status)
                           .arg(code);
        return failure;
    }

    static AuthResponse signedIn()
    {
        AuthResponse response;
        response.session = AuthSession();
        response.user = AuthUser();
        return response;
    }

    QCoro::Task<Result<AuthResponse>> signIn(QString email, QString password) override
    {
        const QStringList call{QStringLiteral("signIn"), email, password};
        co_return _answer(co_await _call(call));
    }
    QCoro::Task<Result<AuthResponse>> signUp(QString email, QString password,
                                             QString language) override
    {
        const QStringList call{QStringLiteral("signUp"), email, password, language};
        co_return _answer(co_await _call(call));
    }
    QCoro::Task<Result<void>> resendSignupConfirmation(QString email) override
    {
        const QStringList call{QStringLiteral("resend"), email};
        co_return _done(co_await _call(call));
    }
    QCoro::Task<Result<void>> resetPasswordForEmail(QString email) override
    {
        const QStringList call{QStringLiteral("reset"), email};
        co_return _done(co_await _call(call));
    }
    QCoro::Task<Result<void>> updatePassword(QString password) override
    {
        const QStringList call{QStringLiteral("updatePassword"), password};
        co_return _done(co_await _call(call));
    }

private:
    // When the fake is not held, await_ready is true and the call continues without suspending.
    struct Hold
    {
        FakeAuthCalls *fake;
        bool await_ready() const noexcept { return !fake->held; }
        void await_suspend(std::coroutine_handle<> waiting) { fake->_waiting.append(waiting); }
        void await_resume() const noexcept {}
    };

    // Records the call, waits while held and gives the failure set for it, if any.
    QCoro::Task<std::optional<BackendFailure>> _call(QStringList call)
    {
        calls << call.join(u' ');
        co_await Hold{this};
        const std::optional<BackendFailure> given = failure;
        co_return given;
    }

    Result<AuthResponse> _answer(const std::optional<BackendFailure> &refused) const
    {
        if (refused)
            return *refused;
        return answer;
    }

    static Result<void> _done(const std::optional<BackendFailure> &refused)
    {
        if (refused)
            return *refused;
        return {};
    }

    // Parked calls in order of arrival, which is also the order in which they resume.
    QList<std::coroutine_handle<>> _waiting;
};
