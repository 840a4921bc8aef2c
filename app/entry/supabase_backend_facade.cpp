/*
 * Asks the process-wide service instance at each call; without a user the id is empty.
 */
#include "entry/supabase_backend_facade.h"

#include "services/supabase_service.h"

QString SupabaseBackendFacade::currentUserId() const
{
    const auto user = SupabaseService::instance().currentUser();
    return user ? user->id : QString();
}
