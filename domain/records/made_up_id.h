#pragma once

#include <QString>

// Ids the client makes for entries a server answered without one: the prefix, the microseconds
// since the epoch, a hyphen and the process's running count, so two made in one microsecond
// still differ. UI thread only.
namespace made_up_id {

QString next(const QString &prefix);

} // namespace made_up_id
