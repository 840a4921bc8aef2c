#pragma once

#include "sign_in/auth_error.h"
#include "sign_in/auth_session.h"

#include <optional>

// One change of the sign-in state, as the sign-in listeners hear it. Error carries a sign-in
// link that came back with an error; it changes nothing else and is not replayed. A SignedOut
// with an error is a session the backend refused (its renewal was turned down), not the user's
// own sign-out; a later listener hears that nobody is signed in and whose session was refused,
// not again why.
struct AuthState
{
    enum class Event {
        InitialSession,
        SignedIn,
        SignedOut,
        TokenRefreshed,
        UserUpdated,
        PasswordRecovery,
        Error,
    };

    Event event = Event::InitialSession;
    std::optional<AuthSession> session;
    std::optional<AuthError> error;
    // The user of the session the backend refused, with a SignedOut that ends it.
    std::optional<AuthUser> refusedUser;
};
