#pragma once

#include <QHostAddress>

namespace wexo::server {

// Which addresses a user's server may have: none of the machine itself, its private networks,
// link-local (cloud metadata) or multicast ranges, also when written as IPv4-mapped IPv6.
namespace address_guard {

bool isPublic(const QHostAddress &address);

} // namespace address_guard

} // namespace wexo::server
