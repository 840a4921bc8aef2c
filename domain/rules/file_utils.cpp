/*
 * Answers questions about a file from its name by finding the extension's row in one constant
 * table, so a type added there reaches the accept list, MIME type, icon and preview together. Size
 * checks and labels work on the byte count alone. Storage names are built separately: the stem and
 * the extension are each reduced to plain characters and joined around the caller's stamp.
 */
#include "rules/file_utils.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace file_utils {

namespace {

enum class Preview { None, Image, Pdf };

struct FileType
{
    const char *extension;
    const char *mimeType;
    FileIcon icon;
    Preview preview;
};

// The allowed types in the order of the accept list.
constexpr std::array<FileType, 17> kTypes{{
    {"png", "image/png", FileIcon::Picture, Preview::Image},
    {"jpg", "image/jpeg", FileIcon::Picture, Preview::Image},
    {"jpeg", "image/jpeg", FileIcon::Picture, Preview::Image},
    {"webp", "image/webp", FileIcon::Picture, Preview::Image},
    {"gif", "image/gif", FileIcon::Picture, Preview::Image},
    {"pdf", "application/pdf", FileIcon::PdfDocument, Preview::Pdf},
    {"doc", "application/msword", FileIcon::TextDocument, Preview::None},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     FileIcon::TextDocument, Preview::None},
    {"xls", "application/vnd.ms-excel", FileIcon::Table, Preview::None},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", FileIcon::Table,
     Preview::None},
    {"ppt", "application/vnd.ms-powerpoint", FileIcon::SlideShow, Preview::None},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation",
     FileIcon::SlideShow, Preview::None},
    {"txt", "text/plain", FileIcon::LinesOfText, Preview::None},
    {"md", "text/markdown", FileIcon::LinesOfText, Preview::None},
    {"csv", "text/csv", FileIcon::Table, Preview::None},
    {"json", "application/json", FileIcon::LinesOfText, Preview::None},
    {"zip", "application/zip", FileIcon::ZippedFolder, Preview::None},
}};

// The table row for the name's extension, or null when there is none or it is not listed; callers
// supply their own fallback. The pointer stays valid, as the table is constant and static.
const FileType *typeOf(const QString &name)
{
    const QString extension = fileExtensionOf(name);
    for (const FileType &type : kTypes) {
        if (extension == QLatin1String(type.extension))
            return &type;
    }
    return nullptr;
}

Preview previewOf(const QString &name)
{
    const FileType *type = typeOf(name);
    return type ? type->preview : Preview::None;
}

// Lower case, then every run of characters other than a-z and 0-9 as one "-", none at either
// end. Written out rather than as a pattern: a pattern refuses to match text that holds a lone
// surrogate, which would leave such a name as it came.
QString storageNamePart(const QString &text)
{
    QString part;
    part.reserve(text.size());
    // A separator is only remembered here and written once another kept character follows. That
    // merges runs and drops hyphens at both ends: " My  File!" gives "my-file".
    bool separator = false;
    for (const QChar c : text.toLower()) {
        const char16_t u = c.unicode();
        // Letters outside a-z count as separators even when they are letters: "Grün" becomes
        // "gr-n".
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            if (separator && !part.isEmpty())
                part += u'-';
            part += c;
            separator = false;
        } else {
            separator = true;
        }
    }
    return part;
}

} // namespace

QString fileExtensionOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(u'.');
    // Covers no dot (-1), a leading dot as in ".profile" (0) and a trailing one as in "notes.";
    // "a.tar.gz" gives "gz".
    if (dot <= 0 || dot == trimmed.size() - 1)
        return {};
    return trimmed.mid(dot + 1).toLower();
}

bool isAllowedAttachment(const QString &name)
{
    return typeOf(name) != nullptr;
}

QString attachmentAcceptAttribute()
{
    QStringList parts;
    for (const FileType &type : kTypes)
        parts.append(u'.' + QLatin1String(type.extension));
    return parts.join(u',');
}

QString attachmentMimeFor(const QString &name)
{
    const FileType *type = typeOf(name);
    return QLatin1String(type ? type->mimeType : "application/octet-stream");
}

FileIcon attachmentIcon(const QString &name)
{
    const FileType *type = typeOf(name);
    return type ? type->icon : FileIcon::PaperClip;
}

bool isPreviewableImage(const QString &name)
{
    return previewOf(name) == Preview::Image;
}

bool isPreviewablePdf(const QString &name)
{
    return previewOf(name) == Preview::Pdf;
}

bool hasFilePreview(const QString &name)
{
    return previewOf(name) != Preview::None;
}

bool fitsAttachmentLimit(qint64 bytes)
{
    return bytes <= maxAttachmentBytes;
}

QString formatFileSize(qint64 bytes)
{
    if (bytes < 0)
        return {};
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // Rounding can reach the next unit's size: 1536 bytes read "2 KB", and 1048575 bytes read
    // "1024 KB".
    if (bytes < 1048576)
        return QString::number(std::llround(double(bytes) / 1024.0)) + QStringLiteral(" KB");
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString sanitizeStorageFileName(const QString &name, const QString &stamp)
{
    // The extension is cut at the name's own last dot: lower-casing may change its length.
    const QString trimmed = name.trimmed();
    // fileExtensionOf trims the name itself, so its answer fits the dot searched for in the
    // trimmed text. Without an extension the dot is set to the end, which makes the whole name the
    // stem.
    const bool hasExtension = !fileExtensionOf(name).isEmpty();
    const qsizetype dot = hasExtension ? trimmed.lastIndexOf(u'.') : trimmed.size();
    QString stem = storageNamePart(trimmed.left(dot));
    stem.truncate(40);
    // The cut at 40 may fall just behind a hyphen, which would double up with the one placed
    // before the stamp.
    while (stem.endsWith(u'-'))
        stem.chop(1);
    if (stem.isEmpty())
        stem = QStringLiteral("file");
    // The stamp goes in unchanged, so the caller must pass one fit for a storage name. "Q1
    // Report.PDF" with stamp "7" gives "q1-report-7.pdf".
    QString result = stem + u'-' + stamp;
    const QString extension = hasExtension ? storageNamePart(trimmed.mid(dot + 1)) : QString();
    if (!extension.isEmpty())
        result += u'.' + extension;
    return result;
}

} // namespace file_utils
