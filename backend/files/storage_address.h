#pragma once

#include <QString>
#include <QUrl>

// Addresses of files in the backend's own storage. The embedded backend takes another port at
// every start, so such a file is kept by its reference ("/storage/v1/object/public/<bucket>/
// <path>") and turned into an address of the backend that runs when it is shown.
namespace storage_address {

// What points into the storage of a backend: everything from "/storage/v1/object/" on.
inline constexpr QLatin1String objectPrefix("/storage/v1/object/");

// The address to load a stored value from, given the running backend's address:
// - a reference is resolved against the backend;
// - an address of this storage pattern (public or signed) on this machine's loopback or on the
//   backend's own host, as an earlier run stored it, is re-resolved against the backend;
// - anything else (an outside picture, a blank) comes back trimmed and unchanged.
QString resolve(const QString &stored, const QUrl &backend);

} // namespace storage_address
