#pragma once

#include "client/result.h"
#include "files/picked_attachment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace file_pick_stub {

// Shows the open dialog for one file and reads it. accept: comma-separated entries such as
// ".png, .jpg"; only entries that begin with "." and have more after it filter the dialog, and
// without any the dialog shows every file. Nothing when the user cancels; a failure when no
// dialogs are installed or the file cannot be read.
QCoro::Task<Result<std::optional<PickedAttachment>>> pickFile(QString accept);

} // namespace file_pick_stub
