#pragma once

#include "app_state/backend_facade.h"

// The state's view of the backend service of the process.
class SupabaseBackendFacade : public BackendFacade
{
public:
    QString currentUserId() const override;
};
