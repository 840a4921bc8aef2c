#pragma once

#include "auth/guest_account_calls.h"

#include <QList>
#include <QStringList>

#include <coroutine>
#include <optional>
#include <utility>

// The guest account calls of the tests: each records its name and argument and gives the failure
// set for it, if any; while held, answers wait until release(). A link can confirm the address
// at once, as a backend without mail does.
class FakeGuestAccountCalls : public GuestAccountCalls
{
public:
    QStringList calls; // "link a@b.de", "password secret"
    std::optional<BackendFailure> failure;
    bool guest = true;
    bool confirmsAtOnce = false;
    bool held = false;

    void release()
    {
        held = false;
        for (std::coroutine_handle<> waiting : std::exchange(_waiting, {}))
            waiting.resume();
    }

    QCoro::Task<Result<void>> linkGuestEmail(QString email) override
    {
        const QString call = QStringLiteral("link ") + email;
        const std::optional<BackendFailure> refused = co_await _call(call);
        if (refused)
            co_return *refused;
        if (confirmsAtOnce)
            guest = false;
        co_return Result<void>();
    }
    QCoro::Task<Result<void>> setPasswordAfterGuestLink(QString password) override
    {
        const QString call = QStringLiteral("password ") + password;
        const std::optional<BackendFailure> refused = co_await _call(call);
        if (refused)
            co_return *refused;
        co_return Result<void>();
    }
    bool isGuestSession() const override { return guest; }

private:
    struct Hold
    {
        FakeGuestAccountCalls *fake;
        bool await_ready() const noexcept { return !fake->held; }
        void await_suspend(std::coroutine_handle<> waiting) { fake->_waiting.append(waiting); }
        void await_resume() const noexcept {}
    };

    QCoro::Task<std::optional<BackendFailure>> _call(QString call)
    {
        calls << call;
        co_await Hold{this};
        const std::optional<BackendFailure> given = failure;
        co_return given;
    }

    QList<std::coroutine_handle<>> _waiting;
};
