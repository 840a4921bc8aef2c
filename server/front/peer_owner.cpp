#include "front/peer_owner.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wexo::server::peer_owner {

namespace {

struct Ends
{
    int family = 0;
    const void *peerAddress = nullptr;
    const void *localAddress = nullptr;
    size_t addressSize = 0;
    in_port_t peerPort = 0; // network order
    in_port_t localPort = 0;
};

bool endsOf(const sockaddr_storage &peer, const sockaddr_storage &local, Ends *ends)
{
    if (peer.ss_family != local.ss_family)
        return false;
    if (peer.ss_family == AF_INET) {
        const auto &p = reinterpret_cast<const sockaddr_in &>(peer);
        const auto &l = reinterpret_cast<const sockaddr_in &>(local);
        *ends = {AF_INET, &p.sin_addr, &l.sin_addr, sizeof p.sin_addr, p.sin_port, l.sin_port};
        return true;
    }
    if (peer.ss_family == AF_INET6) {
        const auto &p = reinterpret_cast<const sockaddr_in6 &>(peer);
        const auto &l = reinterpret_cast<const sockaddr_in6 &>(local);
        *ends = {AF_INET6,           &p.sin6_addr, &l.sin6_addr,
                 sizeof p.sin6_addr, p.sin6_port,  l.sin6_port};
        return true;
    }
    return false;
}

// One exact lookup in the kernel's table of TCP sockets: the socket whose own end is the
// peer's address and whose other end is ours. nullopt with *asked false: no answer to be had
// this way.
std::optional<uid_t> askKernel(const Ends &ends, bool *asked)
{
    *asked = false;
    const int channel = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (channel < 0)
        return std::nullopt;
    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = __u8(ends.family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    message.request.id.idiag_sport = ends.peerPort;
    message.request.id.idiag_dport = ends.localPort;
    std::memcpy(message.request.id.idiag_src, ends.peerAddress, ends.addressSize);
    std::memcpy(message.request.id.idiag_dst, ends.localAddress, ends.addressSize);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::optional<uid_t> owner;
    if (::sendto(channel, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel),
                 sizeof kernel) == ssize_t(sizeof message)) {
        // The kernel answers while it takes the request; nothing to wait for.
        alignas(nlmsghdr) std::array<char, 4096> answer{};
        const ssize_t got = ::recv(channel, answer.data(), answer.size(), MSG_DONTWAIT);
        const auto *part = reinterpret_cast<const nlmsghdr *>(answer.data());
        // "Not found" is also what a kernel without the TCP table's module says: the files
        // below are asked then.
        if (got >= ssize_t(NLMSG_LENGTH(sizeof(inet_diag_msg))) &&
            part->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
            part->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)) &&
            part->nlmsg_len <= size_t(got)) {
            const auto *found =
                reinterpret_cast<const inet_diag_msg *>(answer.data() + NLMSG_HDRLEN);
            if (found->id.idiag_sport == ends.peerPort && found->id.idiag_dport == ends.localPort) {
                owner = found->idiag_uid;
                *asked = true;
            }
        }
    }
    ::close(channel);
    return owner;
}

// A socket's end as /proc/net/tcp writes it: the address's 32-bit words as the machine holds
// them, then the port, in hexadecimal.
void procText(const void *address, size_t size, in_port_t port, char *into, size_t room)
{
    size_t at = 0;
    for (size_t word = 0; word < size / 4; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, static_cast<const char *>(address) + word * 4, 4);
        at += size_t(std::snprintf(into + at, room - at, "%08X", value));
    }
    std::snprintf(into + at, room - at, ":%04X", unsigned(ntohs(port)));
}

// Whether the kernel's table answers here: -1 not known yet, 0 no, 1 yes. Once it has answered,
// its "not found" is final: the files, slow to write out with many sockets open, are not read
// for every peer that closed before it was accepted.
std::atomic<int> kernelAnswers = -1;

std::optional<uid_t> askProc(const Ends &ends)
{
    std::FILE *table =
        std::fopen(ends.family == AF_INET6 ? "/proc/net/tcp6" : "/proc/net/tcp", "re");
    if (!table)
        return std::nullopt;
    std::array<char, 64> peer{};
    std::array<char, 64> local{};
    procText(ends.peerAddress, ends.addressSize, ends.peerPort, peer.data(), peer.size());
    procText(ends.localAddress, ends.addressSize, ends.localPort, local.data(), local.size());
    std::optional<uid_t> owner;
    std::array<char, 512> line{};
    while (!owner && std::fgets(line.data(), int(line.size()), table)) {
        std::array<char, 64> own{};
        std::array<char, 64> other{};
        unsigned long uid = 0;
        if (std::sscanf(line.data(), "%*s %63s %63s %*s %*s %*s %*s %lu", own.data(), other.data(),
                        &uid) == 3 &&
            std::strcmp(own.data(), peer.data()) == 0 &&
            std::strcmp(other.data(), local.data()) == 0)
            owner = uid_t(uid);
    }
    std::fclose(table);
    return owner;
}

} // namespace

std::optional<uid_t> of(const sockaddr_storage &peer, const sockaddr_storage &local)
{
    Ends ends;
    if (!endsOf(peer, local, &ends))
        return std::nullopt;
    const int known = kernelAnswers.load();
    if (known != 0) {
        bool asked = false;
        const auto owner = askKernel(ends, &asked);
        if (asked) {
            kernelAnswers = 1;
            return owner;
        }
        if (known == 1)
            return std::nullopt;
    }
    const auto owner = askProc(ends);
    // The kernel's table missed a socket the files list: it cannot answer here.
    if (owner && known == -1)
        kernelAnswers = 0;
    return owner;
}

} // namespace wexo::server::peer_owner
