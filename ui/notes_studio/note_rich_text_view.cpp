/*
 * Shows a note in Qt's text editor over a document that belongs to the controller. Keys, marker
 * clicks and most pastes become calls on the controller, which edits at its own cursor; the view
 * therefore hands over its caret before an edit at the caret, and cursorChanged brings the
 * resulting caret back. _syncing keeps that exchange from echoing. Painting has three sources: the
 * highlighter for headings, code and links, paintEvent for boxes and bars behind the text, and the
 * image embed for picture objects. The last is registered with the document's layout, so it has to
 * be repeated for a new document.
 */
#include "notes_studio/note_rich_text_view.h"

#include "look/kit_look.h"
#include "markdown/note_markdown_codec.h"
#include "note_images/note_image_embed.h"
#include "note_text/note_body/note_rich_text_controller.h"
#include "note_text/note_body/note_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

using namespace note_attribute;

constexpr qreal kHeadingScale[] = {1.7, 1.4, 1.2};
constexpr qreal kCodeScale = 0.9;
constexpr qreal kCodeAlpha = 0.07;
constexpr qreal kQuoteAlpha = 0.10;
constexpr qreal kCodeRadius = 8;
constexpr qreal kCodeSpanRadius = 4;
constexpr qreal kQuoteBar = 3;
constexpr qreal kBoxPadding = 3;
constexpr int kListIndent = 24;

// Exactly Ctrl or exactly Meta (Cmd on a Mac), with Shift only for E.
std::optional<NoteRichTextView::Key> editorKeyOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier |
                                                            Qt::AltModifier | Qt::ShiftModifier);
    const Qt::KeyboardModifiers command = held & ~Qt::ShiftModifier;
    // Equality rather than a bit test: Ctrl+Alt+B or Ctrl+Meta+B matches neither side and stays an
    // ordinary key press. The mask above has already dropped other flags, such as the keypad's.
    if (command != Qt::ControlModifier && command != Qt::MetaModifier)
        return std::nullopt;
    const bool shift = held & Qt::ShiftModifier;
    switch (event.key()) {
    case Qt::Key_B:
        return shift ? std::nullopt : std::optional(NoteRichTextView::Key::Bold);
    case Qt::Key_I:
        return shift ? std::nullopt : std::optional(NoteRichTextView::Key::Italic);
    case Qt::Key_K:
        return shift ? std::nullopt : std::optional(NoteRichTextView::Key::Link);
    case Qt::Key_E:
        return shift ? std::optional(NoteRichTextView::Key::Checklist) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

// Headings, code and links as the look paints them, laid over the document's own formats so
// that neither the stored note nor the undo history sees them.
class NoteTextHighlighter : public QSyntaxHighlighter
{
public:
    NoteTextHighlighter(const NoteRichTextView::Look &look, QTextDocument *document)
        : QSyntaxHighlighter(document)
        , _look(look)
    {}

protected:
    // Works from the whole line down to its parts: a code line gets one format and is done, a
    // heading covers its full line, and code spans and links are then merged over what the line
    // already has.
    void highlightBlock(const QString &text) override
    {
        const QTextBlock block = currentBlock();
        const note_text_document::LineShape shape = note_text_document::shapeOfBlock(block);
        if (shape.kind == kCodeBlock) {
            setFormat(0, int(text.size()), codeFormat(false));
            return;
        }
        if (shape.heading > 0) {
            QTextCharFormat heading;
            // Rounded to whole pixels: level 2 at base size 15 gives 15 * 1.4 + 0.5 = 21.5, so 21.
            // Levels above 3 share the last factor, so level 5 gives 18.
            heading.setProperty(
                QTextFormat::FontPixelSize,
                int(_look.baseSize * kHeadingScale[std::min(shape.heading, 3) - 1] + 0.5));
            heading.setFontWeight(QFont::Bold);
            setFormat(0, int(text.size()), heading);
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat own = fragment.charFormat();
            // Fragment positions count from the start of the document, setFormat() from the start
            // of the block: a fragment at 46 in a block at 40 starts at 6.
            const int start = fragment.position() - block.position();
            // setFormat() replaces what was set before, so the heading's format is read back
            // first; a link in a heading would otherwise lose its size and weight.
            QTextCharFormat painted = format(start);
            bool changed = false;
            if (own.boolProperty(note_text_document::kCodeProperty)) {
                painted.merge(codeFormat(true));
                changed = true;
            }
            // An anchor without an address keeps the look of plain text.
            if (own.isAnchor() && !own.anchorHref().isEmpty()) {
                painted.setForeground(_look.accent);
                painted.setFontUnderline(true);
                changed = true;
            }
            if (changed)
                setFormat(start, fragment.length(), painted);
        }
    }

private:
    // The normal weight matters when this is merged over a heading, whose bold it undoes. The size
    // is rounded like a heading's: base size 20 gives 18.
    QTextCharFormat codeFormat(bool span) const
    {
        QTextCharFormat code;
        code.setFontFamilies({_look.monospaceFamily});
        code.setProperty(QTextFormat::FontPixelSize, int(_look.baseSize * kCodeScale + 0.5));
        code.setFontWeight(QFont::Normal);
        // Lines of a code block get no background here, since paintEvent draws one box behind the
        // whole run.
        if (span)
            code.setBackground(kit_look::withAlpha(_look.text, kCodeAlpha));
        return code;
    }

    // A reference to the view's own member, so a new look is seen without being passed on; the
    // view only has to call rehighlight().
    const NoteRichTextView::Look &_look;
};

NoteRichTextController *createNoteRichTextController(const QString &markdown, QObject *parent)
{
    return new NoteRichTextController(note_markdown_codec::noteDocumentFromMarkdown(markdown),
                                      parent);
}

// The highlighter starts without a document because _look is declared after it and is not yet
// constructed when the reference is bound. setController() attaches the document once the members
// exist.
NoteRichTextView::NoteRichTextView(NoteRichTextController *controller, QWidget *parent)
    : QTextEdit(parent)
    , _highlighter(new NoteTextHighlighter(_look, nullptr))
{
    setObjectName(QStringLiteral("noteRichTextView"));
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(true);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Move events without a held button are needed for mouseMoveEvent to change the pointer while
    // hovering.
    viewport()->setMouseTracking(true);
    // Both signals are needed: a selection can change while the caret's position stays the same.
    // While _syncing is set the caret came from the controller and is not sent back.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!_syncing && _controller)
            _controller->setCursor(textCursor());
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!_syncing && _controller)
            _controller->setCursor(textCursor());
    });
    setController(controller);
}

