#include "files/file_dialogs.h"

#include "files/file_access_error.h"

namespace {
FileDialogs *g_shared = nullptr;
} // namespace

FileDialogs &FileDialogs::shared()
{
    if (!g_shared)
        throw FileAccessError(QStringLiteral("No file dialogs are installed"));
    return *g_shared;
}

void FileDialogs::setShared(FileDialogs *dialogs)
{
    g_shared = dialogs;
}
