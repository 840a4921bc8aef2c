/*
 * Maps a file kind to a catalogue icon; kinds without a case of their own get the plain document.
 */
#include "attachments/file_type_icon.h"

Icon fileTypeIcon(file_utils::FileIcon icon)
{
    switch (icon) {
    case file_utils::FileIcon::Picture:
        return Icon::Image;
    case file_utils::FileIcon::PdfDocument:
        return Icon::PdfDocument;
    case file_utils::FileIcon::PaperClip:
        return Icon::AttachFile;
    default:
        return Icon::Document;
    }
}
