#pragma once

#include <QString>

namespace google_connect_result {

// The text shown when a Google connection attempt returns with the "reason" of its failure
// (empty when it gave none).
QString googleConnectErrorMessage(const QString &reason, bool german);

} // namespace google_connect_result
