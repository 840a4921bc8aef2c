#pragma once

// The value of a backend Result in a test; a failure fails the test with the failure's text.

#include "client/result.h"

#include <stdexcept>
#include <utility>

namespace test_support {

template<typename T> T ok(Result<T> result)
{
    if (!result)
        throw std::runtime_error(result.error().text.toStdString());
    return std::move(result).value();
}

inline void ok(const Result<void> &result)
{
    if (!result)
        throw std::runtime_error(result.error().text.toStdString());
}

// The failure of a call the test expects to fail; throws when it succeeded.
template<typename T> BackendFailure failureOf(const Result<T> &result)
{
    if (result)
        throw std::runtime_error("the call succeeded");
    return result.error();
}

} // namespace test_support
