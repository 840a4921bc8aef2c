/*
 * Shows a Markdown text through one of two faces, a formatted reading view or an editor under a
 * toolbar, and leaves the choice to a RichDescriptionFieldState. Toolbar buttons and editor
 * callbacks go to the state, which calls back into _rebuild and the owner's onChanged. The editor
 * holds the text in both modes, and the reading view is filled from it. A changed look passes
 * through _applyLook, which ends in _rebuild as well. The link prompt and the larger dialog mark
 * themselves open in the state, so losing the focus to them does not end editing; that dialog
 * holds a second field of this same class.
 */
#include "note_text/description/rich_description_field.h"

#include "look/kit_look_provider.h"
#include "note_text/description/description_editor_field.h"
#include "note_text/description/description_format_button.h"
#include "note_text/description/description_format_toolbar.h"
#include "note_text/description/description_reading_view.h"
#include "note_text/description/rich_description_field_state.h"
#include "note_text/live/markdown_live_controller.h"
#include "note_text/reading/ui_formatted_text.h"
#include "prompts/window_prompter.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The font sizes here are multiplied by the text scale where they are used, kExpandedFontSize by
// the inner field itself; the widths, gaps and kCloseSize are passed on as they stand.
constexpr int kToolbarGap = 6;
constexpr qreal kDoneFontSize = 11;
constexpr int kExpandedWidth = 720;
constexpr int kExpandedHeight = 560;
constexpr int kExpandedInset = 20;
constexpr int kExpandedGap = 8;
constexpr qreal kHeadingFontSize = 11;
constexpr qreal kHeadingSpacing = 0.6;
constexpr qreal kCloseSize = 19;
constexpr int kExpandedMinLines = 5;
constexpr qreal kExpandedFontSize = 15;

} // namespace

// The children's callbacks reach _state through this, and _state is created after them because it
// needs the finished editor, so none of them may fire before that. _textController is declared
// ahead of _editorField because the editor takes a reference to it on construction.
RichDescriptionField::RichDescriptionField(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _look(noteTextLookOf(KitLookProvider::current().look()))
    // Styled only while its editor shows.
    , _textController(markdown_live_controller::createMarkdownLiveController(_inputs.text, true))
    , _editorField(new DescriptionEditorField(*_textController, this))
    , _readingView(new DescriptionReadingView([this] { _state->startEditing(); },
                                              [this] { _openExpanded(); }, this))
{
    // The callbacks go by position: bold, italic, underline, link, done, expand. Without
    // allowExpand the last one is empty.
    _toolbar = new DescriptionFormatToolbar(
        {[this] { _state->toggleInline(QStringLiteral("**")); },
         [this] { _state->toggleInline(QStringLiteral("*")); },
         [this] { _state->toggleUnderline(); }, [this] { _insertLink(); },
         [this] { _state->done(); },
         _inputs.allowExpand ? std::function<void()>([this] { _openExpanded(); }) : nullptr},
        this);
    // The gap is the toolbar's own bottom margin, as the column has no spacing, so it disappears
    // together with the hidden toolbar.
    _toolbar->setContentsMargins(0, 0, 0, kToolbarGap);
    // A note has no underline: "<u>" would stay in it as text.
    if (_inputs.noteBody)
        _toolbar->button(2)->hide();

    RichDescriptionFieldState::Options options;
    options.minLines = _inputs.minLines;
    options.maxLines = _inputs.maxLines;
    // The state works out its heights from the scaled size: 13 at a text scale of 1.2 becomes
    // 15.6. _applyLook sets it again whenever the scale may have changed.
    options.fontSize = _inputs.fontSize * _look.textScale;
    options.expands = _inputs.expands;
    options.framed = _inputs.framed;
    options.initiallyEditing = _inputs.initiallyEditing;
    // The state reads the editor's text while it is constructed and keeps a reference to the
    // editor, so the editor has to exist first.
    _state = std::make_unique<RichDescriptionFieldState>(
        *_editorField, options,
        [this](std::chrono::milliseconds delay, std::function<void()> run) {
            // With this as the context object, Qt drops the callback when the field is destroyed
            // before the delay is over.
            QTimer::singleShot(delay, this, std::move(run));
        },
        [this] { _rebuild(); },
        [this](const QString &text) {
            if (_inputs.onChanged)
                _inputs.onChanged(text);
        });

    // These end in the same state calls as the toolbar buttons, so a format applied from the
    // editor follows the same rules.
    _editorField->onBold = [this] { _state->toggleInline(QStringLiteral("**")); };
    _editorField->onItalic = [this] { _state->toggleInline(QStringLiteral("*")); };
    if (!_inputs.noteBody)
        _editorField->onUnderline = [this] { _state->toggleUnderline(); };
    _editorField->onLink = [this] { _insertLink(); };
    _editorField->onChanged = [this] { _state->typed(); };
    _editorField->onFocusChanged = [this] { _state->onFocusChanged(); };
    // Said at the caret, where the picture was meant to go.
    _editorField->onPictureRefused = [this] {
        QTextEdit *edit = _editorField->textEdit();
        QToolTip::showText(edit->viewport()->mapToGlobal(edit->cursorRect().bottomLeft()),
                           _look.texts(QStringLiteral("desc_picture_refused")), edit);
    };
    _editorField->setPlaceholder(_inputs.placeholder);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_toolbar);
    column->addWidget(_editorField, _inputs.expands ? 1 : 0);
    column->addWidget(_readingView, _inputs.expands ? 1 : 0);
    if (!_inputs.expands)
        column->addStretch(0);
    // Not capped at the size hint: the reading view's height depends on the width it is given
    // (a note's pictures take the line's width), and a hint taken at another width would cut it.
    setSizePolicy(QSizePolicy::Preferred,
                  _inputs.expands ? QSizePolicy::Expanding : QSizePolicy::Preferred);

    // Set before _applyLook, whose _rebuild can already hand the reading view its first content.
    _readingView->formattedText()->setUrlOpener(_inputs.urlOpener);
    _readingView->formattedText()->setNoteBody(_inputs.noteBody);
    _readingView->formattedText()->setImages(_inputs.images);
    // Needs the children and the state in place; its closing _rebuild also picks the face that
    // shows first.
    _applyLook();
    const KitLookProvider &provider = KitLookProvider::current();
    connect(&provider, &KitLookProvider::lookChanged, this,
            [this, &provider] { _followLook(provider.look()); });
}

