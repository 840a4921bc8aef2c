#pragma once

#include <QString>

// What the application state reads of the backend session. Later areas add their calls here;
// the program answers it over its backend object, tests over fakes.
class BackendFacade
{
public:
    virtual ~BackendFacade() = default;

    // The signed-in user's id, empty without a session. May throw: a failure counts as no user.
    virtual QString currentUserId() const = 0;
};
