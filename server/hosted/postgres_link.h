#pragma once

#include "front/hosted_link.h"

namespace wexo::server {

// The hosted project's database reached over PostgreSQL's own client library.
class PostgresLink : public HostedLink
{
public:
    bool probe(const QString &conninfo, QString *error) override;
    std::unique_ptr<HostedThread> thread(ServerCore &core) override;
    std::unique_ptr<HostedChores> chores(const QString &conninfo, QString *error) override;
};

} // namespace wexo::server
