/*
 * Holds one process-wide, non-owning pointer to the installed link, atomic so that threads may
 * read it without a lock.
 */
#include "front/hosted_link.h"

#include <atomic>

namespace wexo::server {

namespace {

std::atomic<HostedLink *> installedLink = nullptr;

} // namespace

void HostedLink::install(HostedLink *link)
{
    installedLink.store(link);
}

HostedLink *HostedLink::installed()
{
    return installedLink.load();
}

} // namespace wexo::server
