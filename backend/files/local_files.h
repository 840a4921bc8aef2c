#pragma once

#include "client/result.h"

#include <QByteArray>
#include <QString>

// The few file-system steps the drop, pick and save adapters share. A failure names the path and
// the system's reason.
namespace local_files {

// The last segment of a path, after its last "/".
QString nameOf(const QString &path);
// The whole content of a regular file; a folder, pipe or device is refused without opening it.
Result<QByteArray> readAll(const QString &path);
// Replaces whatever is at path with the UTF-8 text (no byte-order mark) and flushes it to the
// disk before it returns.
Result<void> writeText(const QString &path, const QString &text);

} // namespace local_files
