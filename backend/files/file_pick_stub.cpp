#include "files/file_pick_stub.h"

#include "files/file_dialogs.h"
#include "files/local_files.h"
#include "rules/file_utils.h"

namespace file_pick_stub {

QCoro::Task<std::optional<PickedAttachment>> pickFile(QString accept)
{
    FileDialogs::TypeGroup group;
    for (const QString &part : accept.split(u',')) {
        const QString entry = part.trimmed();
        if (entry.startsWith(u'.') && entry.size() > 1)
            group.extensions.append(entry.mid(1));
    }
    std::optional<FileDialogs::TypeGroup> types;
    if (!group.extensions.isEmpty())
        types = group;

    const std::optional<FileDialogs::OpenedFile> chosen =
        co_await FileDialogs::shared().openFile(types);
    if (!chosen)
        co_return std::nullopt;
    const QString name = local_files::nameOf(chosen->path);
    const QString mimeType =
        chosen->mimeType.isEmpty() ? file_utils::attachmentMimeFor(name) : chosen->mimeType;
    std::optional<PickedAttachment> picked =
        PickedAttachment{name, mimeType, local_files::readAll(chosen->path)};
    co_return picked;
}

} // namespace file_pick_stub