RichDescriptionField::~RichDescriptionField()
{
    // The editor shows the controller's document, which goes with the controller.
    delete _editorField;
    // A _rebuild that still arrives during the rest of the destruction sees the null and returns.
    _editorField = nullptr;
}

void RichDescriptionField::setText(const QString &text)
{
    // The state decides whether the text is taken and calls no rebuild itself, so the reading view
    // learns of it from the call below.
    _state->setOutsideText(text);
    _rebuild();
}

QString RichDescriptionField::currentText() const
{
    return _editorField->text();
}

void RichDescriptionField::setPrompter(Prompter *prompter)
{
    _prompter = prompter;
}

bool RichDescriptionField::isEditing() const
{
    return _state->editing();
}

void RichDescriptionField::_followLook(const KitLook &kit)
{
    // Restyling is only needed when the part of the look the field shows changed.
    NoteTextLook look = noteTextLookOf(kit);
    if (look == _look)
        return;
    _look = std::move(look);
    _applyLook();
}

void RichDescriptionField::_applyLook()
{
    const qreal fontSize = _inputs.fontSize * _look.textScale;
    // Comes first, because the _rebuild at the end reads the font size and both heights from the
    // state.
    _state->setFontSize(fontSize);
    // While the controller is paused this only records that a restyle is wanted; the styling is
    // done when it resumes.
    _textController->setLook(
        {_look.text, _look.muted, _look.note, _look.accent, _look.monospaceFamily});
    _editorField->setLook({_look.text, _look.muted, _look.outline, _look.fill, _look.accent});
    _editorField->setLines(_inputs.expands, _inputs.minLines, _inputs.maxLines, fontSize);
    _readingView->setLook({_look.muted, _look.outline, _look.fill, _look.accent});
    _toolbar->setLook(_look.muted, _look.accent, kDoneFontSize * _look.textScale, _look.texts);
    _rebuild();
}

