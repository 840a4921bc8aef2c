#pragma once

#include "note_images/note_image_host.h"

#include <QObject>

struct NodeFileContext;
class NodeFileService;
class NotesStore;
class StateMessages;

// The host of note images over the stores: the notes store's uploads, the file actions'
// addresses and preview, the messages' snack bar. One per notes store, a child of it, made on
// first use with the collaborators given then; the first one made becomes the editors' shared
// host.
class StoreNoteImages : public QObject, public NoteImageHost
{
    Q_OBJECT

public:
    // The opener and the file service may be nullptr (pictures and tests without a desktop).
    static StoreNoteImages &of(NotesStore &notes, StateMessages &messages, UrlOpener *urlOpener,
                               NodeFileService *files);
    // The same from a whole state, where the program is put together.
    template<typename State> static StoreNoteImages &of(State &state)
    {
        return of(state.notes(), state.messages(), state.urlOpener(), state.files());
    }
    ~StoreNoteImages() override;

    QCoro::Task<std::optional<QString>> uploadNoteImage(QString noteId,
                                                        Uploaded onUploaded) override;
    QCoro::Task<std::optional<QString>> uploadPickedNoteImage(QString noteId, PickedAttachment file,
                                                              Uploaded onUploaded) override;
    FileAddresses *imageAddresses() override;
    UrlOpener *imageUrlOpener() override;
    void previewImage(QWidget *from, Node fileNode) override;
    void showImageMessage(const QString &text, int durationMs) override;

private:
    StoreNoteImages(NotesStore &notes, StateMessages &messages, UrlOpener *urlOpener,
                    NodeFileService *files);
    NodeFileContext filesContext(QWidget *window);

    NotesStore &_notes;
    StateMessages &_messages;
    UrlOpener *_urlOpener;
    NodeFileService *_files;
};
