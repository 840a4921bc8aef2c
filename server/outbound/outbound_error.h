#pragma once

#include <QString>

namespace wexo::server {

// A handled failure of outbound work: a catalogue key for the user and a short detail, never a
// remote server's raw answer.
struct OutboundError
{
    QString message;
    QString detail;

    static OutboundError connection(const QString &cause)
    {
        return OutboundError{QStringLiteral("conn_error"), cause.left(190)};
    }
};

} // namespace wexo::server
