#pragma once

#include "client/backend_error.h"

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

private:
    QString _code;
    QString _details;
    QString _hint;
};
