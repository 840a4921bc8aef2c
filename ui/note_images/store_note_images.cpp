/*
 * Answers an editor's image requests by passing them to a StoreFiles or to its notes store, and
 * keeps the one host that editors use when they are given none. of() finds or makes the instance
 * under a StoreFiles; its constructor registers it as the shared host if there is none yet, and
 * its destructor takes that back.
 */
#include "note_images/store_note_images.h"

#include "attachments/node_file_actions.h"
#include "attachments/store_files.h"
#include "notes/notes_store.h"

#include <QPointer>
#include <QWidget>

namespace {

// The shared host, and the object it is when it is one: it counts only while that lives.
struct NoteImagesShared
{
    NoteImageHost *host = nullptr;
    QPointer<QObject> object;
    // Tells a host that is no QObject, whose null QPointer means nothing, from one that was a
    // QObject and has died.
    bool tracked = false;
};

NoteImagesShared &noteImagesShared()
{
    static NoteImagesShared shared;
    return shared;
}

} // namespace

NoteImageHost *NoteImageHost::shared()
{
    NoteImagesShared &shared = noteImagesShared();
    if (shared.tracked && shared.object.isNull())
        shared = {};
    return shared.host;
}

void NoteImageHost::setShared(NoteImageHost *host)
{
    // The interface itself is no QObject, so only a run-time cast can tell; a null host gives null
    // and clears the record.
    auto *object = dynamic_cast<QObject *>(host);
    noteImagesShared() = {host, object, object != nullptr};
}

StoreNoteImages::StoreNoteImages(StoreFiles &files)
    : QObject(&files)
    , _files(files)
{
    if (!NoteImageHost::shared())
        NoteImageHost::setShared(this);
}

StoreNoteImages::~StoreNoteImages()
{
    // The QPointer still holds here, as it is cleared only in the QObject destructor that runs
    // afterwards. Another host registered meanwhile stays.
    if (NoteImageHost::shared() == this)
        NoteImageHost::setShared(nullptr);
}

StoreNoteImages &StoreNoteImages::of(StoreFiles &files)
{
    if (auto *existing = files.findChild<StoreNoteImages *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    // Not leaked: the constructor makes it a child of files, which is also how the search above
    // finds it next time.
    return *new StoreNoteImages(files);
}

StoreNoteImages &StoreNoteImages::of(NotesStore &notes, StateMessages &messages,
                                     UrlOpener *urlOpener, NodeFileService *files)
{
    return of(StoreFiles::of(notes, messages, urlOpener, files));
}

QCoro::Task<std::optional<QString>> StoreNoteImages::uploadNoteImage(QString noteId,
                                                                     Uploaded onUploaded)
{
    return _files.notes().uploadNoteImage(std::move(noteId), std::move(onUploaded));
}

QCoro::Task<std::optional<QString>>
StoreNoteImages::uploadPickedNoteImage(QString noteId, PickedAttachment file, Uploaded onUploaded)
{
    return _files.notes().uploadPickedNoteImage(std::move(noteId), std::move(file),
                                                std::move(onUploaded));
}

FileAddresses *StoreNoteImages::imageAddresses()
{
    return _files.context(nullptr).addresses;
}

UrlOpener *StoreNoteImages::imageUrlOpener()
{
    return _files.context(nullptr).urlOpener;
}

void StoreNoteImages::previewImage(QWidget *from, Node fileNode)
{
    QWidget *window = from ? from->window() : nullptr;
    node_file_actions::showFilePreview(_files.context(window), std::move(fileNode));
}

void StoreNoteImages::showImageMessage(const QString &text, int durationMs)
{
    _files.showFileMessage(FileMessage{text, false, durationMs});
}
