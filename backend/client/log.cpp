#include "client/log.h"

Q_LOGGING_CATEGORY(lcBackend, "wexo.backend")
Q_LOGGING_CATEGORY(lcSync, "wexo.sync")
Q_LOGGING_CATEGORY(lcFiles, "wexo.files")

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
