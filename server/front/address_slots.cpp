/*
 * Decides from running counts whether a client may open one more connection, and fills in the
 * socket address to listen on. Once admission() has agreed, opened() stores the client's key under
 * the connection's handle, so heldBy() and closed() need only that handle. The mutex keeps the two
 * maps and the total in step.
 */
#include "front/address_slots.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace wexo::server {

namespace {

// A client holding fewer is let in while any slot is free.
constexpr int fewConnections = 8;
// The share of the free slots one client may hold beyond those.
constexpr int shareOfFree = 8;

} // namespace

QByteArray AddressSlots::clientKey(const sockaddr *address)
{
    if (!address)
        return {};
    if (address->sa_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(address);
        return QByteArray(reinterpret_cast<const char *>(&v4->sin_addr), 4);
    }
    if (address->sa_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(address);
        const auto *bytes = reinterpret_cast<const char *>(&v6->sin6_addr);
        // The last four bytes of ::ffff:a.b.c.d are the IPv4 address, so such a client shares one
        // count with its plain IPv4 connections.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            return QByteArray(bytes + 12, 4);
        return QByteArray(bytes, 8);
    }
    return {};
}

bool AddressSlots::mayOpen(int held, int free, int perClient)
{
    if (free <= 0)
        return false;
    // A perClient of zero or less sets no fixed limit.
    if (perClient > 0 && held >= perClient)
        return false;
    // With 80 slots free, a client holding 9 passes (9 < 10) and one holding 10 does not; with 71
    // or fewer free the quotient is at most 8, so only the first test matters.
    return held < fewConnections || held < free / shareOfFree;
}

AddressSlots::Admission AddressSlots::admission(const sockaddr *address)
{
    const std::lock_guard lock(_mutex);
    const auto it = _counts.find(clientKey(address));
    const int held = it == _counts.end() ? 0 : it->second;
    if (mayOpen(held, _capacity - _held, _perClient))
        return Admission::yes;
    // With a capacity of 100 and 4 spare, a client holding 2 gets this answer while 100 to 103
    // connections are held, and a no at 104.
    if (held < fewConnections && _held < _capacity + _spare)
        return Admission::onceTakenBack;
    return Admission::no;
}

int AddressSlots::heldBy(const void *connection)
{
    const std::lock_guard lock(_mutex);
    const auto key = _keys.find(connection);
    if (key == _keys.end())
        return 0;
    const auto count = _counts.find(key->second);
    return count == _counts.end() ? 0 : count->second;
}

void AddressSlots::opened(const void *connection, const sockaddr *address)
{
    const QByteArray key = clientKey(address);
    const std::lock_guard lock(_mutex);
    // A handle already known is not counted twice, since closed() will take it off only once.
    if (_keys.emplace(connection, key).second) {
        ++_counts[key];
        ++_held;
    }
}

void AddressSlots::closed(const void *connection)
{
    const std::lock_guard lock(_mutex);
    const auto it = _keys.find(connection);
    if (it == _keys.end())
        return;
    // Erased at zero, so the map keeps only clients with open connections instead of every address
    // ever seen.
    if (const auto count = _counts.find(it->second); count != _counts.end() && --count->second <= 0)
        _counts.erase(count);
    --_held;
    _keys.erase(it);
}

socklen_t socketAddressOf(const QHostAddress &host, quint16 port, sockaddr_storage *into)
{
    *into = {};
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(into);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        return sizeof(sockaddr_in6);
    }
    auto *v4 = reinterpret_cast<sockaddr_in *>(into);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    // toIPv4Address() gives host byte order, unlike the IPv6 bytes above, which are copied as they
    // are.
    v4->sin_addr.s_addr = htonl(host.toIPv4Address());
    return sizeof(sockaddr_in);
}

} // namespace wexo::server
