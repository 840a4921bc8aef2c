/*
 * One process-wide pointer behind two static accessors; replacing it deletes nothing.
 */
#include "files/file_dialogs.h"

namespace {
FileDialogs *g_shared = nullptr;
} // namespace

FileDialogs *FileDialogs::shared()
{
    return g_shared;
}

void FileDialogs::setShared(FileDialogs *dialogs)
{
    g_shared = dialogs;
}