NoteRichTextView::~NoteRichTextView()
{
    // The highlighter must not outlive its look; the document is the controller's.
    _highlighter->setDocument(nullptr);
    // Created without a parent, so no QObject tree deletes it.
    delete _highlighter;
}

// Cuts the old controller's signals before anything else, so a late cursorChanged cannot move the
// caret in the new document. With null, the handlers fall back to plain QTextEdit behaviour or do
// nothing.
void NoteRichTextView::setController(NoteRichTextController *controller)
{
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (!controller)
        return;
    // Caret signals raised by the swap would otherwise overwrite the controller's cursor before
    // the line after next reads it.
    _syncing = true;
    setDocument(controller->document());
    setTextCursor(controller->cursor());
    _syncing = false;
    _highlighter->setDocument(controller->document());
    _registerImages();
    _applyLook();
    // Taking the document over is nothing the user could undo.
    controller->document()->clearUndoRedoStacks();
    // After an edit by the controller the view adopts the new caret and scrolls to it.
    connect(controller, &NoteRichTextController::cursorChanged, this, [this] {
        _syncing = true;
        setTextCursor(_controller->cursor());
        _syncing = false;
        ensureCursorVisible();
    });
    // The controller may go before the view; clearing the pointer makes the null checks in the
    // key, mouse and paste handlers hold.
    connect(controller, &QObject::destroyed, this, [this, controller] {
        if (_controller == controller)
            _controller = nullptr;
    });
}

void NoteRichTextView::setImageEmbed(NoteImageEmbed *embed)
{
    if (_images)
        disconnect(_images, nullptr, this, nullptr);
    _images = embed;
    if (embed)
        // A picture that arrives changes its line's height.
        connect(embed, &NoteImageEmbed::imageSettled, this, [this] {
            // The signal is not traced to a line, so the whole text is marked for layout and each
            // picture is measured again.
            if (QTextDocument *shown = document())
                shown->markContentsDirty(0, shown->characterCount());
            viewport()->update();
        });
    _registerImages();
}

