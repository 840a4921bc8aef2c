#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <sys/socket.h>

#include <map>
#include <mutex>
#include <unordered_map>

namespace wexo::server {

// The socket address both fronts listen on; its length.
socklen_t socketAddressOf(const QHostAddress &host, quint16 port, sockaddr_storage *into);

// Counts the connections each client holds, so that no client, nor a group of them, can take
// every slot. A client may hold up to `perClient`, but only while an eighth of the free slots is
// more than it holds: as the slots run out the share of a heavy client tightens, and the last
// ones stay for clients holding few (a program opens about six). An IPv6 client is counted by
// its /64, the least a host is given, so that hopping between the addresses of its own network
// gains it nothing; an IPv4-mapped address counts as its IPv4. When no slot is free, a client
// holding few is still let in once a slot held by a slow or idle connection is taken back for it
// (HeadDeadlines::takeBack); `spare` more connections may stand open until those have closed.
class AddressSlots
{
public:
    enum class Admission { yes, no, onceTakenBack };

    // capacity: the connections the front holds at most, all clients together.
    AddressSlots(int perClient, int capacity, int spare)
        : _perClient(perClient)
        , _capacity(capacity)
        , _spare(spare)
    {}

    // The key a client is counted under; empty for an address of another family.
    static QByteArray clientKey(const sockaddr *address);
    // What a client holding `held` may still open when `free` slots are left.
    static bool mayOpen(int held, int free, int perClient);

    // Whether a new connection from the address may be taken; asked before it is made.
    Admission admission(const sockaddr *address);
    // The connections the client of this connection holds.
    int heldBy(const void *connection);
    // connection: the library's handle, only a key here.
    void opened(const void *connection, const sockaddr *address);
    // Frees the slot the moment the library lets the connection go.
    void closed(const void *connection);

private:
    const int _perClient;
    const int _capacity;
    const int _spare;
    std::mutex _mutex;
    int _held = 0;
    std::map<QByteArray, int> _counts;
    std::unordered_map<const void *, QByteArray> _keys;
};

} // namespace wexo::server
