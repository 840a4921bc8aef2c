/*
 * Puts together the editor of one note: toolbar, writing box with its placeholder, status line and
 * a drop zone around them. Markdown comes in through the inputs or setMarkdown() and becomes a
 * controller's document; each change of that document is written back to Markdown, compared with
 * _lastMarkdown and reported through onChanged only when it differs. Pictures from the button, a
 * drop or the view's onPictures go to the image host, one run at a time under _uploading, and come
 * back through insertUploadedImage(). The uploads and the link dialog are coroutines that can
 * outlive the editor, so they check a QPointer after waiting before they touch a member.
 */
#include "notes_studio/formatted_note_editor.h"

#include "attachments/file_drop_zone.h"
#include "look/kit_look_provider.h"
#include "markdown/note_markdown_codec.h"
#include "note_images/note_image_embed.h"
#include "note_images/note_image_host.h"
#include "note_text/note_body/note_rich_text_controller.h"
#include "notes/notes_store.h"
#include "notes_studio/note_editor_toolbar.h"
#include "notes_studio/note_rich_text_view.h"
#include "notes_studio/note_status_line.h"
#include "prompts/window_prompter.h"
#include "rules/file_utils.h"
#include "theme/theme_notifier.h"
#include "urls/url_opener.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

using namespace note_attribute;

constexpr int kToolbarGap = 10;
constexpr int kStatusGap = 6;
constexpr qreal kRadius = 12;
// The view and the placeholder both take these insets, so that the placeholder stands where the
// first line of text will.
constexpr int kInsetX = 20;
constexpr int kInsetY = 16;
constexpr qreal kTextSize = 15;

// The rounded box the note is written in; the placeholder lies over the text and lets the
// pointer through to it.
class NoteWritingBox : public QWidget
{
public:
    explicit NoteWritingBox(QWidget *parent)
        : QWidget(parent)
    {}

    // Set by _applyLook(), which has to ask for the repaint itself.
    QColor fill;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
};

} // namespace

FormattedNoteEditor::FormattedNoteEditor(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("formattedNoteEditor"));
    auto *column = new QWidget;
    NoteEditorToolbar::Inputs toolbarInputs;
    toolbarInputs.onToggle = [this](const NoteAttribute &attribute) { _toggle(attribute); };
    toolbarInputs.onHeading = [this](int level) { setHeading(level); };
    toolbarInputs.onLink = [this] { _showAddLinkDialog(); };
    // Without a note id there is nothing to store a picture under: the toolbar gets no image
    // action, and the drop zone below is given the same condition.
    if (!_inputs.noteId.isEmpty())
        toolbarInputs.onImage = [this] { uploadImage(); };
    _toolbar = new NoteEditorToolbar(std::move(toolbarInputs), column);

    auto *box = new NoteWritingBox(column);
    _writingBox = box;
    _controller = createNoteRichTextController(_inputs.markdown, this);
    _view = new NoteRichTextView(_controller, box);
    _view->setInset(kInsetX, kInsetY);
    _view->onKey = [this](NoteRichTextView::Key key) {
        switch (key) {
        case NoteRichTextView::Key::Bold:
            _toggle(note_attribute::style(kBold));
            break;
        case NoteRichTextView::Key::Italic:
            _toggle(note_attribute::style(kItalic));
            break;
        case NoteRichTextView::Key::Link:
            _showAddLinkDialog();
            break;
        case NoteRichTextView::Key::Checklist:
            _toggle(block(kChecklist));
            break;
        }
    };
    _view->onLaunchLink = [this](const QString &address) { _launchLink(address); };
    _view->onPictures = [this](const QMimeData *source) { return _takePictures(source); };
    // Needs _view, which receives the embed. A host from the inputs goes before the shared one;
    // both may be null, and then the embed has no addresses for stored pictures.
    setImageHost(_inputs.images ? _inputs.images : NoteImageHost::shared());
    _placeholder = new QLabel(_inputs.placeholder, box);
    _placeholder->setObjectName(QStringLiteral("notePlaceholder"));
    _placeholder->setTextFormat(Qt::PlainText);
    _placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    _placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _placeholder->setContentsMargins(kInsetX, kInsetY, kInsetX, kInsetY);
    auto *layers = new QGridLayout(box);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(_placeholder, 0, 0);
    layers->addWidget(_view, 0, 0);
    // Both widgets share one grid cell, so the stacking order decides which of them is seen on
    // top.
    _placeholder->raise();

    _statusLine = new NoteStatusLine(column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_toolbar);
    layout->addSpacing(kToolbarGap);
    layout->addWidget(box, 1);
    layout->addSpacing(kStatusGap);
    layout->addWidget(_statusLine);

    _dropZone = new FileDropZone(
        column, [this](const QList<DroppedFile> &files) { dropImages(files); },
        kit_look::current().text(QStringLiteral("file_drop_insert_image")),
        !_inputs.noteId.isEmpty(), kRadius);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_dropZone);
    setFocusProxy(_view);

    // Read back from the document instead of copied from the input: if the codec writes the same
    // note a little differently, that difference must not count as an edit at the first change.
    _lastMarkdown = note_markdown_codec::noteMarkdownFromDocument(_controller->noteDocument());
    connect(_controller, &NoteRichTextController::changed, this,
            &FormattedNoteEditor::_onControllerChanged);
    // Comes after all the widgets are made, because _applyLook() uses the toolbar, box, view,
    // placeholder, status line and drop zone without a null check.
    kit_look::follow(this, [this](const KitLook &look) { _applyLook(look); });
    _showLastMarkdown();
}

