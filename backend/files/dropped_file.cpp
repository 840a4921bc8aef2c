#include "files/dropped_file.h"

#include "files/local_files.h"

DroppedFile::DroppedFile(QString name, qint64 size, QString mimeType, QString path)
    : _name(std::move(name))
    , _size(size)
    , _mimeType(std::move(mimeType))
    , _path(std::move(path))
{}

QCoro::Task<PickedAttachment> DroppedFile::read() const
{
    PickedAttachment attachment{_name, _mimeType, local_files::readAll(_path)};
    co_return attachment;
}
