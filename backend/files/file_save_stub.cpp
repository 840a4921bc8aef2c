/*
 * The first overload finds the installed dialogs and hands over to the second, which asks for a
 * path and writes the text there.
 */
#include "files/file_save_stub.h"

#include "files/file_dialogs.h"
#include "files/local_files.h"

namespace file_save_stub {

QCoro::Task<Result<QString>> saveTextFile(QString text, QString suggestedName)
{
    FileDialogs *dialogs = FileDialogs::shared();
    if (!dialogs)
        co_return BackendFailure::local(QStringLiteral("No file dialogs are installed"));
    Result<QString> saved =
        co_await saveTextFile(*dialogs, std::move(text), std::move(suggestedName));
    co_return saved;
}

QCoro::Task<Result<QString>> saveTextFile(FileDialogs &dialogs, QString text, QString suggestedName)
{
    const qsizetype dot = suggestedName.lastIndexOf(u'.');
    // "notes.md" gives "md" and the label "MD"; ".profile" (dot at 0), "notes" (-1) and "notes."
    // all give an empty extension, hence no filter.
    const QString extension = dot > 0 ? suggestedName.mid(dot + 1) : QString();
    std::optional<FileDialogs::TypeGroup> types;
    if (!extension.isEmpty())
        types = FileDialogs::TypeGroup{extension.toUpper(), {extension}};

    const QString path = co_await dialogs.saveFile(suggestedName, types);
    // Cancelling counts as success with an empty path.
    if (path.isEmpty())
        co_return QString();
    const Result<void> written = local_files::writeText(path, text);
    if (!written)
        co_return written.error();
    co_return path;
}

} // namespace file_save_stub
