#pragma once

#include "store/backend_facade.h"

class SupabaseService;

// The state's view of the session kept by the program's backend service.
class ServiceSession : public BackendFacade
{
public:
    explicit ServiceSession(SupabaseService &service);

    QString currentUserId() const override;

private:
    SupabaseService &_service;
};
