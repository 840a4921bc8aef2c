#pragma once

#include "sign_in/auth_error.h"
#include "sign_in/auth_session.h"

#include <optional>

// One change of the sign-in state, as the sign-in listeners hear it. Error carries a sign-in
// link that came back with an error; it changes nothing else and is not replayed.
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
};
