/*
 * Keeps what was known at the drop and goes back to the disk on every read(), so the bytes can
 * differ from size().
 */
#include "files/dropped_file.h"

#include "files/local_files.h"

DroppedFile::DroppedFile(QString name, qint64 size, QString mimeType, QString path)
    : _name(std::move(name))
    , _size(size)
    , _mimeType(std::move(mimeType))
    , _path(std::move(path))
{}

QCoro::Task<Result<PickedAttachment>> DroppedFile::read() const
{
    Result<QByteArray> bytes = local_files::readAll(_path);
    if (!bytes)
        co_return bytes.error();
    co_return PickedAttachment{_name, _mimeType, std::move(bytes).value()};
}
