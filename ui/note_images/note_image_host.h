#pragma once

#include "files/picked_attachment.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class FileAddresses;
class QWidget;
class UrlOpener;

// What the note editor needs for the images of a note: the uploads (an error key or none), the
// signed addresses of stored pictures, the preview of one and the snack bar for failures. The
// program's is the stores' (StoreNoteImages); tests give their own.
class NoteImageHost
{
public:
    virtual ~NoteImageHost() = default;

    // Receives the storage path and the file name of an uploaded image.
    using Uploaded = std::function<void(const QString &path, const QString &name)>;

    // Opens the file dialog first; none when it was cancelled or the image went in.
    virtual QCoro::Task<std::optional<QString>> uploadNoteImage(QString noteId,
                                                                Uploaded onUploaded) = 0;
    // None when the image went in, else "note_image_type_not_allowed", "file_too_large" or
    // "file_upload_failed".
    virtual QCoro::Task<std::optional<QString>>
    uploadPickedNoteImage(QString noteId, PickedAttachment file, Uploaded onUploaded) = 0;
    // Null without stored files.
    virtual FileAddresses *imageAddresses() = 0;
    // The opener of outside addresses; null: they open nowhere.
    virtual UrlOpener *imageUrlOpener() = 0;
    // The preview of a stored picture as a file node made for the moment.
    virtual void previewImage(QWidget *from, Node fileNode) = 0;
    // A failure on the window's snack bar; 0: its usual time.
    virtual void showImageMessage(const QString &text, int durationMs) = 0;

    // The host editors use when none is given: the program's, once it made one.
    static NoteImageHost *shared();
    static void setShared(NoteImageHost *host);
};
