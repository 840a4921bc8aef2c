#pragma once

#include "outbox/reminder_schedule.h"

#include <QList>

namespace wexo::server {

class FunctionStore;

// The connection the server's periodic work shares on its own thread beside a hosted project.
class HostedChores
{
public:
    virtual ~HostedChores() = default;
    virtual FunctionStore &store() = 0;
    // The owners with their open tasks with a deadline, as the hosted database holds them.
    virtual QList<ReminderOwner> reminderOwners() = 0;
};

} // namespace wexo::server
