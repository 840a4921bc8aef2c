/*
 * Turns the accept list into a dialog filter, lets the user choose one file and loads it whole
 * into memory.
 */
#include "files/file_pick_stub.h"

#include "files/file_dialogs.h"
#include "files/local_files.h"
#include "rules/file_utils.h"

namespace file_pick_stub {

QCoro::Task<Result<std::optional<PickedAttachment>>> pickFile(QString accept)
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

    FileDialogs *dialogs = FileDialogs::shared();
    if (!dialogs)
        co_return BackendFailure::local(QStringLiteral("No file dialogs are installed"));
    const std::optional<FileDialogs::OpenedFile> chosen = co_await dialogs->openFile(types);
    std::optional<PickedAttachment> picked;
    // Cancelling is a success that holds nullopt, so a caller has to test the Result first and
    // then the optional inside.
    if (!chosen)
        co_return picked;
    const QString name = local_files::nameOf(chosen->path);
    const QString mimeType =
        chosen->mimeType.isEmpty() ? file_utils::attachmentMimeFor(name) : chosen->mimeType;
    Result<QByteArray> bytes = local_files::readAll(chosen->path);
    if (!bytes)
        co_return bytes.error();
    picked = PickedAttachment{name, mimeType, std::move(bytes).value()};
    co_return picked;
}

} // namespace file_pick_stub
