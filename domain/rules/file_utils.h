#pragma once

#include <QString>
#include <QtGlobal>

// Everything that depends on a file's type, decided by the extension of its name alone (never
// by its content): which files may be attached, the MIME type of an upload, icon and preview,
// size labels and safe storage names.
namespace file_utils {

// An attachment or note picture holds at most this many bytes; exactly this many is accepted.
inline constexpr qint64 maxAttachmentBytes = 10485760;

// What a file's icon shows; the drawing is the UI's.
enum class FileIcon {
    Picture,
    PdfDocument,
    TextDocument,
    Table,
    SlideShow,
    LinesOfText,
    ZippedFolder,
    PaperClip,
};

// The extension in lower case; empty when the trimmed name has no ".", or its last "." is the
// first or the last character.
QString fileExtensionOf(const QString &name);

// True for the seventeen attachment types.
bool isAllowedAttachment(const QString &name);
// ".png,.jpg,...,.zip": the seventeen extensions in their fixed order, for the open dialog.
QString attachmentAcceptAttribute();
// The type's MIME type, "application/octet-stream" for any other file.
QString attachmentMimeFor(const QString &name);
FileIcon attachmentIcon(const QString &name);

bool isPreviewableImage(const QString &name);
bool isPreviewablePdf(const QString &name);
bool hasFilePreview(const QString &name);

// True when a file of this many bytes may be attached.
bool fitsAttachmentLimit(qint64 bytes);

// "0 B" .. "1023 B", whole "KB" below 1 MiB (halves away from zero), then "MB" with one
// decimal; empty for a negative count.
QString formatFileSize(qint64 bytes);

// A storage name for an upload: the name's stem reduced to a-z, 0-9 and single hyphens, at most
// 40 characters and never ending in "-" ("file" when nothing is left), then "-", the stamp, and
// "." with the extension reduced the same way when anything of it is left.
QString sanitizeStorageFileName(const QString &name, const QString &stamp);

} // namespace file_utils
