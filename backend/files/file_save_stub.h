#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QString>

class FileDialogs;

namespace file_save_stub {

// Shows the save dialog with the suggested name (filtered by its extension, labelled in upper
// case, when it has one) and writes the text there as UTF-8, replacing any file and flushed to
// the disk. Gives the path, or the empty text when the user cancels (nothing is written); a
// failure when no dialogs are installed or the write fails.
QCoro::Task<Result<QString>> saveTextFile(QString text, QString suggestedName);
// The same through the given dialogs.
QCoro::Task<Result<QString>> saveTextFile(FileDialogs &dialogs, QString text,
                                          QString suggestedName);

} // namespace file_save_stub
