#pragma once

#include "client/backend_failure.h"

#include <utility>
#include <variant>

// The answer of a backend call that can fail: its value, or the BackendFailure that says why
// not. A failure is never an empty value: a caller that wants "empty on failure" says so with
// valueOr().
//
//   const Result<QList<Node>> nodes = co_await service.loadNodes(workspaceId);
//   if (!nodes) show(nodes.error().message); else use(nodes.value());
template<typename T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : _state(std::in_place_index<0>, std::move(value))
    {}
    Result(BackendFailure failure)
        : _state(std::in_place_index<1>, std::move(failure))
    {}

    bool hasValue() const { return _state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    // Only with hasValue(); otherwise throws std::bad_variant_access.
    const T &value() const & { return std::get<0>(_state); }
    T &value() & { return std::get<0>(_state); }
    T &&value() && { return std::get<0>(std::move(_state)); }
    // Only without hasValue().
    const BackendFailure &error() const { return std::get<1>(_state); }

    T valueOr(T fallback) const & { return hasValue() ? std::get<0>(_state) : std::move(fallback); }
    T valueOr(T fallback) &&
    {
        return hasValue() ? std::get<0>(std::move(_state)) : std::move(fallback);
    }

private:
    std::variant<T, BackendFailure> _state;
};

template<> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(BackendFailure failure)
        : _failed(true)
        , _failure(std::move(failure))
    {}

    bool hasValue() const { return !_failed; }
    explicit operator bool() const { return hasValue(); }
    // Only without hasValue().
    const BackendFailure &error() const { return _failure; }

private:
    bool _failed = false;
    BackendFailure _failure;
};
