#pragma once

#include <QString>

namespace google_connect_result {

// The message for a failed Google connection, by the reason the backend names.
QString googleConnectErrorMessage(const QString &reason, bool german);

} // namespace google_connect_result
