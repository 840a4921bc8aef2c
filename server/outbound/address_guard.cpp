/*
 * Judges whether an IP address counts as public by comparing its leading bits with refused ranges.
 * IPv4 addresses go through one table. IPv6 addresses are tested on their raw bytes, and the
 * mapped and NAT64 forms have their last four bytes unpacked and judged by that same table.
 */
#include "outbound/address_guard.h"

namespace wexo::server::address_guard {

namespace {

bool inV4(quint32 address, quint32 network, int bits)
{
    const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
    return (address & mask) == (network & mask);
}

bool isPublicV4(quint32 a)
{
    struct Range
    {
        quint32 network;
        int bits;
    };
    static constexpr Range refused[] = {
        {0x00000000, 8},  // this network, unspecified
        {0x0A000000, 8},  // private
        {0x64400000, 10}, // carrier-grade NAT
        {0x7F000000, 8},  // loopback
        {0xA9FE0000, 16}, // link-local, cloud metadata
        {0xAC100000, 12}, // private
        {0xC0A80000, 16}, // private
        {0xC6120000, 15}, // benchmarking
        {0xE0000000, 4},  // multicast
        {0xF0000000, 4},  // reserved, broadcast
    };
    for (const Range &range : refused)
        if (inV4(a, range.network, range.bits))
            return false;
    return true;
}

} // namespace

bool isPublic(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return isPublicV4(address.toIPv4Address());
    // A null address has neither protocol and is refused here.
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR b = address.toIPv6Address();
    bool prefixZero = true;
    for (int i = 0; i < 10; ++i)
        prefixZero = prefixZero && b[i] == 0;
    const auto v4At12 = [&b] {
        return quint32(b[12]) << 24 | quint32(b[13]) << 16 | quint32(b[14]) << 8 | b[15];
    };
    // IPv4-mapped (::ffff:a.b.c.d) and the old compatible form (::a.b.c.d, :: and ::1 included).
    if (prefixZero && b[10] == 0xff && b[11] == 0xff)
        return isPublicV4(v4At12());
    if (prefixZero && b[10] == 0 && b[11] == 0)
        return false;
    if (b[0] == 0xff)
        return false; // multicast
    // The mask keeps the top two bits of the second byte, so fe80 to febf match.
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80)
        return false; // link-local
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0)
        return false; // site-local
    if ((b[0] & 0xfe) == 0xfc)
        return false; // unique local
    // NAT64 (64:ff9b::/96) carries an IPv4 address too.
    if (b[0] == 0 && b[1] == 0x64 && b[2] == 0xff && b[3] == 0x9b) {
        bool zero = true;
        for (int i = 4; i < 12; ++i)
            zero = zero && b[i] == 0;
        if (zero)
            return isPublicV4(v4At12());
    }
    return true;
}

} // namespace wexo::server::address_guard
