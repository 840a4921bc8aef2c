/*
 * Answers with the given service's current user id, or an empty string without a user.
 */
#include "entry/service_session.h"

#include "services/supabase_service.h"

ServiceSession::ServiceSession(SupabaseService &service)
    : _service(service)
{}

QString ServiceSession::currentUserId() const
{
    const auto user = _service.currentUser();
    return user ? user->id : QString();
}