void RichDescriptionField::_rebuild()
{
    if (!_editorField)
        return;
    const bool editing = _state->editing();
    _toolbar->setVisible(editing);
    _editorField->setVisible(editing);
    _readingView->setVisible(!editing);
    // Under the larger editor the text changes with every key there: read again once it closes.
    if (!editing && !_state->dialogOpen()) {
        // Skipped while editing, when the reading view is hidden; leaving the editor runs _rebuild
        // again and brings the content up to date.
        _readingView->setContent({_editorField->text(), _inputs.placeholder,
                                  _state->options().fontSize, _inputs.expands, _inputs.allowExpand,
                                  _inputs.framed, _state->minimumHeight(), _state->maximumHeight(),
                                  _look.texts});
    }
    // The other face, or a changed text, may need another height, so the parent layout has to ask
    // again.
    updateGeometry();
}

QCoro::Task<> RichDescriptionField::_insertLink()
{
    // The field can be destroyed while the prompt waits for its answer; the guarded pointer tells
    // that after the co_await, before any member is touched.
    QPointer<RichDescriptionField> self(this);
    // Must come before the prompt: it notes the selected range and marks a dialog as open, so the
    // focus moving to the prompt does not close the editor.
    const RichDescriptionFieldState::LinkRequest request = _state->beginLink();
    Prompter &prompter = _prompter ? *_prompter : WindowPrompter::shared();
    const std::optional<QString> link = co_await prompter.askForLink(this, request.selectedText);
    if (!self)
        co_return;
    _state->finishLink(request, link);
}

void RichDescriptionField::_openExpanded()
{
    // One dialog at a time. The guarded pointer turns null by itself once the closed dialog has
    // been deleted.
    if (_expanded)
        return;
    // Set before the dialog takes the focus, since a focus loss without it would start the timer
    // that ends editing.
    _state->setDialogOpen(true);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("descriptionExpanded"));
    dialog->setWindowTitle(_look.texts(QStringLiteral("create_node_description_notes")));
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, _look.surface);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    dialog->resize(kExpandedWidth, kExpandedHeight);

    auto *heading = new QLabel(dialog->windowTitle(), dialog);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    // Converts logical pixels to points: 11 at a scale of 1 and 96 dpi gives 11 * 72 / 96 = 8.25
    // points.
    headingFont.setPointSizeF(kHeadingFontSize * _look.textScale * 72.0 / logicalDpiY());
    headingFont.setWeight(QFont::Bold);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, kHeadingSpacing);
    heading->setFont(headingFont);
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::WindowText, _look.muted);
    heading->setPalette(headingPalette);
    auto *close = new DescriptionFormatButton(
        Icon::Close, _look.texts(QStringLiteral("desc_done")), _look.muted,
        [dialog] { dialog->accept(); }, dialog);
    close->setObjectName(QStringLiteral("descExpandedClose"));
    close->setFocusPolicy(Qt::StrongFocus);
    close->setGeometryOf(kCloseSize, QMargins(6, 6, 6, 6), kCloseSize);
    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(heading, 1);
    headingRow->addWidget(close);

    // allowExpand stays false, so the larger view offers no further expanding, and maxLines stays
    // unset, so it has no upper limit.
    Inputs inner;
    inner.text = _editorField->text();
    inner.placeholder = _inputs.placeholder;
    inner.minLines = kExpandedMinLines;
    inner.fontSize = kExpandedFontSize;
    inner.expands = true;
    inner.initiallyEditing = true;
    inner.framed = true;
    inner.urlOpener = _inputs.urlOpener;
    inner.noteBody = _inputs.noteBody;
    inner.images = _inputs.images;
    // Each text typed in the dialog is copied into this field's editor and reported to the owner
    // at once, so closing has nothing left to save.
    inner.onChanged = [this](const QString &text) { _state->expandedChanged(text); };
    auto *field = new RichDescriptionField(inner, dialog);
    field->setPrompter(_prompter);

    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(kExpandedInset, kExpandedInset, kExpandedInset, kExpandedInset);
    column->setSpacing(kExpandedGap);
    column->addLayout(headingRow);
    column->addWidget(field, 1);

    _expanded = dialog;
    // QDialog emits finished for accept and reject alike, so Escape and the close button end here.
    // The deletion is deferred because the dialog is still emitting its signal.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        _state->setDialogOpen(false);
        dialog->deleteLater();
    });
    // Typing goes on in the larger view at once: at the caret the field had, or at the end.
    const int start = _state->selStart();
    const int end = _state->selEnd();
    // The offsets fit the inner editor because it was just given the same text.
    field->editor()->setSelection(start, end);
    // Returns at once, unlike exec, so the focus can be requested while the dialog is up.
    dialog->open();
    field->editor()->requestFocus();
}
