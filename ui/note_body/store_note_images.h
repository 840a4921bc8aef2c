#pragma once

#include "note_body/note_image_host.h"

#include <QObject>

class AppState;

// The application state as the host of note images: its notes store's uploads, the file
// actions' addresses and preview, its snack bar. One per state, a child of it, made on first
// use; the first one made becomes the editors' shared host.
class AppStateNoteImages : public QObject, public NoteImageHost
{
    Q_OBJECT

public:
    static AppStateNoteImages &of(AppState &state);
    ~AppStateNoteImages() override;

    QCoro::Task<std::optional<QString>> uploadNoteImage(QString noteId,
                                                        Uploaded onUploaded) override;
    QCoro::Task<std::optional<QString>> uploadPickedNoteImage(QString noteId, PickedAttachment file,
                                                              Uploaded onUploaded) override;
    FileAddresses *imageAddresses() override;
    UrlOpener *imageUrlOpener() override;
    void previewImage(QWidget *from, Node fileNode) override;
    void showImageMessage(const QString &text, int durationMs) override;

private:
    explicit AppStateNoteImages(AppState &state);

    AppState &_state;
};
