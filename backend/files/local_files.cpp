#include "files/local_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace local_files {

QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

Result<QByteArray> readAll(const QString &path)
{
    // Opening a pipe waits for a writer and a device may never end: only regular files (also
    // behind a link) are read. A missing file is left to open() and its own reason.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return BackendFailure::local(
            QStringLiteral("Cannot read %1: not a regular file").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BackendFailure::local(
            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return BackendFailure::local(
            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return bytes;
}

Result<void> writeText(const QString &path, const QString &text)
{
    // QSaveFile writes beside the target and renames on commit, which also syncs to the disk,
    // so a failed write never leaves half a file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return BackendFailure::local(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return Result<void>();
}

} // namespace local_files
