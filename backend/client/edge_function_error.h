#pragma once

#include "base/backend_error.h"

#include <QVariant>

// A failed server-function call, in one of three kinds:
//   Fetch  - no answer arrived (network, name resolution, reset); status 0, details the cause;
//   Status - the status is outside 200..299;
//   Relay  - the answer carries "x-relay-error: true", whatever its status.
// Details are the decoded body (a QJsonValue for JSON, QByteArray for octet-stream, else QString).
class EdgeFunctionError : public BackendError
{
public:
    enum class Kind { Fetch, Status, Relay };

    EdgeFunctionError(Kind kind, int status, const QVariant &details, const QString &reasonPhrase);

    Kind kind() const { return _kind; }
    QVariant details() const { return _details; }
    QString reasonPhrase() const { return _reasonPhrase; }

    static QString kindName(Kind kind);
    // The text of a decoded body, as it appears in the error's text form.
    static QString detailsText(const QVariant &details);

private:
    Kind _kind;
    QVariant _details;
    QString _reasonPhrase;
};
