#pragma once

#include "base/backend_error.h"
#include "client/backend_failure.h"
#include "client/http_response.h"

#include <optional>

// An error answer of the data API ({"code","message","details","hint"}) or of storage
// ({"statusCode","error","message"}), with its HTTP status.
class DataApiError : public BackendError
{
public:
    DataApiError(const QString &message, int status, const QString &code,
                 const QString &details = {}, const QString &hint = {});

    QString code() const { return _code; }
    QString details() const { return _details; }
    QString hint() const { return _hint; }

    static DataApiError fromResponse(int status, const QByteArray &body, const QString &reason);
    // The failure of a data or storage answer: none for a success status.
    static std::optional<BackendFailure> failureOf(const HttpResponse &response);

private:
    QString _code;
    QString _details;
    QString _hint;
};
