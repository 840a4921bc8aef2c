#pragma once

#include "base/log_categories.h"
#include "client/backend_failure.h"
#include "client/result.h"

#include <exception>

// One debug line, prefix followed by the failure's text form, and the failure as a value.
BackendFailure logFailure(const QLoggingCategory &category, const QString &prefix,
                          const std::exception &error);
BackendFailure logFailure(const QLoggingCategory &category, const QString &prefix,
                          BackendFailure failure);

// The result unchanged, after one debug line (prefix and the failure's text form) when it
// failed.
template<typename T>
Result<T> logged(const QLoggingCategory &category, const QString &prefix, Result<T> result)
{
    if (!result)
        logFailure(category, prefix, result.error());
    return result;
}
