#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Turns an answer that arrives once through a callback into something a coroutine awaits. The
// giver may run before the await (a scripted answer) or later; only its first call counts, and
// the waiting coroutine resumes inside it.
template<typename T> class OneShotAnswer
{
    struct Shared
    {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    std::function<void(T)> giver() const
    {
        return [shared = _shared](T value) {
            if (shared->value)
                return;
            shared->value.emplace(std::move(value));
            if (std::coroutine_handle<> waiter = std::exchange(shared->waiter, {}))
                waiter.resume();
        };
    }

    bool await_ready() const noexcept { return _shared->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) { _shared->waiter = waiter; }
    T await_resume() { return std::move(*_shared->value); }

private:
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};
