#pragma once

#include "note_images/note_image_host.h"

#include <QObject>

class NodeFileService;
class NotesStore;
class StateMessages;
class StoreFiles;

// The host of note images over the stores, a face of the file actions' host: the notes store's
// uploads, the addresses, opener, preview and snack bar of its StoreFiles. One per notes store,
// a child of its StoreFiles, made on first use; the first one made becomes the editors' shared
// host.
class StoreNoteImages : public QObject, public NoteImageHost
{
    Q_OBJECT

public:
    static StoreNoteImages &of(StoreFiles &files);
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
    explicit StoreNoteImages(StoreFiles &files);

    StoreFiles &_files;
};
