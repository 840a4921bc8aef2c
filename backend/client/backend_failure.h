#pragma once

#include <QString>
#include <QVariant>

#include <exception>

// Why a backend call failed, as a value: the HTTP status (0 when no answer arrived or the failure
// happened before sending), the backend's code ("PGRST116", "invalid_credentials", ...; empty
// when it named none), its message, and whether no answer arrived at all (network, refused
// connection), which marks the sync as offline.
struct BackendFailure
{
    int status = 0;
    QString code;
    QString message;
    bool noResponse = false;
    // The write was kept in the offline queue and goes out again on its own: what failed here
    // is pending, not lost.
    bool queued = false;
    // The error's full text form, as debug lines and messages quote it.
    QString text;
    // A server function's decoded error body (a QJsonValue, QByteArray or QString); else null.
    QVariant details;
    // A server function's answer carried "x-relay-error: true" (whatever its status).
    bool relayError = false;

    // Reads a thrown error by its type (DataApiError, AuthError, EdgeFunctionError, BackendError,
    // JsonTypeError or any other std::exception).
    static BackendFailure of(const std::exception &error);
    // A failure found before anything was sent, such as "User is not logged in".
    static BackendFailure local(const QString &message);

    // The code a machine reads: the error's own, else a server function body's "error" or
    // "code" (such as "m365_not_configured").
    QString codeOrFunctionCode() const;
    // What a person may read: a server function's own "message", else its code, else the
    // message; never the debug form (class names, JSON bodies).
    QString readable() const;
};
