#pragma once

#include <QLoggingCategory>

// The diagnostic output of the backend layer. Lines name what failed and the error's text form;
// they never carry a token, password, secret or Authorization header.
Q_DECLARE_LOGGING_CATEGORY(lcBackend) // "wexo.backend": requests, sign-in, reads and writes
Q_DECLARE_LOGGING_CATEGORY(lcSync)    // "wexo.sync": the write queue and its replay
Q_DECLARE_LOGGING_CATEGORY(lcFiles)   // "wexo.files": stored files and signed addresses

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
