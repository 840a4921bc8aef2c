#pragma once

#include "file_drop/file_drop_target.h"
#include "markdown/note_document.h"
#include "note_text/reading/note_text_look.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class FileDropZone;
class NoteEditorToolbar;
class NoteImageEmbed;
class NoteImageHost;
class QMimeData;
class NoteRichTextController;
class NoteRichTextView;
class NoteStatusLine;
class Prompter;
class QLabel;
struct KitLook;
class UrlOpener;

// Where a note is written: the formatting toolbar, the writing area and the status line, all
// inside a drop zone for images. It reads the note's stored text into a document and reports the
// stored text again after every change that alters it; caret moves report nothing.
class FormattedNoteEditor : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString markdown;
        // The new stored text after a change.
        std::function<void(const QString &markdown)> onChanged;
        QString placeholder;
        // The note the images belong to; images are offered only with one.
        QString noteId;
        // Uploads, addresses and preview of images; the shared host (the program's) when none.
        NoteImageHost *images = nullptr;
    };

    explicit FormattedNoteEditor(Inputs inputs, QWidget *parent = nullptr);
    ~FormattedNoteEditor() override;

    // The owner's newer stored text: the same as before changes nothing; the text the editor
    // reported last keeps controller, caret and undo history; any other text starts afresh.
    void setMarkdown(const QString &markdown);

    // Answer for the user in tests and pictures; not owned. The shared prompter otherwise, and
    // without an opener links open nowhere.
    void setPrompter(Prompter *prompter) { _prompter = prompter; }
    void setUrlOpener(UrlOpener *opener) { _urlOpener = opener; }

    // Where images are uploaded, fetched and previewed (tests, pictures); not owned.
    void setImageHost(NoteImageHost *images);
    NoteImageHost *imageHost() const { return _images; }
    NoteImageEmbed *imageEmbed() const { return _embed; }

    // Without an image host, what the toolbar's button and dropped files do instead.
    std::function<void()> onUploadImage;
    FileDropTarget::OnDrop onDropImages;
    void setUploading(bool uploading);
    bool uploading() const { return _uploading; }

    NoteRichTextController *controller() const { return _controller; }
    NoteRichTextView *view() const { return _view; }
    NoteEditorToolbar *toolbar() const { return _toolbar; }
    NoteStatusLine *statusLine() const { return _statusLine; }
    QLabel *placeholderLabel() const { return _placeholder; }
    FileDropZone *dropZone() const { return _dropZone; }
    const QString &lastMarkdown() const { return _lastMarkdown; }

    void setHeading(int value);
    // Each completes when its uploads have ended (or at once when it does nothing).
    QCoro::Task<> uploadImage();
    QCoro::Task<> dropImages(QList<DroppedFile> files);
    // A picture from the clipboard, uploaded and inserted at the caret.
    QCoro::Task<> pastePicture(PickedAttachment picture);
    // The insert rule of an uploaded image: at the offset remembered before the upload, or at
    // the end of the last line when that lies outside the document.
    void insertUploadedImage(int rememberedOffset, const QString &path, const QString &name);

private:
    void _attachController(const QString &markdown);
    void _onControllerChanged();
    void _toggle(const NoteAttribute &attribute);
    QCoro::Task<> _showAddLinkDialog();
    void _insertLink(const QString &text, const QString &address);
    void _launchLink(const QString &address);
    // Pasted data: a picture or copied files go in as pictures; false for anything else.
    bool _takePictures(const QMimeData *source);
    // The snack bar's text for an error key of an upload.
    QString _imageErrorText(const QString &key) const;

    void _applyLook(const KitLook &kit);
    void _showLastMarkdown();

    Inputs _inputs;
    NoteTextLook _look;
    NoteRichTextController *_controller = nullptr;
    NoteRichTextView *_view;
    NoteEditorToolbar *_toolbar;
    NoteStatusLine *_statusLine;
    QLabel *_placeholder;
    QWidget *_writingBox;
    FileDropZone *_dropZone;
    Prompter *_prompter = nullptr;
    UrlOpener *_urlOpener = nullptr;
    NoteImageHost *_images = nullptr;
    NoteImageEmbed *_embed = nullptr;
    QString _lastMarkdown;
    bool _uploading = false;
};
