#pragma once

#include "sign_in/auth_session.h"

#include <optional>

// The answer of a sign-in or sign-up: a session when the user is signed in at once, and the
// user when one was created or found (a sign-up waiting for its confirmation has a user but no
// session).
struct AuthResponse
{
    std::optional<AuthSession> session;
    std::optional<AuthUser> user;
};
