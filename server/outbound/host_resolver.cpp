/*
 * Looks a host name up with the system's resolver, blocking the calling thread, and treats an
 * answer without addresses as a failure.
 */
#include "outbound/host_resolver.h"

#include <QHostInfo>

namespace wexo::server {

QList<QHostAddress> SystemResolver::resolve(const QString &host, QString *error)
{
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        *error = QStringLiteral("host not found");
        return {};
    }
    return info.addresses();
}

} // namespace wexo::server
