#pragma once

// Runs a coroutine to its end in a nested event loop and gives its result or rethrows its
// exception (QCoro::waitFor would wait forever on a throwing task). A task still running after
// the time limit fails the test run with std::runtime_error instead of hanging it.

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace test_support {

namespace detail {

struct Outcome
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, Outcome *outcome, std::optional<T> *result)
{
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    outcome->loop.quit();
}

inline QCoro::Task<> runInto(QCoro::Task<> task, Outcome *outcome)
{
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    outcome->loop.quit();
}

inline void wait(Outcome &outcome, int timeoutMs)
{
    if (!outcome.done) {
        QTimer::singleShot(timeoutMs, &outcome.loop, &QEventLoop::quit);
        outcome.loop.exec();
    }
    if (!outcome.done)
        throw std::runtime_error("the awaited task did not finish in time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
}

} // namespace detail

template<typename T> T awaitTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    detail::Outcome outcome;
    if constexpr (std::is_void_v<T>) {
        auto runner = detail::runInto(std::move(task), &outcome);
        detail::wait(outcome, timeoutMs);
    } else {
        std::optional<T> result;
        auto runner = detail::runInto(std::move(task), &outcome, &result);
        detail::wait(outcome, timeoutMs);
        return std::move(*result);
    }
}

} // namespace test_support
