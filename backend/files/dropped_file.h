#pragma once

#include "client/result.h"
#include "files/picked_attachment.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtGlobal>

// A file dropped onto the window. Its bytes are read only when read() is awaited.
class DroppedFile
{
public:
    // path: where the platform says the file is; mimeType: fixed at the drop.
    DroppedFile(QString name, qint64 size, QString mimeType, QString path);

    QString name() const { return _name; }
    // Size in bytes as known at the drop; 0 when it could not be found.
    qint64 size() const { return _size; }

    // The whole file with this name and MIME type; a failure when it cannot be read.
    QCoro::Task<Result<PickedAttachment>> read() const;

private:
    QString _name;
    qint64 _size;
    QString _mimeType;
    QString _path;
};
