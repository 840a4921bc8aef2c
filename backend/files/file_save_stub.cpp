#include "files/file_save_stub.h"

#include "files/file_dialogs.h"
#include "files/local_files.h"

namespace file_save_stub {

QCoro::Task<QString> saveTextFile(QString text, QString suggestedName)
{
    const qsizetype dot = suggestedName.lastIndexOf(u'.');
    const QString extension = dot > 0 ? suggestedName.mid(dot + 1) : QString();
    std::optional<FileDialogs::TypeGroup> types;
    if (!extension.isEmpty())
        types = FileDialogs::TypeGroup{extension.toUpper(), {extension}};

    const QString path = co_await FileDialogs::shared().saveFile(suggestedName, types);
    if (path.isEmpty())
        co_return QString();
    local_files::writeText(path, text);
    co_return path;
}

} // namespace file_save_stub
