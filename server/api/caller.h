#pragma once

#include <QString>

namespace wexo::server {

// Who sends a request, as proven by its verified bearer token. An empty user id is the
// anonymous key alone.
struct Caller
{
    QString userId;
    QString email;
    QString sessionId;
    bool isAnonymousUser = false;
    bool isAdmin = false;
    // The configured service key itself: the platform's administrative calls, past every rule.
    bool isService = false;

    bool signedIn() const { return !userId.isEmpty(); }
};

} // namespace wexo::server
