#pragma once

#include <QString>

namespace wexo::server {

// What the administrator's console may draw on beyond the store. Revenue comes only from a file
// the operator exports from the payment provider; without one there is none.
struct DashboardOptions
{
    QString billingFile;

    bool billingConfigured() const { return !billingFile.isEmpty(); }
};

} // namespace wexo::server
