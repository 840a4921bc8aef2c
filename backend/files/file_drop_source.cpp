#include "files/file_drop_source.h"

FileDropSource &FileDropSource::instance()
{
    static FileDropSource source;
    return source;
}
