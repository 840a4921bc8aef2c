#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace wexo::server {

// Turns a host name into its addresses.
class HostResolver
{
public:
    virtual ~HostResolver() = default;
    // Empty with a cause when the name does not resolve.
    virtual QList<QHostAddress> resolve(const QString &host, QString *error) = 0;
};

// The system's resolver.
class SystemResolver : public HostResolver
{
public:
    QList<QHostAddress> resolve(const QString &host, QString *error) override;
};

} // namespace wexo::server
