#pragma once

#include <QString>

namespace wexo::server {

// A handled failure of outbound work: a catalogue key for the user, a short detail, never a
// remote server's raw answer, and a short machine-readable cause ("tls_untrusted", "refused",
// "timeout" …) the client words in its user's language; empty when the message says it all.
struct OutboundError
{
    QString message;
    QString detail;
    QString cause = {};

    static OutboundError connection(const QString &detail, const QString &cause = {})
    {
        return OutboundError{QStringLiteral("conn_error"), detail.left(190), cause};
    }
};

} // namespace wexo::server
