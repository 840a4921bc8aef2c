#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <optional>

namespace wexo::server::peer_owner {

// The user that owns the other end of an accepted loopback TCP connection, looked up by the
// connection's two addresses: a TCP socket carries no credentials of its own. The kernel's socket
// table is asked first (sock_diag), /proc/net/tcp and tcp6 after it; none when neither knows the
// socket, as when the peer has already closed it.
std::optional<uid_t> of(const sockaddr_storage &peer, const sockaddr_storage &local);

} // namespace wexo::server::peer_owner