FormattedNoteEditor::~FormattedNoteEditor()
{
    // The view lets go of the document before the controller that owns it goes.
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _view->setController(nullptr);
    // Left to their parents, both would be deleted in the order of the child lists. Doing it here
    // fixes the order: first the view, then the controller.
    delete _view;
    delete _controller;
}

void FormattedNoteEditor::setMarkdown(const QString &markdown)
{
    // Compares with the value last handed in, not with the text now in the editor, so an owner
    // that repeats its old value does not undo what was typed since.
    if (markdown == _inputs.markdown)
        return;
    _inputs.markdown = markdown;
    // The owner handing back what onChanged just gave it. Attaching a new controller for that
    // would swap the document under the writer's hands.
    if (markdown == _lastMarkdown)
        return;
    _attachController(markdown);
}

// Replaces the document as a whole. The old controller is disconnected first and deleted only once
// the view has the new one, so the view never points at a deleted controller. The new one is
// connected after _lastMarkdown is set, so loading a note is not reported as an edit.
void FormattedNoteEditor::_attachController(const QString &markdown)
{
    NoteRichTextController *old = _controller;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    _controller = createNoteRichTextController(markdown, this);
    _view->setController(_controller);
    delete old;
    _lastMarkdown = note_markdown_codec::noteMarkdownFromDocument(_controller->noteDocument());
    connect(_controller, &NoteRichTextController::changed, this,
            &FormattedNoteEditor::_onControllerChanged);
    _showLastMarkdown();
}

void FormattedNoteEditor::_onControllerChanged()
{
    QString written = note_markdown_codec::noteMarkdownFromDocument(_controller->noteDocument());
    // The controller may signal a change that leaves the Markdown as it was; the owner hears
    // nothing of it.
    if (written == _lastMarkdown)
        return;
    _lastMarkdown = std::move(written);
    _showLastMarkdown();
    if (_inputs.onChanged)
        _inputs.onChanged(_lastMarkdown);
}

void FormattedNoteEditor::_toggle(const NoteAttribute &attribute)
{
    const NoteAttributes style = _controller->selectionStyle();
    NoteAttribute applied = attribute;
    // An attribute the selection already holds is applied again with an invalid value, which takes
    // it off: bold on bold text clears the bold.
    if (NoteRichTextController::holds(style, attribute))
        applied.value = QVariant();
    _controller->formatSelection(applied);
    if (!_view->hasFocus())
        _view->setFocus(Qt::OtherFocusReason);
}

void FormattedNoteEditor::setHeading(int value)
{
    // Only three levels exist here: 1 and 2 stay as they are, and any other value, such as 0 or 5,
    // becomes 3.
    const int level = value == 1 ? 1 : value == 2 ? 2 : 3;
    _toggle(heading(level));
}