// Object handlers belong to a document's layout, not to the editor. Both setters call this, so the
// order in which the controller and the embed arrive does not matter.
void NoteRichTextView::_registerImages()
{
    if (_images && document())
        document()->documentLayout()->registerHandler(note_text_document::kImageObject, _images);
}

// Finds the block nearest to the point, rebuilds the box of each image in it from the line's
// position and the embed's size, and accepts only a point inside that box.
std::optional<NoteRichTextView::ImageAt>
NoteRichTextView::imageAt(const QPoint &viewportPoint) const
{
    if (!_images)
        return std::nullopt;
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF inDocument = QPointF(viewportPoint) + offset;
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // The fuzzy hit returns the nearest position even for a point well beside the text, so it only
    // selects the block; box.contains() below decides.
    const int position = layout->hitTest(inDocument, Qt::FuzzyHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document()->findBlock(position);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.objectType() != note_text_document::kImageObject)
            continue;
        const QString source = format.stringProperty(note_text_document::kImageSourceProperty);
        // Image lines hold the image alone, at the start of the line.
        const QTextLine line =
            block.layout()->lineForTextPosition(fragment.position() - block.position());
        const qreal left =
            line.isValid() ? line.cursorToX(fragment.position() - block.position()) : 0;
        const QSizeF size = _images->boxSize(source, document()->textWidth());
        const QPointF origin = block.layout()->position();
        const QRectF box(origin.x() + left,
                         origin.y() + (line.isValid() ? line.y() : 0) + NoteImageEmbed::spacing,
                         size.width(), size.height());
        // The test runs in document coordinates and the result goes back to the viewport's:
        // scrolled down by 300, a box with its top at 450 is returned at 150.
        if (box.contains(inDocument))
            return ImageAt{source, format.stringProperty(note_text_document::kImageAltProperty),
                           box.translated(-offset)};
    }
    return std::nullopt;
}

void NoteRichTextView::setLook(const Look &look)
{
    // An unchanged look stops here, because applying one highlights the entire document again.
    if (look == _look)
        return;
    _look = look;
    _applyLook();
}

void NoteRichTextView::setInset(int horizontal, int vertical)
{
    // These margins lie outside the viewport, so the viewport coordinates used for hit tests and
    // painting need no correction for the inset.
    setViewportMargins(horizontal, vertical, horizontal, vertical);
}

void NoteRichTextView::_applyLook()
{
    QFont font(_look.fontFamily);
    // A pixel size must be above zero: a base size of 0.3 would round to 0 and is raised to 1.
    font.setPixelSize(std::max(1, int(_look.baseSize + 0.5)));
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, _look.text);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Link, _look.accent);
    setPalette(palette);
    if (QTextDocument *document = this->document()) {
        document->setDefaultFont(font);
        document->setDocumentMargin(0);
        // Keeps the indent in proportion to the text: 24 at base size 15, 32 at 20.
        document->setIndentWidth(kListIndent * _look.baseSize / 15);
    }
    // The highlighter's formats hold the colours and sizes they were built with, so they have to
    // be made anew.
    _highlighter->rehighlight();
    viewport()->update();
}

bool NoteRichTextView::event(QEvent *event)
{
    // Accepting the override makes Qt deliver the key as a normal press, which keyPressEvent then
    // passes to onKey.
    if (event->type() == QEvent::ShortcutOverride &&
        editorKeyOf(static_cast<QKeyEvent &>(*event))) {
        // Claimed before any shortcut of the page or window sees it.
        event->accept();
        return true;
    }
    // Tab has to be caught here: QWidget's event handling moves the focus on Tab before
    // keyPressEvent would be called.
    if (event->type() == QEvent::KeyPress && _controller) {
        auto &key = static_cast<QKeyEvent &>(*event);
        const bool plain =
            !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
            // Shift+Tab can arrive as Backtab or as Tab with Shift held; both outdent.
            const bool back = key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
            _controller->setCursor(textCursor());
            // Outside lists the key moves the focus on.
            if (_controller->indentLines(back ? -1 : 1))
                return true;
        }
    }
    return QTextEdit::event(event);
}

