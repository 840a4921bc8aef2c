#pragma once

#include <QByteArray>
#include <QString>

// A file read into memory, ready for upload.
struct PickedAttachment
{
    QString name;     // the last segment of the file's path
    QString mimeType; // may be empty: users then take the type from the name (file_utils)
    QByteArray bytes; // the whole content
};