QCoro::Task<> FormattedNoteEditor::_showAddLinkDialog()
{
    QPointer<FormattedNoteEditor> self(this);
    const int start = _controller->selectionStart();
    const int end = _controller->selectionEnd();
    const QString plain = _controller->plainText();
    // A selection that is unset or reaches past the plain text offers the dialog an empty text
    // instead of a wrong piece.
    const QString selected =
        start < 0 || end > plain.size() ? QString() : plain.mid(start, end - start);
    Prompter &prompter = _prompter ? *_prompter : WindowPrompter::shared();
    const std::optional<NoteLinkAnswer> answer = co_await prompter.askForNoteLink(this, selected);
    // The note may have closed while the question was open.
    if (!self || !answer)
        co_return;
    const QString address = answer->address.trimmed();
    QString text = answer->text.trimmed();
    if (text.isEmpty())
        text = address;
    // An address left empty or as the bare scheme inserts nothing. An empty text was replaced by
    // the address above, so a link always has something to show.
    if (!address.isEmpty() && address != QLatin1String("https://"))
        _insertLink(text, address);
}

// Replaces the selection as it is now, after the dialog, not as it was when the dialog opened.
// With 4 to 9 selected and the text "docs", five characters go, four come in at 4, the link covers
// 4 to 8 and the caret lands at 8. Without a selection (-1) the text goes in at 0 and nothing is
// removed.
void FormattedNoteEditor::_insertLink(const QString &text, const QString &address)
{
    const int start = std::max(0, _controller->selectionStart());
    const int end = _controller->selectionEnd();
    const int length = end < 0 ? 0 : std::max(0, end - start);
    const int caret = start + int(text.size());
    _controller->replaceText(start, length, text, std::pair(caret, caret));
    _controller->formatText(start, int(text.size()), link(address));
    _view->setFocus(Qt::OtherFocusReason);
}

// Note bodies come verbatim from mails: only web and mail addresses leave the program.
void FormattedNoteEditor::_launchLink(const QString &address)
{
    // Strict parsing refuses a malformed address instead of repairing it into one the writer of
    // the note did not spell out.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !UrlOpener::isAllowed(url) || !_urlOpener)
        return;
    _urlOpener->openExternal(url);
}

void FormattedNoteEditor::setImageHost(NoteImageHost *images)
{
    _images = images;
    // The pictures' addresses come from the host: a new host, a new embed.
    NoteImageEmbed *old = _embed;
    // Made and handed to the view before the old one is deleted, for the same reason as with the
    // controllers. It starts with the current look, since _applyLook() may not run again for a
    // long time.
    _embed = new NoteImageEmbed(images ? images->imageAddresses() : nullptr, this);
    _embed->setLook({_look.outline, _look.muted});
    _embed->onPreview = [this](const Node &fileNode) {
        if (_images)
            _images->previewImage(this, fileNode);
    };
    // Note bodies come from mails: a picture's address opens only through the opener.
    _embed->onOpenAddress = [this](const QUrl &address) {
        // The editor's own opener goes first, then the host's; with neither, a click on the
        // picture opens nothing.
        UrlOpener *opener = _urlOpener ? _urlOpener : _images ? _images->imageUrlOpener() : nullptr;
        if (opener && UrlOpener::isAllowed(address))
            opener->openExternal(address);
    };
    _view->setImageEmbed(_embed);
    delete old;
}

