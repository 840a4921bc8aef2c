#pragma once

#include <QString>

// Every id the client makes up itself (new nodes, and entries a server answered without one):
// the prefix, the milliseconds since the epoch, a hyphen and the process's running count, so
// two made in one millisecond still differ. UI thread only.
namespace client_id {

QString next(const QString &prefix);

} // namespace client_id
