#include "files/file_drop_source.h"

#include <QCoreApplication>
#include <QPointer>

FileDropSource &FileDropSource::instance()
{
    // Owned by the application object, so it ends with it; made again for a later one.
    static QPointer<FileDropSource> source;
    if (!source)
        source = new FileDropSource(QCoreApplication::instance());
    return *source;
}