QCoro::Task<> FormattedNoteEditor::uploadImage()
{
    if (_inputs.noteId.isEmpty() || _uploading)
        co_return;
    if (!_images) {
        if (onUploadImage)
            onUploadImage();
        co_return;
    }
    // Taken before the file dialog opens, because the dialog moves the focus and the picture
    // belongs where the writer was.
    const int caret = _controller->baseOffset();
    setUploading(true);
    const QPointer<FormattedNoteEditor> self(this);
    // Copied to locals, with the note id, because members cannot be read after the wait if the
    // editor has gone. The host is not owned and has to outlive the upload.
    NoteImageHost *images = _images;
    const QString noteId = _inputs.noteId;
    NoteImageHost::Uploaded insert = [self, caret](const QString &path, const QString &name) {
        if (self)
            self->insertUploadedImage(caret, path, name);
    };
    std::optional<QString> error;
    try {
        error = co_await images->uploadNoteImage(noteId, insert);
    } catch (const std::exception &) {
        // A thrown error becomes an ordinary error key, so that setUploading(false) below is still
        // reached and the button does not stay blocked.
        error = QStringLiteral("file_upload_failed");
    }
    if (!self)
        co_return;
    setUploading(false);
    // No error means that the picture went in or that the dialog was cancelled; the keys go back
    // to the text in both cases.
    if (error)
        images->showImageMessage(_imageErrorText(*error), 5000);
    else
        _view->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> FormattedNoteEditor::dropImages(QList<DroppedFile> files)
{
    if (_inputs.noteId.isEmpty() || _uploading)
        co_return;
    if (!_images) {
        if (onDropImages)
            onDropImages(files);
        co_return;
    }
    setUploading(true);
    const QPointer<FormattedNoteEditor> self(this);
    NoteImageHost *images = _images;
    const QString noteId = _inputs.noteId;
    // One bad file does not stop the others, and only the last error is shown, once, at the end.
    // For a text file dropped with two good pictures, both pictures go in and the message is about
    // the type.
    std::optional<QString> lastError;
    for (const DroppedFile &file : files) {
        if (!file_utils::isPreviewableImage(file.name())) {
            lastError = QStringLiteral("note_image_type_not_allowed");
            continue;
        }
        // Checked before the read, so that a file over the limit is not loaded into memory just to
        // be refused.
        if (file.size() > NotesStore::maxUploadBytes) {
            lastError = QStringLiteral("file_too_large");
            continue;
        }
        // Each file takes the caret as it is after the one before went in.
        const int caret = _controller->baseOffset();
        NoteImageHost::Uploaded insert = [self, caret](const QString &path, const QString &name) {
            if (self)
                self->insertUploadedImage(caret, path, name);
        };
        std::optional<QString> error;
        try {
            Result<PickedAttachment> read = co_await file.read();
            if (!read) {
                error = QStringLiteral("file_upload_failed");
            } else {
                PickedAttachment picked = std::move(read).value();
                error = co_await images->uploadPickedNoteImage(noteId, std::move(picked), insert);
            }
        } catch (const std::exception &) {
            error = QStringLiteral("file_upload_failed");
        }
        // Gone: the rest would be stored for a note no editor shows.
        if (!self)
            co_return;
        if (error)
            lastError = error;
    }
    setUploading(false);
    if (lastError)
        images->showImageMessage(_imageErrorText(*lastError), 0);
}

// Returns true when it took the data and false when the view has to handle it. Local files go
// before image data, since a source may carry both; web addresses and folders are passed over.
// File types are not checked here: dropImages() does that and tells the user.
bool FormattedNoteEditor::_takePictures(const QMimeData *source)
{
    if (_inputs.noteId.isEmpty() || !_images)
        return false;
    QList<DroppedFile> files;
    for (const QUrl &url : source->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        if (file.isFile())
            files.append(DroppedFile(file.fileName(), file.size(), QString(), file.filePath()));
    }
    if (!files.isEmpty()) {
        // Started and not awaited: the task owns its files by value, so it can go on after this
        // method and the source are gone.
        dropImages(std::move(files));
        return true;
    }
    if (!source->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(source->imageData());
    if (image.isNull())
        return false;
    // Bare image data has neither a name nor a file format, so it is encoded as PNG under a fixed
    // name.
    PickedAttachment picture{QStringLiteral("image.png"), QStringLiteral("image/png"), {}};
    // Writes straight into picture.bytes, so picture may be moved away only after the image is
    // saved.
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    pastePicture(std::move(picture));
    return true;
}

QCoro::Task<> FormattedNoteEditor::pastePicture(PickedAttachment picture)
{
    if (_inputs.noteId.isEmpty() || !_images)
        co_return;
    NoteImageHost *images = _images;
    // One upload at a time, as with the button: the user hears why this one did not go in.
    if (_uploading) {
        images->showImageMessage(_imageErrorText(QStringLiteral("note_image_upload_running")), 0);
        co_return;
    }
    // Measures the encoded PNG, which is what gets uploaded. This stands before
    // setUploading(true), so the early return leaves no upload marked as running.
    if (picture.bytes.size() > NotesStore::maxUploadBytes) {
        images->showImageMessage(_imageErrorText(QStringLiteral("file_too_large")), 0);
        co_return;
    }
    setUploading(true);
    const QPointer<FormattedNoteEditor> self(this);
    const int caret = _controller->baseOffset();
    NoteImageHost::Uploaded insert = [self, caret](const QString &path, const QString &name) {
        if (self)
            self->insertUploadedImage(caret, path, name);
    };
    std::optional<QString> error;
    try {
        error = co_await images->uploadPickedNoteImage(_inputs.noteId, std::move(picture), insert);
    } catch (const std::exception &) {
        error = QStringLiteral("file_upload_failed");
    }
    if (!self)
        co_return;
    setUploading(false);
    if (error)
        images->showImageMessage(_imageErrorText(*error), 0);
}

void FormattedNoteEditor::insertUploadedImage(int rememberedOffset, const QString &path,
                                              const QString &name)
{
    const int length = _controller->length();
    // The offset was remembered before the upload, and the text may have become shorter since.
    // With a length of 10, offset 4 stays, while -1, 10 or 25 become 9, the last position in the
    // document.
    const int offset =
        rememberedOffset < 0 || rememberedOffset >= length ? length - 1 : rememberedOffset;
    _controller->insertImage(offset, NoteImageEmbed::storedPrefix + path, name);
    // Writing goes on below the picture: the picker and the toolbar button that hid while the
    // upload ran have taken the keys elsewhere.
    _view->setFocus(Qt::OtherFocusReason);
}

QString FormattedNoteEditor::_imageErrorText(const QString &key) const
{
    // The limit is passed along for any key and comes from the constant the size checks use, so
    // the message cannot name another limit than the one applied.
    return _look.texts(
        key, {{QStringLiteral("limit"), file_utils::formatFileSize(NotesStore::maxUploadBytes)}});
}

void FormattedNoteEditor::setUploading(bool uploading)
{
    // This flag is what turns away a second upload; the toolbar only shows it. Code that sets it
    // must clear it again on each way out where the editor still lives.
    _uploading = uploading;
    _toolbar->setUploading(uploading);
}

void FormattedNoteEditor::_applyLook(const KitLook &kit)
{
    _look = noteTextLookOf(kit);
    _toolbar->setLook(_look);
    // The cast holds because the constructor puts nothing but a NoteWritingBox there; the member
    // has a plain type since the class is local to this source.
    static_cast<NoteWritingBox *>(_writingBox)->fill = _look.fill;
    _writingBox->update();
    _view->setLook({_look.text, _look.accent, _look.note, _look.fontFamily, _look.monospaceFamily,
                    _look.scaled(kTextSize)});
    QPalette palette = _placeholder->palette();
    palette.setColor(QPalette::WindowText, _look.muted);
    _placeholder->setPalette(palette);
    QFont font(_look.fontFamily);
    // Rounds to the nearest whole pixel, so 16.5 becomes 17, and stays at 1 or more because Qt
    // refuses a pixel size of zero.
    font.setPixelSize(std::max(1, int(_look.scaled(kTextSize) + 0.5)));
    _placeholder->setFont(font);
    _statusLine->setLook(_look.muted, _look.textScale, _look.texts);
    _dropZone->setLabel(_look.texts(QStringLiteral("file_drop_insert_image")));
    if (_embed) {
        _embed->setLook({_look.outline, _look.muted});
        // The view does not know that the embed's colours changed, so its visible part is
        // repainted by hand.
        _view->viewport()->update();
    }
}

// Has to follow each assignment of _lastMarkdown, or the placeholder and the status line would
// describe an older text.
void FormattedNoteEditor::_showLastMarkdown()
{
    _placeholder->setVisible(_lastMarkdown.isEmpty());
    _statusLine->setMarkdown(_lastMarkdown);
}
