#pragma once

#include <QByteArray>

#include <map>
#include <mutex>
#include <unordered_map>

struct sockaddr;

namespace wexo::server {

// Counts the connections each client holds, so that one client cannot take every slot. An IPv6
// client is counted by its /64, the least a host is given, so that hopping between the
// addresses of its own network gains it nothing; an IPv4-mapped address counts as its IPv4.
class AddressSlots
{
public:
    explicit AddressSlots(int perClient)
        : _perClient(perClient)
    {}

    // The key a client is counted under; empty for an address of another family.
    static QByteArray clientKey(const sockaddr *address);

    // Whether a new connection from the address may be taken; asked before it is made.
    bool admits(const sockaddr *address);
    // connection: the library's handle, only a key here.
    void opened(const void *connection, const sockaddr *address);
    // Frees the slot the moment the library lets the connection go.
    void closed(const void *connection);

private:
    const int _perClient;
    std::mutex _mutex;
    std::map<QByteArray, int> _counts;
    std::unordered_map<const void *, QByteArray> _keys;
};

} // namespace wexo::server
