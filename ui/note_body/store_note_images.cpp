/*
 * Lets note editors reach uploads, file addresses, previews and messages through one host object
 * backed by the application state. A process-wide slot holds the shared host, and an adapter puts
 * itself there when the slot is empty and takes itself out when destroyed. The adapter's other
 * methods pass their calls on to the state's own services.
 */
#include "note_body/app_state_note_images.h"

#include "app_state/app_state.h"
#include "attachments/app_state_files.h"
#include "attachments/node_file_actions.h"
#include "notes/notes_store.h"

#include <QPointer>
#include <QWidget>

namespace {

// The shared host, and the object it is when it is one: it counts only while that lives.
struct NoteImagesShared
{
    NoteImageHost *host = nullptr;
    QPointer<QObject> object;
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
    // A tracked host that has been destroyed leaves its weak pointer null, so the slot is emptied
    // before the stale raw pointer can be returned.
    if (shared.tracked && shared.object.isNull())
        shared = {};
    return shared.host;
}

void NoteImageHost::setShared(NoteImageHost *host)
{
    // A host need not be a QObject. One that is not, or a null host, gives a null object here and
    // is stored untracked, so shared() returns it as it was set.
    auto *object = dynamic_cast<QObject *>(host);
    noteImagesShared() = {host, object, object != nullptr};
}

AppStateNoteImages::AppStateNoteImages(AppState &state)
    : QObject(&state)
    , _state(state)
{
    if (!NoteImageHost::shared())
        NoteImageHost::setShared(this);
}

AppStateNoteImages::~AppStateNoteImages()
{
    // The QObject part still exists in this body, so shared() still finds this host and the
    // comparison works. A slot held by another host is left alone.
    if (NoteImageHost::shared() == this)
        NoteImageHost::setShared(nullptr);
}

AppStateNoteImages &AppStateNoteImages::of(AppState &state)
{
    // Looks among direct children only, so an adapter belonging to a nested object is not taken
    // for this state's. The new one below is owned by the state as its child.
    if (auto *existing =
            state.findChild<AppStateNoteImages *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new AppStateNoteImages(state);
}

QCoro::Task<std::optional<QString>> AppStateNoteImages::uploadNoteImage(QString noteId,
                                                                        Uploaded onUploaded)
{
    return _state.notes().uploadNoteImage(std::move(noteId), std::move(onUploaded));
}

QCoro::Task<std::optional<QString>> AppStateNoteImages::uploadPickedNoteImage(QString noteId,
                                                                              PickedAttachment file,
                                                                              Uploaded onUploaded)
{
    return _state.notes().uploadPickedNoteImage(std::move(noteId), std::move(file),
                                                std::move(onUploaded));
}

FileAddresses *AppStateNoteImages::imageAddresses()
{
    return AppStateFiles::of(_state).context(nullptr).addresses;
}

UrlOpener *AppStateNoteImages::imageUrlOpener()
{
    return _state.urlOpener();
}

void AppStateNoteImages::previewImage(QWidget *from, Node fileNode)
{
    // The preview belongs to the whole window, not to the widget that was clicked; without a
    // widget the context is asked for with null.
    QWidget *window = from ? from->window() : nullptr;
    node_file_actions::showFilePreview(AppStateFiles::of(_state).context(window),
                                       std::move(fileNode));
}

void AppStateNoteImages::showImageMessage(const QString &text, int durationMs)
{
    _state.messages().show(text, SnackTone::Danger, SnackIcon::ErrorOutline, durationMs);
}
