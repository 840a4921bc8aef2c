/*
 * Writes a failure's text to a debug category and returns the failure, converting an exception to
 * a value first.
 */
#include "client/log.h"

BackendFailure logFailure(const QLoggingCategory &category, const QString &prefix,
                          const std::exception &error)
{
    return logFailure(category, prefix, BackendFailure::of(error));
}

BackendFailure logFailure(const QLoggingCategory &category, const QString &prefix,
                          BackendFailure failure)
{
    qCDebug(category).noquote() << prefix + failure.text;
    return failure;
}