// Tries the editor's own keys first, then Enter, then the controller's typing rules; what is left
// goes to QTextEdit, and a caret it moves reaches the controller through the signals connected in
// the constructor.
void NoteRichTextView::keyPressEvent(QKeyEvent *event)
{
    if (!_controller) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (const auto key = editorKeyOf(*event)) {
        // The key is consumed even when no handler is set, so Ctrl+B never falls through to the
        // text editor.
        if (onKey)
            onKey(*key);
        event->accept();
        return;
    }
    // Tab and Shift+Tab that no list took move the focus, or do nothing: a tab has no place in
    // the note's lines.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    _controller->setCursor(textCursor());
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Shift+Enter too: a line break inside a line has no stored form.
        _controller->splitLine();
        event->accept();
        return;
    }
    // Control characters, such as the one Backspace carries, are not printable and skip this step.
    // When typeText() returns false, QTextEdit inserts the text itself.
    if (!command && !event->text().isEmpty() && event->text().front().isPrint() &&
        _controller->typeText(event->text())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

QTextBlock NoteRichTextView::_markerBlockAt(const QPoint &viewportPoint) const
{
    const QPointF inDocument(viewportPoint.x() + horizontalScrollBar()->value(),
                             viewportPoint.y() + verticalScrollBar()->value());
    return document()->documentLayout()->blockWithMarkerAt(inDocument);
}

void NoteRichTextView::mousePressEvent(QMouseEvent *event)
{
    // A press whose release never arrived must not count towards this one.
    _imagePressed.reset();
    if (event->button() == Qt::LeftButton && _controller) {
        // Only remembered here; the tap waits for the release, so dragging off the picture cancels
        // it.
        if (const std::optional<ImageAt> image = imageAt(event->position().toPoint()))
            _imagePressed = image->source;
        const QTextBlock marker = _markerBlockAt(event->position().toPoint());
        if (marker.isValid()) {
            // Press and release are ours, so the box turns exactly once.
            _markerPressed = true;
            _controller->toggleTicked(marker);
            event->accept();
            return;
        }
        const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const QString address = anchorAt(event->position().toPoint());
        // Consumed even without a handler, so the click does not move the caret into the link.
        if (command && !address.isEmpty()) {
            if (onLaunchLink)
                onLaunchLink(address);
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void NoteRichTextView::mouseReleaseEvent(QMouseEvent *event)
{
    // Reading and clearing in one step: only the release belonging to the marker press is
    // swallowed.
    if (std::exchange(_markerPressed, false)) {
        event->accept();
        return;
    }
    if (const std::optional<QString> pressed = std::exchange(_imagePressed, std::nullopt)) {
        const std::optional<ImageAt> image = imageAt(event->position().toPoint());
        // Sources are compared, not positions, so a release on another copy of the same picture
        // counts as well.
        if (event->button() == Qt::LeftButton && image && image->source == *pressed) {
            // QTextEdit ends its press before tap() runs, so it is not left in mid-drag whatever
            // tap() does.
            QTextEdit::mouseReleaseEvent(event);
            _images->tap(image->source, image->alt);
            return;
        }
    }
    QTextEdit::mouseReleaseEvent(event);
}

void NoteRichTextView::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    const bool overLink =
        (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !anchorAt(at).isEmpty();
    // Set after the base class has handled the move, so this choice is the one that stays. A link
    // shows the hand only with Ctrl or Meta held, as only then does a click open it.
    viewport()->setCursor(overLink || _markerBlockAt(at).isValid() || imageAt(at)
                              ? Qt::PointingHandCursor
                              : Qt::IBeamCursor);
}

// Quote bars and code boxes behind the text, one box for a run of lines.
void NoteRichTextView::paintEvent(QPaintEvent *event)
{
    QTextDocument *document = this->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // The viewport in document coordinates: scrolled down by 300 and 400 high, it spans 300 to
    // 700.
    const QRectF visible = QRectF(viewport()->rect()).translated(-offset);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = viewport()->width();
    const auto paintRun = [&](const QString &kind, const QRectF &run) {
        // Spans the viewport's width whatever the text's width. A run from 100 to 140 becomes a
        // box from 97 to 143 before the scroll offset is applied.
        const QRectF box = QRectF(0, run.top() - kBoxPadding, width, run.height() + 2 * kBoxPadding)
                               .translated(0, offset.y());
        if (kind == kCodeBlock) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit_look::withAlpha(_look.text, kCodeAlpha));
            painter.drawRoundedRect(box, kCodeRadius, kCodeRadius);
        } else {
            painter.fillRect(box, kit_look::withAlpha(_look.note, kQuoteAlpha));
            painter.fillRect(QRectF(box.left(), box.top(), kQuoteBar, box.height()), _look.note);
        }
    };
    QString runKind;
    QRectF run;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        // The 20 extra pixels exceed the box padding, so a box whose line is just out of view
        // still paints its visible edge.
        if (rect.top() > visible.bottom() + 20)
            break;
        const QString kind = note_text_document::shapeOfBlock(block).kind;
        const bool boxed = kind == kCodeBlock || kind == kQuote;
        // Any change of kind closes the run: code directly followed by a quote gives two boxes,
        // and a plain line between two quotes separates them.
        if (!runKind.isEmpty() && kind != runKind) {
            paintRun(runKind, run);
            runKind.clear();
        }
        // Lines far above the view are left out, so the box of a long run starts at its first line
        // near the view.
        if (!boxed || rect.bottom() < visible.top() - 20)
            continue;
        if (runKind.isEmpty()) {
            runKind = kind;
            run = rect;
        } else {
            run = run.united(rect);
        }
    }
    // A run that reaches the end of the document or the early break is still open.
    if (!runKind.isEmpty())
        paintRun(runKind, run);
    // QTextEdit opens its own painter on the viewport, and a device takes only one at a time. Its
    // text then lands on top of the boxes.
    painter.end();
    QTextEdit::paintEvent(event);
}

bool NoteRichTextView::canInsertFromMimeData(const QMimeData *source) const
{
    // Files from the desktop are the drop zone's (images of the note), not text to insert; a
    // pasted file goes through insertFromMimeData to the pictures.
    const QList<QUrl> urls = source->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
        return false;
    return source->hasFormat(noteMimeType) || source->hasHtml() || source->hasText() ||
           (source->hasImage() && onPictures);
}

// Whatever is pasted or dropped becomes a note first: only what the note format stores reaches
// the document, so every later change can still be written.
void NoteRichTextView::insertFromMimeData(const QMimeData *source)
{
    if (!_controller)
        return;
    // A picture (or a copied file) goes in as the toolbar's picture button puts one; the note's
    // own copied text stays text.
    if (!source->hasFormat(noteMimeType) && onPictures && onPictures(source))
        return;
    // Reached when onPictures is unset or declined the data; local files are turned away here.
    if (!canInsertFromMimeData(source))
        return;
    _controller->setCursor(textCursor());
    // The richest form comes first: text copied from a note also carries a plain version, which
    // would lose its formatting.
    if (source->hasFormat(noteMimeType)) {
        _controller->insertNote(note_markdown_codec::noteDocumentFromMarkdown(
            QString::fromUtf8(source->data(noteMimeType))));
    } else if (source->hasHtml()) {
        // A throwaway document parses the HTML, and only its conversion to a note is inserted.
        QTextDocument foreign;
        foreign.setHtml(source->html());
        _controller->insertNote(
            note_text_document::noteDocumentOf(foreign, note_text_document::Origin::Foreign));
    } else if (source->hasText()) {
        QString text = source->text();
        // Pairs go before single returns; in the other order one Windows line end would become two
        // line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        QTextCursor cursor = textCursor();
        cursor.insertText(text);
        setTextCursor(cursor);
    }
    ensureCursorVisible();
}

// Offers the selection twice: as plain text for other programs and as Markdown under noteMimeType,
// which insertFromMimeData looks for first.
QMimeData *NoteRichTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QTextCursor selection = textCursor();
    QString text = selection.selectedText();
    // Qt separates the blocks of a selection with U+2029 and puts U+FFFC where an object such as a
    // picture stands; neither belongs in plain text.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    data->setText(text);
    data->setData(noteMimeType, note_markdown_codec::noteMarkdownFromDocument(
                                    note_text_document::noteDocumentOf(selection))
                                    .toUtf8());
    return data;
}
